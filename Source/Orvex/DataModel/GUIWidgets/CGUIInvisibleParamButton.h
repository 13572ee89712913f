#pragma once

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::DataModel::GUIWidgets
{

// An area that behaves as a stepping button and draws nothing: a click
// moves its parameter to the next position (a boolean toggles), looping by
// default. Takes the focus when the pointer moves over it. The parameter may
// come later through the binding. GUI thread only.
class CGUIInvisibleParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamButton(ICaptureParam* param);
    ~CGUIInvisibleParamButton() override;

    void SetLoop(bool loop) { m_userControl.SetLoop(loop); }
    bool IsLoop() const { return m_userControl.IsLoop(); }

    Controls::CParamControl& GetBinding() { return m_binding; }
    CPushableWidgetState& GetState() { return m_state; }
    // Its enable is the skin's default keys switch.
    CButtonUserControl& GetUserControl() { return m_userControl; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    Controls::CParamControl m_binding;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CButtonUserControl m_userControl;
};

} // namespace Orvex::DataModel::GUIWidgets
