/*
 * Connects a read-only viewer and an inactive-state member to the meter picture; both are built
 * before the graphics, which is given references to them.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeter.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamMeter::CGUIImageParamMeter(const IConstCaptureParam* param)
    : m_viewer(param), m_inactiveState(*this), m_graphics(m_viewer, m_inactiveState)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
