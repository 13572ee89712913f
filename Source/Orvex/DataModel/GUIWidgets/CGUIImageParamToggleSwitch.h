#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CToggleSwitchUserControl.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The momentary switch of a skin: its parameter sits at position 1 while the
// switch is held and at 0 otherwise (see CToggleSwitchUserControl); one
// picture per visual state, pushed while held. Two positions, taking the
// focus when the pointer moves over it. The parameter may come later through
// the binding and is not owned. GUI thread only.
class CGUIImageParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamToggleSwitch(ICaptureParam* param = nullptr);
    ~CGUIImageParamToggleSwitch() override;

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    CPushableImageWidgetGraphics& GetSwitchGraphics() { return m_graphics; }
    // Its enable is the skin's default keys switch.
    CToggleSwitchUserControl& GetUserControl() { return m_userControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CToggleSwitchUserControl m_userControl;
};

} // namespace Orvex::DataModel::GUIWidgets
