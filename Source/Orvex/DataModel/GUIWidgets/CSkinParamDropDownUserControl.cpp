/*
 * Steps or resets one binding from the wheel, the keys and a right click. IsOwnKey gates WantsKey,
 * OnKeyDown and OnKeyUp alike, so a key handled in one must be listed there for all. Key steps
 * open a capture that the release or the loss of focus ends, while wheel steps go through m_wheel.
 * Mouse events are forwarded before they are acted on, key events afterwards.
 */
#include "Orvex/DataModel/GUIWidgets/CSkinParamDropDownUserControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"

namespace Orvex::DataModel::GUIWidgets
{

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::IParamControl& binding,
                                                             System::ITimerProvider* timers)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_binding(binding), m_wheel(timers, binding)
{
}

CSkinParamDropDownUserControl::~CSkinParamDropDownUserControl() = default;

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightClick(event);
    KnobSteps::ResetInOneCapture({&m_binding});
}

void CSkinParamDropDownUserControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    // Fine mode is set before the position count is read, so with Shift held a notch is measured
    // in the positions of that mode.
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    // The event already counts notches, positive away from the user.
    const int notches = event.GetDelta();
    const double zoomed = m_binding.GetZoomedPositionsCount();
    // Without positions the step is 0: the notch still reaches m_wheel but carries no change.
    const double step = zoomed > 0 ? KnobSteps::PositionStep(zoomed) : 0.0;
    m_wheel.Notch((m_reverseWheel ? -notches : notches) * step);
}

char CSkinParamDropDownUserControl::KeyCharacter(const GUI::IKeyEvent& event)
{
    // The '\0' given for a key that is no character matches none of the characters its callers
    // test for.
    return event.GetKey() == GUI::Keys::kCharacter ? static_cast<char>(event.GetCharacter()) : '\0';
}

bool CSkinParamDropDownUserControl::IsOwnKey(const GUI::IKeyEvent& event) const
{
    if (!IsEnabled())
        return false;
    switch (event.GetKey())
    {
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
    case GUI::Keys::kArrowRight: return true;
    case GUI::Keys::kCharacter:
        switch (KeyCharacter(event))
        {
        case '+':
        case '-':
        case 'D':
        case 'd': return true;
        default: return false;
        }
    default: return false;
    }
}

bool CSkinParamDropDownUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    return IsOwnKey(event) || CKeyboardTarget::WantsKey(event);
}

void CSkinParamDropDownUserControl::Step(double positions)
{
    m_binding.BeginCapture();
    const std::int32_t count = m_binding.GetPositionsCount();
    // Five positions lie 1 / 4 = 0.25 apart, so one step up from 0.5 gives 0.75. The test also
    // keeps a count of 1 from dividing by zero.
    if (count > 1)
        m_binding.SetNormalizedValue(m_binding.GetNormalizedValue() + positions / (count - 1));
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsOwnKey(event))
    {
        const double repeat = event.GetRepeatCount();
        // '+' raises the value whichever way the positions run.
        const double raise = m_binding.IsReverse() ? -repeat : repeat;
        switch (event.GetKey())
        {
        // The arrows follow the order of the positions and ignore reversal; only '+' and '-' use
        // the signed value above.
        case GUI::Keys::kArrowUp:
        case GUI::Keys::kArrowLeft: Step(-repeat); break;
        case GUI::Keys::kArrowDown:
        case GUI::Keys::kArrowRight: Step(repeat); break;
        default:
            switch (KeyCharacter(event))
            {
            case '+': Step(raise); break;
            case '-': Step(-raise); break;
            // IsOwnKey lets only '+', '-', 'D' and 'd' get this far, so the default is the reset.
            // A character added there without a case here would reset the parameter.
            default: KnobSteps::ResetInOneCapture({&m_binding}); break;
            }
            break;
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CSkinParamDropDownUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // IsOwnKey is false while disabled, so if the control is switched off during a held key, its
    // capture is left for OnKillFocus to end.
    if (IsOwnKey(event))
        m_binding.EndCapture();
    CKeyboardTarget::OnKeyUp(event);
}

void CSkinParamDropDownUserControl::OnKillFocus(const GUI::IEvent& event)
{
    m_binding.EndCapture();
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::DataModel::GUIWidgets
