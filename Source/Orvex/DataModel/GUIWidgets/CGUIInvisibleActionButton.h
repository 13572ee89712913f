#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/GUIWidgets/CActionButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::DataModel::GUIWidgets
{

// An area that behaves as an action button and draws nothing: a left click
// or "Enter" runs the action, a right click the right-click action. It is
// enabled exactly while its action is connected and enabled, so without one
// it does nothing. The actions may come later through the bindings and are
// not owned. Takes the focus when the pointer moves over it. GUI thread
// only.
class CGUIInvisibleActionButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleActionButton(Objects::IConstAction* action = nullptr,
                                       Objects::IConstAction* rightAction = nullptr);
    ~CGUIInvisibleActionButton() override;

    Controls::CActionControl& GetAction() { return m_action; }
    Controls::CActionControl& GetRightAction() { return m_rightAction; }
    CPushableWidgetState& GetState() { return m_state; }
    // Its enable is the skin's default keys switch.
    CActionButtonUserControl& GetUserControl() { return m_userControl; }
    void SetExecuteOnMouseDown(bool onDown) { m_userControl.SetExecuteOnMouseDown(onDown); }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    void UpdateEnabled();

    Controls::CActionControl m_action;
    Controls::CActionControl m_rightAction;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics{true, true};
    CActionButtonUserControl m_userControl;
    Core::TCommand<CGUIInvisibleActionButton> m_enabledCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
