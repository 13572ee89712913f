#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/DataModel/GUIWidgets/CWheelCapture.h"
#include "Orvex/GUI/CMouseTarget.h"

#include <cstdint>
#include <memory>

namespace Orvex::GUI
{
class ILightWidget;
}

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;
class CPushableWidgetState;

// Turns the mouse on a knob-like light widget into changes of its parameter's
// position 0..1: a left drag (anchored at the press, re-anchored when Shift
// toggles fine mode), the wheel, a reset click (the reset modifier with the
// left button, or the right button) and the fine-edit dialog on a double
// click. Each gesture is one capture of the binding; a wheel gesture keeps its
// capture until a whole timer period passes without a notch. Every operation
// first forwards to the next target. The widget, state, binding and timer
// provider are not owned and outlive the control. GUI thread only; the timer
// ticks on the GUI thread too.
class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState* state,
                           Controls::IParamControl& binding, System::ITimerProvider* timers);
    // Closes the dialog, then ends a wheel capture still waiting for its tick.
    ~CParamKnobMouseControl() override;
    CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
    CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;

    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    bool IsFineEditEnabled() const { return m_fineEditEnabled; }
    void SetPixelRange(std::int32_t pixels) { m_pixelRange = pixels; }
    double GetPixelRange() const { return m_pixelRange; }
    // A modifier code of Keys::EModifierKey.
    void SetResetModifier(std::int32_t modifier) { m_resetModifier = modifier; }
    std::int32_t GetResetModifier() const { return m_resetModifier; }
    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    bool IsReverseWheel() const { return m_reverseWheel; }
    // 0 ends a wheel capture with its notch.
    void SetWheelEndCaptureDelay(std::uint32_t delayMs) { m_wheel.SetDelay(delayMs); }
    std::uint32_t GetWheelEndCaptureDelay() const { return m_wheel.GetDelay(); }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsDragging() const { return m_dragging; }
    // The dialog opened last, or null.
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    // Always handled, so no drag and drop starts from the widget.
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

protected:
    GUI::ILightWidget& GetWidget() { return m_widget; }
    Controls::IParamControl& GetBinding() { return m_binding; }
    // 1, or 1 / fine ratio in fine mode.
    double GetScale() const;
    // The event's point in the host's coordinates, where drags are measured.
    Core::C2DPoint InHost(const GUI::IMouseEvent& event) const;

private:
    GUI::ILightWidget& m_widget;
    CPushableWidgetState* m_state;
    Controls::IParamControl& m_binding;
    CWheelCapture m_wheel;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    Core::C2DPoint m_dragStart;
    Core::C2DPoint m_lastPoint;
    double m_startValue = 0.0;
    double m_pixelRange = 60.0;
    std::int32_t m_resetModifier = 0;
    bool m_fineEditEnabled = true;
    bool m_dragging = false;
    bool m_fineAtLastMove = false;
    bool m_reverseWheel = false;
    bool m_horizontal = false;
};

} // namespace Orvex::DataModel::GUIWidgets
