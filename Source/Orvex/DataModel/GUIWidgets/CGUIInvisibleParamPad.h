#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamPadMouseTarget.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadKeyboardControl.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// An invisible XYZ click pad: a click lands x and y on the clicked point (y
// pointing up), a drag goes on from there, the wheel turns z, the keys step
// all three. The drag lengths follow the pad's size. Each parameter may be
// null and come later through its binding; the timer provider may be absent
// and outlives the pad. Takes the focus when the pointer moves over it. GUI
// thread only.
class CGUIInvisibleParamPad : public GUI::CLightWidget
{
public:
    CGUIInvisibleParamPad(ICaptureParam* x, ICaptureParam* y, ICaptureParam* z, System::ITimerProvider* timers);
    ~CGUIInvisibleParamPad() override;

    // Off, z takes no wheel, no key and no fine-edit dialog.
    void SetZAxisEnabled(bool enabled);

    Controls::CParamControl& GetX() { return m_x; }
    Controls::CParamControl& GetY() { return m_y; }
    Controls::CParamControl& GetZ() { return m_z; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamPadMouseTarget& GetMouseControl() { return m_mouseControl; }
    // Its enable is the skin's default keys switch.
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseControl; }

private:
    void UpdateDragLengths();

    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CParamPadMouseTarget m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
    Core::TCommand<CGUIInvisibleParamPad> m_sizeCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
