#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CImageJoystickGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadMouseControl.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// The XYZ joystick of a skin: a thumb picture dragged over the area moves x
// (left to right) and y (bottom to top) so that the thumb follows the
// pointer, the wheel turns z, the keys step all three. Presses beside the
// thumb are not the joystick's. The drag lengths follow the area less its
// margins. The bindings start unbound; an axis the skin leaves unbound is
// disabled and writes nothing. Takes the focus when the pointer moves over
// it. The timer provider (for the wheel's end of capture) may be absent and
// outlives the joystick. GUI thread only.
class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamJoystick(System::ITimerProvider* timers);
    ~CGUIImageParamJoystick() override;

    Controls::CParamControl& GetX() { return m_x; }
    Controls::CParamControl& GetY() { return m_y; }
    Controls::CParamControl& GetZ() { return m_z; }
    CPushableWidgetState& GetState() { return m_state; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    // Its enable is the skin's default keys switch.
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }
    // The fine-edit dialog edits z: off in both controls without it.
    void SetFineEditEnabled(bool enabled);
    // Travel area less the margins, in both controls.
    void UpdateTravelRanges();

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    CImageJoystickGraphics m_graphics;
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
    Core::TCommand<CGUIImageParamJoystick> m_travelCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
