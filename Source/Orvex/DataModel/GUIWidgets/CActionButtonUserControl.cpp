/*
 * Routes mouse and key events through two shared steps, Press and Release, which do nothing when
 * the button is already in the state they lead to. Their bool tells whether the control survived
 * the action, and a handler that can run one forwards only on true, since forwarding uses the
 * object itself. m_state holds the current push, while m_wasPushed carries a push across a leave
 * to the next enter.
 */
#include "Orvex/DataModel/GUIWidgets/CActionButtonUserControl.h"

#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IWidgetBase.h"

namespace Orvex::DataModel::GUIWidgets
{

CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::IWidgetBase& widget, Controls::CActionControl& leftAction,
                                                   Controls::CActionControl& rightAction, CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_widget(widget), m_leftAction(leftAction),
      m_rightAction(rightAction), m_state(state)
{
}

CActionButtonUserControl::~CActionButtonUserControl()
{
    *m_alive = false;
}

bool CActionButtonUserControl::Run(Controls::CActionControl& action)
{
    Objects::IConstAction* const target = action.GetAction();
    // Without a connected action nothing ran, so the button still exists and the caller goes on.
    if (target == nullptr)
        return true;
    // The local copy keeps the flag's memory valid after the members are gone; reading m_alive
    // after Execute could touch a destroyed object.
    const std::shared_ptr<bool> alive = m_alive;
    target->Execute();
    return *alive;
}

void CActionButtonUserControl::BeginCaptures()
{
    m_leftAction.BeginCapture();
    m_rightAction.BeginCapture();
}

void CActionButtonUserControl::EndCaptures()
{
    m_leftAction.EndCapture();
    m_rightAction.EndCapture();
}

bool CActionButtonUserControl::Press(Controls::CActionControl& action)
{
    // Key repeat sends further key downs while "Enter" is held; this test keeps them from
    // beginning the captures or running the action again.
    if (m_state.IsPushed())
        return true;
    BeginCaptures();
    m_state.SetPushed(true);
    // Runs last, with captures and push already in place, because no member may be touched once
    // the action has destroyed the button.
    return !m_executeOnMouseDown || Run(action);
}

bool CActionButtonUserControl::Release(Controls::CActionControl& action, bool run)
{
    if (!m_state.IsPushed())
        return true;
    // The action runs while the button is still pushed and captured, so what it changes falls
    // inside the gesture. On false the return must come before m_state is used.
    if (run && !m_executeOnMouseDown && !Run(action))
        return false;
    m_state.SetPushed(false);
    EndCaptures();
    return true;
}

bool CActionButtonUserControl::ReleaseOver(Controls::CActionControl& action)
{
    if (!Release(action, m_widget.IsMouseOver()))
        return false;
    // An up that arrives after a leave finds the button unpushed and runs nothing, but the
    // remembered press must still go, or the next enter would push the button again.
    m_wasPushed = false;
    return true;
}

void CActionButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (Press(m_leftAction))
        CMouseTarget::OnLeftButtonDown(event);
}

void CActionButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (ReleaseOver(m_leftAction))
        CMouseTarget::OnLeftButtonUp(event);
}

void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The second click of a pair runs the action again.
    if (Press(m_leftAction) && ReleaseOver(m_leftAction))
        CMouseTarget::OnLeftDoubleClick(event);
}

void CActionButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    if (Press(m_rightAction))
        CMouseTarget::OnRightButtonDown(event);
}

void CActionButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    if (ReleaseOver(m_rightAction))
        CMouseTarget::OnRightButtonUp(event);
}

void CActionButtonUserControl::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    if (Press(m_rightAction) && ReleaseOver(m_rightAction))
        CMouseTarget::OnRightDoubleClick(event);
}

void CActionButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // Only the look follows: entering never runs an action.
    if (m_wasPushed && !m_state.IsPushed())
    {
        BeginCaptures();
        m_state.SetPushed(true);
    }
    else if (!m_wasPushed && m_state.IsPushed())
    {
        // Pushed by "Enter": the pointer coming in takes the press back.
        m_state.SetPushed(false);
        EndCaptures();
    }
    CMouseTarget::OnMouseEnter(event);
}

void CActionButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    // Read before the push is taken back below, which would otherwise leave nothing to remember.
    m_wasPushed = m_state.IsPushed();
    if (m_wasPushed)
    {
        m_state.SetPushed(false);
        EndCaptures();
    }
    CMouseTarget::OnMouseLeave(event);
}

bool CActionButtonUserControl::IsOwnKey(const GUI::IKeyEvent& event) const
{
    // While disabled, "Enter" is not the button's own key and simply goes to the next target.
    return IsEnabled() && event.GetKey() == GUI::Keys::kEnter;
}

bool CActionButtonUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    return IsOwnKey(event) || CKeyboardTarget::WantsKey(event);
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsOwnKey(event) && !Press(m_leftAction))
        return;
    CKeyboardTarget::OnKeyDown(event);
}

void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsOwnKey(event) && !Release(m_leftAction, true))
        return;
    CKeyboardTarget::OnKeyUp(event);
}

} // namespace Orvex::DataModel::GUIWidgets
