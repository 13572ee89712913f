#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamSliderMouseTarget.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// The slider of a skin: a bar filled up to the parameter's position with a
// thumb on it, dragged, clicked (a press off the thumb jumps there), wheeled
// and keyed like a knob. Its pictures follow the widget's hover, focus and
// enabled state, not the press. The drag and key steps measure the bar's
// active length, taken again whenever the bar's length changes. Vertical and
// taking the focus when the pointer moves over it from the start. The
// parameter may come later through the binding; the timer provider (for the
// wheel's end of capture) may be absent and outlives the slider. GUI thread
// only.
class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    explicit CSkinLinearParamSlider(ICaptureParam* param = nullptr, System::ITimerProvider* timers = nullptr);
    ~CSkinLinearParamSlider() override;

    // The bar's direction and the drag's alike.
    void SetOrientation(bool horizontal);
    // The drag and key steps' pixels for the whole range, until the bar's
    // length next changes.
    void SetPixelRange(std::int32_t pixels);
    // A pixel range that stays through later size changes (a skin's given
    // range).
    void SetFixedPixelRange(std::int32_t pixels);
    // The bar's active length as the pixel range, unless a fixed one was set.
    virtual void UpdatePixelRange();
    // A modifier code of Keys::EModifierKey (Alt by default).
    void SetResetModifierKey(std::int32_t modifier) { m_mouseTarget.SetResetModifier(modifier); }
    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_graphics; }
    CParamSliderMouseTarget& GetSliderMouseTarget() { return m_mouseTarget; }
    // Its enable is the skin's default keys switch.
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseTarget; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    CSkinParamLinearSliderGraphics m_graphics;
    CParamSliderMouseTarget m_mouseTarget;
    CParamKnobKeyboardControl m_keyboardControl;
    Core::TCommand<CSkinLinearParamSlider> m_pixelRangeCommand;
    bool m_fixedPixelRange = false;
};

} // namespace Orvex::DataModel::GUIWidgets
