/*
 * Turns key presses into captured changes of one parameter. WantsKey claims a key by way of
 * IsOwnKey, OnKeyDown acts on it, mostly through Step, and OnKeyUp or OnKillFocus ends the capture
 * that Step began. Key events go on to the next target whether or not they were acted on here. The
 * key list in IsOwnKey and the switch in OnKeyDown have to be changed together.
 */
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

char CharacterOf(const GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::Keys::kCharacter ? static_cast<char>(event.GetCharacter()) : '\0';
}

} // namespace

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                     Controls::IParamControl& binding)
    : CKeyboardTarget(next), m_widget(widget), m_binding(binding)
{
}

CParamKnobKeyboardControl::~CParamKnobKeyboardControl() = default;

bool CParamKnobKeyboardControl::IsOwnKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
    // Shift has no case in OnKeyDown: its press matters only to the fine mode, which is set there
    // before the switch.
    case GUI::Keys::kShift:
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
    case GUI::Keys::kArrowRight:
    case GUI::Keys::kPgUp:
    case GUI::Keys::kPgDn: return true;
    case GUI::Keys::kCharacter:
        switch (CharacterOf(event))
        {
        case '+':
        case '-':
        case 'D':
        case 'd':
        // Claimed even with fine edit off, since a static method cannot see that switch; OnKeyDown
        // then opens nothing.
        case 'E':
        case 'e': return true;
        default: return false;
        }
    default: return false;
    }
}

bool CParamKnobKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && IsOwnKey(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CParamKnobKeyboardControl::Step(double positions)
{
    // The capture is left open on purpose, so the repeats of a held key form one edit until
    // OnKeyUp or OnKillFocus ends it.
    m_binding.BeginCapture();
    m_binding.SetNormalizedValue(m_binding.GetNormalizedValue() +
                                 KnobSteps::StepSize(m_binding, m_pixelRange) * positions);
}

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // Fine mode is set before any step, because StepSize measures the step from the binding.
        m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
        const double repeat = event.GetRepeatCount();
        // With a repeat count of 2 and a large step factor of 10, a page key moves 20 positions in
        // one call.
        const double page = repeat * m_binding.GetLargeStepFactor();
        // Used by '+' and '-' alone: on a reversed binding '+' with a repeat count of 2 calls
        // Step(-2), while arrow up still calls Step(2).
        const double sign = m_binding.IsReverse() ? -1.0 : 1.0;
        switch (event.GetKey())
        {
        case GUI::Keys::kArrowUp:
        case GUI::Keys::kArrowRight: Step(repeat); break;
        case GUI::Keys::kArrowDown:
        case GUI::Keys::kArrowLeft: Step(-repeat); break;
        case GUI::Keys::kPgUp: Step(page); break;
        case GUI::Keys::kPgDn: Step(-page); break;
        case GUI::Keys::kCharacter:
            switch (CharacterOf(event))
            {
            case '+': Step(sign * repeat); break;
            case '-': Step(-sign * repeat); break;
            case 'D':
            case 'd': KnobSteps::ResetInOneCapture({&m_binding}); break;
            case 'E':
            case 'e':
                if (m_fineEditEnabled)
                    KnobSteps::OpenFineEdit(m_dialog, m_binding, m_widget, Core::C2DPoint(0, 0));
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
        // A stepping key left out of IsOwnKey would keep its capture open here, unless the next
        // target wants that key.
        if (WantsKey(event))
            m_binding.EndCapture();
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CParamKnobKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // Not tied to IsEnabled, so a capture begun before the control was disabled still ends.
    m_binding.EndCapture();
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::DataModel::GUIWidgets
