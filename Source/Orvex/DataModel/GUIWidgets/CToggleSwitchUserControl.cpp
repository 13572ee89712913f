/*
 * Turns mouse and key input into one on/off state whose changes write 1.0 or 0.0 to the binding.
 * The handlers change that state through SetActive, which ignores a repeat, so captures stay
 * paired whatever mix of button, key, enter and leave events comes in. Two flags remember more
 * about a hold: that a key began it, and that the pointer left during it.
 */
#include "Orvex/DataModel/GUIWidgets/CToggleSwitchUserControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

namespace Orvex::DataModel::GUIWidgets
{

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   Controls::IParamControl& binding, CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_binding(binding), m_state(state)
{
}

CToggleSwitchUserControl::~CToggleSwitchUserControl() = default;

void CToggleSwitchUserControl::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Cleared on each change, so OnKeyDown has to set it after SetActive(true), not before.
    m_keyHold = false;
    if (active)
    {
        m_binding.BeginCapture();
        m_state.SetPushed(true);
        m_binding.SetNormalizedValue(1.0);
    }
    else
    {
        m_binding.SetNormalizedValue(0.0);
        m_state.SetPushed(false);
        m_binding.EndCapture();
    }
}

void CToggleSwitchUserControl::Release()
{
    SetActive(false);
    // When the button comes up outside, SetActive(false) has nothing to do; without this the next
    // enter would switch on again.
    m_activeOnLeave = false;
}

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    SetActive(true);
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    Release();
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    SetActive(true);
    Release();
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseEnter(event);
    SetActive(m_activeOnLeave);
}

void CToggleSwitchUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    CMouseTarget::OnMouseLeave(event);
    // Must be read before SetActive(false) clears m_active.
    m_activeOnLeave = m_active;
    SetActive(false);
}

bool CToggleSwitchUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && CButtonUserControl::IsPressKey(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // The m_active test keeps a key pressed during a mouse hold from marking that hold as the
    // key's.
    if (IsEnabled() && CButtonUserControl::IsPressKey(event) && !m_active)
    {
        SetActive(true);
        m_keyHold = true;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && CButtonUserControl::IsPressKey(event))
        SetActive(false);
    CKeyboardTarget::OnKeyUp(event);
}

void CToggleSwitchUserControl::OnKillFocus(const GUI::IEvent& event)
{
    if (m_keyHold)
        SetActive(false);
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::DataModel::GUIWidgets
