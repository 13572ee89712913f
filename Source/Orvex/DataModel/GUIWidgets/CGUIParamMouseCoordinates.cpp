/*
 * Feeds pointer movement over graphics that draw nothing to two parameter bindings through a mouse
 * control placed before the inherited handler.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates()
    : m_mouseControl(&CLightWidget::GetMouseHandler(), m_graphics, m_x, m_y)
{
    ConnectGraphicsEvents();
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
