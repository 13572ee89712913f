#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// The knob of a skin: a film strip per visual state, the frame following
// the parameter, edited by drag, wheel, keys, reset clicks and the fine-edit
// dialog. Starts with two frames and takes the focus when the pointer moves
// over it. The parameter may come later through the binding; the timer
// provider (for the wheel's end of capture) may be absent and outlives the
// knob. GUI thread only.
class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    CGUIImageParamKnob(ICaptureParam* param, System::ITimerProvider* timers);
    ~CGUIImageParamKnob() override;

    // Drag and key steps alike.
    void SetPixelRange(std::int32_t pixels);
    void SetHorizontal(bool horizontal) { m_mouseControl.SetHorizontal(horizontal); }

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    // Its enable is the skin's default keys switch.
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

} // namespace Orvex::DataModel::GUIWidgets
