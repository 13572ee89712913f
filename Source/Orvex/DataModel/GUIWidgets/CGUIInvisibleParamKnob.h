#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// An area that behaves as a knob and draws nothing: drag, wheel, keys,
// reset clicks and the fine-edit dialog over its parameter. The drag length
// stays the mouse control's own until set. Takes the focus when the pointer
// moves over it. The parameter may come later through the binding; the
// timer provider may be absent and outlives the knob. GUI thread only.
class CGUIInvisibleParamKnob : public GUI::CLightWidget
{
public:
    CGUIInvisibleParamKnob(ICaptureParam* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamKnob() override;

    // Drag and key steps alike.
    void SetPixelRange(std::int32_t pixels);
    void SetOrientation(bool horizontal) { m_mouseControl.SetHorizontal(horizontal); }

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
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
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

} // namespace Orvex::DataModel::GUIWidgets
