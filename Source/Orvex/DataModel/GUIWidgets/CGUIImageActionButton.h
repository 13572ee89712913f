#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/GUIWidgets/CActionButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::DataModel::GUIWidgets
{

// The picture button of a skin: a left action run by a left click or
// "Enter", an optional right action run by a right click, one picture per
// pushable state. The button is enabled exactly while its left action is
// connected and enabled; disabled, it shows its disabled picture and takes
// no mouse input. The actions may come later through the bindings and are
// not owned. GUI thread only.
class CGUIImageActionButton : public GUI::CLightWidget
{
public:
    explicit CGUIImageActionButton(Objects::IConstAction* leftAction = nullptr,
                                   Objects::IConstAction* rightAction = nullptr);
    ~CGUIImageActionButton() override;

    Controls::CActionControl& GetLeftAction() { return m_leftAction; }
    Controls::CActionControl& GetRightAction() { return m_rightAction; }
    CPushableWidgetState& GetState() { return m_state; }
    CPushableImageWidgetGraphics& GetImageGraphics() { return m_graphics; }
    // Its enable is the skin's default keys switch.
    CActionButtonUserControl& GetUserControl() { return m_userControl; }
    void SetExecuteOnMouseDown(bool onDown) { m_userControl.SetExecuteOnMouseDown(onDown); }
    // Takes the left action's enabled state (the builder calls it once the
    // button is placed).
    void UpdateEnabled();

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_userControl; }

private:
    Controls::CActionControl m_leftAction;
    Controls::CActionControl m_rightAction;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CActionButtonUserControl m_userControl;
    Core::TCommand<CGUIImageActionButton> m_enableCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
