/*
 * Maps mouse gestures on a widget to writes of one parameter's position. A left press stores an
 * anchor, made of the point and the value there, and a drag move computes the value afresh from
 * that anchor instead of adding up small steps. The left release ends the capture the press began,
 * and the right button's press and release pair up in the same way. Drag and wheel refresh the
 * fine mode from the event before they read a scale or step size from the binding.
 */
#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/Keys.h"

namespace Orvex::DataModel::GUIWidgets
{

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                               CPushableWidgetState* state, Controls::IParamControl& binding,
                                               System::ITimerProvider* timers)
    : CMouseTarget(next), m_widget(widget), m_state(state), m_binding(binding), m_wheel(timers, binding)
{
}

CParamKnobMouseControl::~CParamKnobMouseControl()
{
    // m_wheel is destroyed after this body, so the dialog is already gone when a waiting wheel
    // capture ends.
    m_dialog.reset();
}

double CParamKnobMouseControl::GetScale() const
{
    return KnobSteps::Scale(m_binding);
}

Core::C2DPoint CParamKnobMouseControl::InHost(const GUI::IMouseEvent& event) const
{
    // Adding the widget's origin keeps a drag steady even if the widget itself moves: (5, 6) in a
    // widget at (100, 40) becomes (105, 46).
    const Core::C2DPoint origin = m_widget.GetOriginInParent();
    const Core::C2DPoint at = event.GetPosition();
    return Core::C2DPoint(at.x + origin.x, at.y + origin.y);
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    if (event.IsKeyDown(m_resetModifier))
    {
        // The return comes before m_dragging is set, so the moves after a reset press write
        // nothing and the widget does not look pushed.
        KnobSteps::ResetInOneCapture({&m_binding});
        return;
    }
    m_dragging = true;
    m_startValue = m_binding.GetNormalizedValue();
    m_dragStart = InHost(event);
    m_lastPoint = m_dragStart;
    m_fineAtLastMove = m_binding.IsFineMode();
    m_binding.BeginCapture();
    if (m_state != nullptr)
        m_state->SetPushed(true);
}

bool CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    if (!m_dragging)
        return true;
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    const bool fine = m_binding.IsFineMode();
    if (fine != m_fineAtLastMove)
    {
        // A new anchor where the mode changed, so the value does not jump.
        m_dragStart = m_lastPoint;
        m_startValue = m_binding.GetNormalizedValue();
    }
    const Core::C2DPoint point = InHost(event);
    // A zero range cannot be divided by, so such a drag writes no value but still tracks the point
    // and the fine mode.
    if (m_pixelRange != 0.0)
    {
        const double scale = GetScale();
        if (m_horizontal)
        {
            if (point.x != m_dragStart.x)
                m_binding.SetNormalizedValue((point.x - m_dragStart.x) * scale / m_pixelRange + m_startValue);
        }
        else if (point.y != m_dragStart.y)
        {
            // The operands are swapped against the horizontal case because y grows downwards: with
            // a range of 60 and a scale of 1, a drag 15 pixels up from 0.5 gives 15 / 60 + 0.5 =
            // 0.75.
            m_binding.SetNormalizedValue((m_dragStart.y - point.y) * scale / m_pixelRange + m_startValue);
        }
    }
    // Stored after the write, so a mode change on the next move takes its anchor from the point
    // that the current value belongs to.
    m_lastPoint = point;
    m_fineAtLastMove = fine;
    return true;
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    m_dragging = false;
    if (m_state != nullptr)
        m_state->SetPushed(false);
    m_binding.EndCapture();
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    if (m_fineEditEnabled)
        KnobSteps::OpenFineEdit(m_dialog, m_binding, m_widget, event.GetPosition());
}

void CParamKnobMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    // The capture stays open until OnRightButtonUp, so the reset is finished as an edit only at
    // the release.
    m_binding.BeginCapture();
    m_binding.ResetToDefault();
}

void CParamKnobMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    m_binding.EndCapture();
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    m_binding.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    const int notches = m_reverseWheel ? -event.GetDelta() : event.GetDelta();
    const double step = notches * KnobSteps::StepSize(m_binding, m_pixelRange);
    // m_wheel keeps the capture, so none is begun or ended here. With the wheel reversed, a delta
    // of 2 hands over minus two step sizes.
    m_wheel.Notch(step);
}

} // namespace Orvex::DataModel::GUIWidgets
