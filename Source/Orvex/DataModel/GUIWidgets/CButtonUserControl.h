#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"

#include <cstdint>

namespace Orvex::GUI
{
class IWidgetBase;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// The mouse and keys of a stepping button: a press (left button, Enter, an
// arrow or a page key) pushes the button and begins the binding's capture;
// the release over the button moves the value to the next of the binding's
// positions (back to the first after the last when looping) and ends the
// capture. Leaving a pushed button releases it without a step and coming
// back while still held pushes it again with a new capture. The reset
// modifier with the left button, the right button, or "d" resets to the
// default in one capture; Shift is fine mode, which enlarges the positions
// count and so shortens the step. Its enable is the default-keys switch.
// Every handler forwards to the next target after its own work. The widget,
// binding and state are not owned and outlive the control. GUI thread only.
class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::IWidgetBase& widget,
                       Controls::IParamControl& binding, CPushableWidgetState& state);
    // A press still held ends its capture (through the binding) without a step.
    ~CButtonUserControl() override;
    CButtonUserControl(const CButtonUserControl&) = delete;
    CButtonUserControl& operator=(const CButtonUserControl&) = delete;

    void SetLoop(bool loop) { m_loop = loop; }
    bool IsLoop() const { return m_loop; }
    // A modifier code of Keys::EModifierKey (Alt by default).
    void SetResetModifierKey(std::int32_t modifier) { m_resetModifier = modifier; }
    std::int32_t GetResetModifierKey() const { return m_resetModifier; }

    // Pushing begins the capture; releasing steps the value when committed,
    // unpushes and ends the capture. Nothing happens when the button already
    // is as asked.
    void SetPushed(bool pushed, bool commit);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // A key press never sees its key up once the focus leaves: released
    // without a step. A mouse press is left to the mouse.
    void OnKillFocus(const GUI::IEvent& event) override;

    // Enter, the arrows and the page keys: the keys that press a button or a
    // switch.
    static bool IsPressKey(const GUI::IKeyEvent& event);

private:
    void Press(const GUI::IMouseEvent& event);
    void Release(const GUI::IMouseEvent& event);
    void Step();
    static bool IsResetKey(const GUI::IKeyEvent& event);

    GUI::IWidgetBase& m_widget;
    bool m_pushedOnLeave = false;
    Controls::IParamControl& m_binding;
    CPushableWidgetState& m_state;
    bool m_loop = true;
    std::int32_t m_resetModifier = 0;
    // The press came from a key, whose up the focus leaving would lose.
    bool m_keyPress = false;
};

} // namespace Orvex::DataModel::GUIWidgets
