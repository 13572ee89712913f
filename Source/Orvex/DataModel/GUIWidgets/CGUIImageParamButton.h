#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The stepping button of a skin: a film strip per visual state with one
// frame per position of its parameter; each click moves the parameter to the
// next position (see CButtonUserControl). Starts with two frames, looping, and
// takes the focus when the pointer moves over it. The parameter may come
// later through the binding and is not owned. GUI thread only.
class CGUIImageParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamButton(ICaptureParam* param = nullptr);
    ~CGUIImageParamButton() override;

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    // Its frames count is also the binding's positions count.
    CParamKnobGraphics& GetButtonGraphics() { return m_graphics; }
    // Its enable is the skin's default keys switch.
    CButtonUserControl& GetUserControl() { return m_userControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CButtonUserControl m_userControl;
};

} // namespace Orvex::DataModel::GUIWidgets
