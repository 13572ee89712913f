#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadMouseControl.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// An invisible area that edits up to three parameters: a relative drag
// moves x and y, the wheel z, the keys all three. Its bindings start
// unbound; an unbound axis writes nothing. Takes the focus when the pointer
// moves over it. The timer provider may be absent and outlives the pad. GUI
// thread only.
class CParamScratchPad : public GUI::CLightWidget
{
public:
    explicit CParamScratchPad(System::ITimerProvider* timers);
    ~CParamScratchPad() override;

    // Pixels per full range, in both controls.
    void SetXPixelRange(std::int32_t pixels);
    void SetYPixelRange(std::int32_t pixels);
    void SetZPixelRange(std::int32_t pixels);
    std::int32_t GetXPixelRange() const;
    std::int32_t GetYPixelRange() const;
    std::int32_t GetZPixelRange() const;
    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetX() { return m_x; }
    Controls::CParamControl& GetY() { return m_y; }
    Controls::CParamControl& GetZ() { return m_z; }
    CPushableWidgetState& GetState() { return m_state; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    // Its enable is the skin's default keys switch.
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
};

} // namespace Orvex::DataModel::GUIWidgets
