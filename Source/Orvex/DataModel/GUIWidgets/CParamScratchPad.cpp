/*
 * Joins three parameter bindings, a push state and two input controls into one widget. The mouse
 * and keyboard controls work on the same bindings, and the setters write to both so that drags and
 * keys agree. The getters read the mouse control alone, so a range set directly on the keyboard
 * control does not show in them.
 */
#include "Orvex/DataModel/GUIWidgets/CParamScratchPad.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

std::int32_t RoundRange(double range)
{
    // Adding 0.5 before the cast rounds to the nearest pixel: 59.6 becomes 60.1 and is cut to 60.
    return static_cast<std::int32_t>(range + 0.5);
}

} // namespace

// The next targets are fetched with the base class named: a plain GetMouseHandler() would pick
// this class's override and make the control its own next target.
CParamScratchPad::CParamScratchPad(System::ITimerProvider* timers)
    : m_state(*this), m_mouseControl(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z)
{
    ConnectGraphicsEvents();
    SetAutoFocus(true);
}

CParamScratchPad::~CParamScratchPad()
{
    // Members are destroyed after this body, so m_graphics still exists while its events are
    // disconnected.
    DisconnectGraphicsEvents();
}

void CParamScratchPad::SetXPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetXPixelRange(pixels);
    m_keyboardControl.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetYPixelRange(pixels);
    m_keyboardControl.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(std::int32_t pixels)
{
    m_mouseControl.SetZPixelRange(pixels);
    m_keyboardControl.SetZPixelRange(pixels);
}

std::int32_t CParamScratchPad::GetXPixelRange() const
{
    return RoundRange(m_mouseControl.GetXPixelRange());
}

std::int32_t CParamScratchPad::GetYPixelRange() const
{
    return RoundRange(m_mouseControl.GetYPixelRange());
}

std::int32_t CParamScratchPad::GetZPixelRange() const
{
    return RoundRange(m_mouseControl.GetZPixelRange());
}

void CParamScratchPad::SetFineEditEnabled(bool enabled)
{
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

} // namespace Orvex::DataModel::GUIWidgets
