#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// The mouse and keys of a momentary switch: while it is held (left button,
// Enter, an arrow or a page key) the value is at position 1 and the switch
// shows pushed, otherwise at 0; each hold is one capture. Leaving the switch
// while held lets it go, and coming back while still held takes it again with
// a new capture. Its enable is the default-keys switch. Mouse handlers
// forward to the next target before their own work, key handlers after. The
// binding and state are not owned and outlive the control. GUI thread only.
class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             Controls::IParamControl& binding, CPushableWidgetState& state);
    ~CToggleSwitchUserControl() override;
    CToggleSwitchUserControl(const CToggleSwitchUserControl&) = delete;
    CToggleSwitchUserControl& operator=(const CToggleSwitchUserControl&) = delete;

    // On: begin the capture, push, write 1. Off: write 0, unpush, end the
    // capture. Nothing when the switch already is as asked.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // A key hold never sees its key up once the focus leaves: let go. A
    // mouse hold is left to the mouse.
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    void Release();

    bool m_active = false;
    // The hold came from a key, whose up the focus leaving would lose.
    bool m_keyHold = false;
    bool m_activeOnLeave = false;
    Controls::IParamControl& m_binding;
    CPushableWidgetState& m_state;
};

} // namespace Orvex::DataModel::GUIWidgets
