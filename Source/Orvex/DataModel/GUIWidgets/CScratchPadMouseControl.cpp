/*
 * Moves three bindings with the mouse: left drags write x and y, the wheel writes z, and reset
 * clicks write the defaults. A press stores the start values and an anchor point, and each move
 * computes the values afresh from them instead of adding increments. The press also opens the
 * captures and sets the pushed state, which the release undoes; m_dragging tells such a press from
 * a reset click.
 */
#include "Orvex/DataModel/GUIWidgets/CScratchPadMouseControl.h"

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

namespace
{

// A drag's scale of one axis: fine mode divides by the axis's own ratio.
double DragScale(const Controls::IParamControl& binding, bool fine)
{
    // A ratio of 10 scales a fine drag by 0.1. A ratio below 1 leaves the scale at 1, which also
    // rules out a division by zero.
    const int ratio = binding.GetFineRatio();
    return fine && ratio >= 1 ? 1.0 / ratio : 1.0;
}

} // namespace

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z, CPushableWidgetState* state,
                                                 System::ITimerProvider* timers)
    : CMouseTarget(next), m_widget(widget), m_x(x), m_y(y), m_z(z), m_state(state), m_wheel(timers, z)
{
}

CScratchPadMouseControl::~CScratchPadMouseControl()
{
    m_dialog.reset();
}

Core::C2DPoint CScratchPadMouseControl::InHost(const GUI::IMouseEvent& event) const
{
    // Adding the widget's origin measures the pointer in the parent, so a widget that moves during
    // a drag does not distort the distance. A point (5, 5) in a widget at (100, 20) becomes (105,
    // 25).
    const Core::C2DPoint origin = m_widget.GetOriginInParent();
    const Core::C2DPoint at = event.GetPosition();
    return Core::C2DPoint(at.x + origin.x, at.y + origin.y);
}

bool CScratchPadMouseControl::SetDragFineMode(bool shift)
{
    m_x.SetFineMode(shift);
    m_y.SetFineMode(shift);
    // The mode is read back from the bindings rather than taken from shift, and one fine axis is
    // enough to count as fine for the drag.
    return m_x.IsFineMode() || m_y.IsFineMode();
}

void CScratchPadMouseControl::ResetAll()
{
    KnobSteps::ResetInOneCapture({&m_x, &m_y, &m_z});
}

void CScratchPadMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    if (event.IsKeyDown(m_resetModifier))
    {
        // A reset press returns before m_dragging is set, so the moves that follow write nothing
        // and the release ends no capture.
        ResetAll();
        return;
    }
    m_dragging = true;
    m_xStart = m_x.GetNormalizedValue();
    m_yStart = m_y.GetNormalizedValue();
    m_dragStart = InHost(event);
    m_lastPoint = m_dragStart;
    // The mode is recorded at the press so that a first move with Shift already held does not
    // count as a toggle.
    m_fineAtLastMove = SetDragFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    m_x.BeginCapture();
    m_y.BeginCapture();
    if (m_state != nullptr)
        m_state->SetPushed(true);
}

bool CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    if (!m_dragging)
        return true;
    const bool fine = SetDragFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    // Without a new anchor, the distance so far would be rescaled and the value would jump. With a
    // range of 40, 20 pixels add 0.5; at a fine ratio of 10 the same distance would add only 0.05.
    // Anchoring at the last point measures just the newest movement at the new scale.
    if (fine != m_fineAtLastMove)
    {
        m_dragStart = m_lastPoint;
        m_xStart = m_x.GetNormalizedValue();
        m_yStart = m_y.GetNormalizedValue();
    }
    const Core::C2DPoint point = InHost(event);
    // A range of 0 keeps the axis still. With a range of 200, 50 pixels to the right of a start at
    // 0.25 give 0.5.
    if (m_xRange != 0.0)
        m_x.SetNormalizedValue((point.x - m_dragStart.x) * DragScale(m_x, fine) / m_xRange + m_xStart);
    // Pointer y grows downwards, so the difference is taken the other way round and an upward drag
    // raises the value.
    if (m_yRange != 0.0)
        m_y.SetNormalizedValue((m_dragStart.y - point.y) * DragScale(m_y, fine) / m_yRange + m_yStart);
    m_fineAtLastMove = fine;
    m_lastPoint = point;
    return true;
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    if (m_dragging)
    {
        m_dragging = false;
        if (m_state != nullptr)
            m_state->SetPushed(false);
        m_x.EndCapture();
        m_y.EndCapture();
    }
    SetDragFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    if (m_fineEditEnabled)
        KnobSteps::OpenFineEdit(m_dialog, m_z, m_widget, event.GetPosition());
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    // These captures stay open until the right button is released, whereas the modifier click
    // finishes its reset within the press.
    for (Controls::IParamControl* axis : {&m_x, &m_y, &m_z})
    {
        axis->BeginCapture();
        axis->ResetToDefault();
    }
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    for (Controls::IParamControl* axis : {&m_x, &m_y, &m_z})
        axis->EndCapture();
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    // A notch is one position whatever the fine mode, whose finer positions
    // would otherwise shrink it.
    m_z.SetFineMode(false);
    const double positions = m_z.GetZoomedPositionsCount();
    m_z.SetFineMode(event.IsKeyDown(GUI::Keys::kModifierShift));
    // Without a position count, a notch falls back to the step size from the pixel range, as the
    // pad's keys use.
    const double step = positions > 0.0 ? KnobSteps::PositionStep(positions) : KnobSteps::StepSize(m_z, m_zRange);
    const int notches = m_reverseWheel ? -event.GetDelta() : event.GetDelta();
    m_wheel.Notch(notches * step);
}

} // namespace Orvex::DataModel::GUIWidgets
