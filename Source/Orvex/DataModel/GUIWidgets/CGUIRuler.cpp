/*
 * Builds ruler graphics over the widget's own axis configuration and connects their events.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIRuler::CGUIRuler() : m_graphics(m_axis)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
