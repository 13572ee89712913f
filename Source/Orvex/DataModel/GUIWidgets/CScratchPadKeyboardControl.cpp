/*
 * Turns key events into steps, resets and a fine-edit dialog for the three bindings of a scratch
 * pad. A stepping key opens a capture on its axis and leaves it open; OnKeyUp or OnKillFocus later
 * ends the captures of all three. Key-down, key-up and focus-loss events also go on to the base
 * class after they are handled here.
 */
#include "Orvex/DataModel/GUIWidgets/CScratchPadKeyboardControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

void Step(Controls::IParamControl& axis, double range, double steps)
{
    axis.BeginCapture();
    // The repeat count is folded into one write: a down arrow with a count of 3 arrives as steps =
    // -3 and lowers the value by three step sizes.
    axis.SetNormalizedValue(axis.GetNormalizedValue() + KnobSteps::StepSize(axis, range) * steps);
}

} // namespace

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z)
    : CKeyboardTarget(next), m_widget(widget), m_x(x), m_y(y), m_z(z)
{
}

CScratchPadKeyboardControl::~CScratchPadKeyboardControl() = default;

bool CScratchPadKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    // The knob's keys without Shift, which steps nothing here.
    if (IsEnabled() && event.GetKey() != GUI::Keys::kShift && CParamKnobKeyboardControl::IsOwnKey(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CScratchPadKeyboardControl::EndCaptures()
{
    // No record is kept of which axis a key stepped, so all three are ended, even one whose
    // capture no key began.
    m_x.EndCapture();
    m_y.EndCapture();
    m_z.EndCapture();
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // Fine mode is set on every axis before the switch, so the step below already runs in the
        // mode Shift asks for.
        const bool shift = event.IsKeyDown(GUI::Keys::kModifierShift);
        for (Controls::IParamControl* axis : {&m_x, &m_y, &m_z})
            axis->SetFineMode(shift);
        const double repeat = event.GetRepeatCount();
        // With z reversed the sign is -1, so '+' with a repeat count of 2 steps z by -2 and '-' by
        // 2. The arrows take no such sign.
        const double zSign = m_z.IsReverse() ? -1.0 : 1.0;
        switch (event.GetKey())
        {
        case GUI::Keys::kArrowUp: Step(m_y, m_yRange, repeat); break;
        case GUI::Keys::kArrowDown: Step(m_y, m_yRange, -repeat); break;
        case GUI::Keys::kArrowLeft: Step(m_x, m_xRange, -repeat); break;
        case GUI::Keys::kArrowRight: Step(m_x, m_xRange, repeat); break;
        // With a large step factor of 5 and a repeat count of 2, y moves by 10 step sizes.
        case GUI::Keys::kPgUp: Step(m_y, m_yRange, repeat * m_y.GetLargeStepFactor()); break;
        case GUI::Keys::kPgDn: Step(m_y, m_yRange, -repeat * m_y.GetLargeStepFactor()); break;
        case GUI::Keys::kCharacter:
            switch (static_cast<char>(event.GetCharacter()))
            {
            case '+': Step(m_z, m_zRange, zSign * repeat); break;
            case '-': Step(m_z, m_zRange, -zSign * repeat); break;
            case 'D':
            case 'd': KnobSteps::ResetInOneCapture({&m_x, &m_y, &m_z}); break;
            case 'E':
            case 'e':
                if (m_fineEditEnabled)
                {
                    // A key carries no pointer position, so the middle of the widget is used for
                    // the dialog instead.
                    const Core::C2DSize size = m_widget.GetSize();
                    KnobSteps::OpenFineEdit(m_dialog, m_z, m_widget, Core::C2DPoint(size.width / 2, size.height / 2));
                }
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // WantsKey is also true for a key that only the base class claims, so the release of such
        // a key ends the captures too.
        if (WantsKey(event))
            EndCaptures();
        const bool shift = event.IsKeyDown(GUI::Keys::kModifierShift);
        for (Controls::IParamControl* axis : {&m_x, &m_y, &m_z})
            axis->SetFineMode(shift);
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CScratchPadKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // This does not depend on IsEnabled, unlike OnKeyUp, so a capture left open by a control
    // disabled while a key was held still ends here.
    EndCaptures();
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::DataModel::GUIWidgets
