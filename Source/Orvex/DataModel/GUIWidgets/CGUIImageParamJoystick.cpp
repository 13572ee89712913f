/*
 * Ties three parameter bindings to one thumb picture, a mouse control and a keyboard control. When
 * the picture's size or margins change, a command recomputes the travel and hands it to both
 * controls.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamJoystick.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamJoystick::CGUIImageParamJoystick(System::ITimerProvider* timers)
    : m_state(*this), m_graphics(m_state, m_x, m_y),
      m_mouseControl(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z),
      m_travelCommand(this, &CGUIImageParamJoystick::UpdateTravelRanges)
{
    m_graphics.GetSizeChangedEvent().Connect(m_travelCommand);
    m_graphics.GetMarginsChangedEvent().Connect(m_travelCommand);
    ConnectGraphicsEvents();
    SetAutoFocus(true);
    // The events report only later changes, so the first ranges are set here.
    UpdateTravelRanges();
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    DisconnectGraphicsEvents();
    // The command is declared last and destroyed first, so it must leave both events here.
    m_graphics.GetMarginsChangedEvent().DisconnectAll(&m_travelCommand);
    m_graphics.GetSizeChangedEvent().DisconnectAll(&m_travelCommand);
}

void CGUIImageParamJoystick::SetFineEditEnabled(bool enabled)
{
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

void CGUIImageParamJoystick::UpdateTravelRanges()
{
    const Core::C2DSize size = m_graphics.GetSize();
    // The margin comes off both ends: width 100 with margin 10 leaves 80 pixels of travel.
    const std::int32_t xRange = size.width - 2 * m_graphics.GetHMargin();
    const std::int32_t yRange = size.height - 2 * m_graphics.GetVMargin();
    m_mouseControl.SetXPixelRange(xRange);
    m_mouseControl.SetYPixelRange(yRange);
    m_keyboardControl.SetXPixelRange(xRange);
    m_keyboardControl.SetYPixelRange(yRange);
}

} // namespace Orvex::DataModel::GUIWidgets
