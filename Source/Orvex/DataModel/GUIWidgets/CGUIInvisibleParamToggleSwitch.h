#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CToggleSwitchUserControl.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::DataModel::GUIWidgets
{

// An area that behaves as a momentary switch and draws nothing: its
// parameter sits at position 1 (of two) while held and at 0 otherwise.
// Takes the focus when the pointer moves over it. The parameter may come
// later through the binding. GUI thread only.
class CGUIInvisibleParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamToggleSwitch(ICaptureParam* param);
    ~CGUIInvisibleParamToggleSwitch() override;

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    // Its enable is the skin's default keys switch.
    CToggleSwitchUserControl& GetUserControl() { return m_userControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CToggleSwitchUserControl m_userControl;
};

} // namespace Orvex::DataModel::GUIWidgets
