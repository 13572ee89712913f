#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"

#include <memory>

namespace Orvex::GUI
{
class IWidgetBase;
}

namespace Orvex::DataModel::Controls
{
class CActionControl;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// The mouse and "Enter" key of an action button. A press begins the capture
// of both actions and pushes the button; the release over the button (or of
// "Enter", wherever the mouse is) runs the pressed action, unpushes and ends
// both captures. Leaving the button while pushed ends the captures without
// running anything and remembers the press, which coming back resumes. With
// execute-on-mouse-down the action runs on the press instead. Its enable
// switches the key handling only. Every operation forwards to the next
// target after its own work. The widget, actions and state are not owned
// and outlive the control. An action may destroy the button while it runs
// (a menu's nested loop unloading the skin): the control then touches
// nothing more. GUI thread only.
class CActionButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::IWidgetBase& widget, Controls::CActionControl& leftAction,
                             Controls::CActionControl& rightAction, CPushableWidgetState& state);
    ~CActionButtonUserControl() override;
    CActionButtonUserControl(const CActionButtonUserControl&) = delete;
    CActionButtonUserControl& operator=(const CActionButtonUserControl&) = delete;

    void SetExecuteOnMouseDown(bool onDown) { m_executeOnMouseDown = onDown; }
    bool GetExecuteOnMouseDown() const { return m_executeOnMouseDown; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;

private:
    // False when the action destroyed the button (and this control).
    bool Press(Controls::CActionControl& action);
    bool Release(Controls::CActionControl& action, bool run);
    // Release over the button; forgets a press remembered on leaving.
    bool ReleaseOver(Controls::CActionControl& action);
    // Runs the action when connected; false when the button is gone after.
    bool Run(Controls::CActionControl& action);
    void BeginCaptures();
    void EndCaptures();
    bool IsOwnKey(const GUI::IKeyEvent& event) const;

    GUI::IWidgetBase& m_widget;
    Controls::CActionControl& m_leftAction;
    Controls::CActionControl& m_rightAction;
    CPushableWidgetState& m_state;
    bool m_wasPushed = false;
    bool m_executeOnMouseDown = false;
    // Cleared by the destructor; an action run holds a copy.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orvex::DataModel::GUIWidgets
