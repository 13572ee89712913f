/*
 * Shows a parameter through a read-only viewer; the picture takes its state from the widget's own
 * state value, not from a separate state member.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(const IConstCaptureParam* param)
    : m_viewer(param), m_graphics(m_viewer, GetStateValue())
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
