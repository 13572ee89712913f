/*
 * Turns mouse and key input into steps or resets of one bound value. Nearly all paths meet in
 * SetPushed, which pairs the push with the binding's capture and steps only on a committed
 * release. The mouse commits when released over the widget and a key commits on key up, while
 * leaving or losing focus releases without committing. m_pushedOnLeave lets a mouse press resume
 * on return, and m_keyPress marks a press that focus loss must end.
 */
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/Keys.h"

namespace Orvex::DataModel::GUIWidgets
{

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::IWidgetBase& widget, Controls::IParamControl& binding,
                                       CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_widget(widget), m_binding(binding), m_state(state)
{
}

CButtonUserControl::~CButtonUserControl() = default;

bool CButtonUserControl::IsPressKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case GUI::Keys::kEnter:
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
    case GUI::Keys::kArrowRight:
    case GUI::Keys::kPgUp:
    case GUI::Keys::kPgDn: return true;
    default: return false;
    }
}

bool CButtonUserControl::IsResetKey(const GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::Keys::kCharacter && (event.GetCharacter() == 'd' || event.GetCharacter() == 'D');
}

void CButtonUserControl::Step()
{
    // The count as configured, fine mode's enlargement included.
    const auto count = static_cast<float>(m_binding.GetPositionsCount());
    // A single position has nowhere to go, and count - 1 would make the division below one by
    // zero.
    if (count <= 1.0f)
        return;
    const auto index = static_cast<std::int64_t>(m_binding.GetNormalizedValue() * (count - 1.0f) + 0.5);
    if (index < count - 1.0f)
        m_binding.SetNormalizedValue(static_cast<float>(index + 1) / (count - 1.0f));
    else
        m_binding.SetNormalizedValue(m_loop ? 0.0 : 1.0);
}

void CButtonUserControl::SetPushed(bool pushed, bool commit)
{
    // The flag, not the shown state: a button disabled while held shows the
    // disabled picture but still owes its release and the capture's end.
    if (pushed == m_state.IsPushed())
        return;
    // Cleared on every real change, so a mark left by an earlier key press cannot attach to a
    // later mouse press.
    m_keyPress = false;
    if (pushed)
    {
        m_binding.BeginCapture();
        m_state.SetPushed(true);
        return;
    }
    // The step comes before EndCapture so that the value change belongs to the gesture.
    if (commit)
        Step();
    m_state.SetPushed(false);
    m_binding.EndCapture();
}

void CButtonUserControl::Press(const GUI::IMouseEvent& event)
{
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    // A reset does not push the button, so the button up that follows finds nothing to release and
    // makes no step.
    if (event.IsKeyDown(m_resetModifier))
        KnobSteps::ResetInOneCapture({&m_binding});
    else
        SetPushed(true, false);
}

void CButtonUserControl::Release(const GUI::IMouseEvent& event)
{
    // Set before SetPushed because Step reads the positions count, which fine mode changes: Shift
    // at the release, not at the press, decides the step's size.
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    SetPushed(false, m_widget.IsMouseOver());
    m_pushedOnLeave = false;
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    Press(event);
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    Release(event);
    CMouseTarget::OnLeftButtonUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The second click of a pair steps again.
    Press(event);
    Release(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // This capture stays open until the right button comes up, unlike the modifier and key resets,
    // which finish within one call.
    m_binding.BeginCapture();
    m_binding.ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_binding.EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    SetPushed(m_pushedOnLeave, false);
    CMouseTarget::OnMouseEnter(event);
}

void CButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    // Must be read before SetPushed clears the state.
    m_pushedOnLeave = m_state.IsPushed();
    SetPushed(false, false);
    CMouseTarget::OnMouseLeave(event);
}

bool CButtonUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && (IsPressKey(event) || IsResetKey(event)))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // Repeated key downs are ignored while pushed. A key hit during a mouse press also leaves
        // m_keyPress unset, so losing focus does not end the mouse's press.
        if (IsPressKey(event) && !m_state.IsPushed())
        {
            SetPushed(true, false);
            // Set after SetPushed, which clears the flag.
            m_keyPress = true;
        }
        else if (IsResetKey(event))
            KnobSteps::ResetInOneCapture({&m_binding});
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // If a leave or focus loss has already released the press, SetPushed returns early and the
    // late key up makes no step.
    if (IsEnabled() && IsPressKey(event))
        SetPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

void CButtonUserControl::OnKillFocus(const GUI::IEvent& event)
{
    if (m_keyPress)
        SetPushed(false, false);
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::DataModel::GUIWidgets
