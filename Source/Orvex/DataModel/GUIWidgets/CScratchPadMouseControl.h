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

// The mouse of a scratch pad: a left drag moves x with the horizontal and y
// with the vertical distance from the press (pixels per full range, the
// anchor moved when Shift toggles fine mode), the wheel moves z, a reset
// click (the reset modifier with the left button, or the right button)
// writes the three defaults, and a double click opens the fine-edit dialog
// of z. A drag is one capture of x and y; a wheel gesture one of z. Every
// operation first forwards to the next target. The widget, bindings, state
// (may be absent) and timer provider (may be absent) are not owned and
// outlive the control. GUI thread only.
class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z, CPushableWidgetState* state,
                            System::ITimerProvider* timers);
    ~CScratchPadMouseControl() override;
    CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
    CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;

    void SetResetModifier(std::int32_t modifier) { m_resetModifier = modifier; }
    std::int32_t GetResetModifier() const { return m_resetModifier; }
    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    bool IsReverseWheel() const { return m_reverseWheel; }
    void SetWheelEndCaptureDelay(std::uint32_t delayMs) { m_wheel.SetDelay(delayMs); }
    void SetXPixelRange(std::int32_t pixels) { m_xRange = pixels; }
    void SetYPixelRange(std::int32_t pixels) { m_yRange = pixels; }
    void SetZPixelRange(std::int32_t pixels) { m_zRange = pixels; }
    double GetXPixelRange() const { return m_xRange; }
    double GetYPixelRange() const { return m_yRange; }
    double GetZPixelRange() const { return m_zRange; }
    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    bool IsFineEditEnabled() const { return m_fineEditEnabled; }
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    // Always handled, so no drag and drop starts from the pad.
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

protected:
    GUI::ILightWidget& GetWidget() { return m_widget; }
    Controls::IParamControl& GetX() { return m_x; }
    Controls::IParamControl& GetY() { return m_y; }
    Controls::IParamControl& GetZ() { return m_z; }
    // The x, y, z defaults, each in one capture.
    void ResetAll();

private:
    Core::C2DPoint InHost(const GUI::IMouseEvent& event) const;
    bool SetDragFineMode(bool shift);

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    CPushableWidgetState* m_state;
    CWheelCapture m_wheel;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    Core::C2DPoint m_dragStart;
    Core::C2DPoint m_lastPoint;
    double m_xStart = 0.0;
    double m_yStart = 0.0;
    double m_xRange = 40.0;
    double m_yRange = 40.0;
    double m_zRange = 40.0;
    std::int32_t m_resetModifier = 0;
    bool m_dragging = false;
    bool m_fineAtLastMove = false;
    bool m_reverseWheel = false;
    bool m_fineEditEnabled = true;
};

} // namespace Orvex::DataModel::GUIWidgets
