#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamSliderMouseTarget.h"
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

// An area that behaves as a slider and draws nothing: a press jumps the
// value to the pressed point of the area (bottom to top, or left to right
// when horizontal), a drag, the wheel and the keys go on as a knob's. The
// drag length is the area's height (its width when horizontal), following
// every size change; SetPixelRange overrides it until the next one. Takes
// the focus when the pointer moves over it. The parameter may come later
// through the binding; the timer provider may be absent and outlives the
// slider. GUI thread only.
class CGUIInvisibleParamLinearSlider : public GUI::CLightWidget
{
public:
    CGUIInvisibleParamLinearSlider(ICaptureParam* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamLinearSlider() override;

    // Drag and key steps alike.
    void SetPixelRange(std::int32_t pixels);
    // A pixel range that stays through later size and orientation changes
    // (a skin's given range).
    void SetFixedPixelRange(std::int32_t pixels);
    // Also takes the drag length from the side of the size it now runs along.
    void SetOrientation(bool horizontal);

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamSliderMouseTarget& GetMouseControl() { return m_mouseControl; }
    // Its enable is the skin's default keys switch.
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    void UpdateDragLength();

    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CParamSliderMouseTarget m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
    Core::TCommand<CGUIInvisibleParamLinearSlider> m_sizeCommand;
    bool m_fixedPixelRange = false;
};

} // namespace Orvex::DataModel::GUIWidgets
