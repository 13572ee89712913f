#pragma once

namespace Orvex::GUI
{
class IEvent;
class IHotKeyEvent;
class IKeyEvent;

// Where a widget's key input and focus changes go. GUI thread.
class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnHotKey(const IHotKeyEvent& event) = 0;
    // Whether the target takes the key; keys it leaves go to the widget's
    // key handlers and on to the parent window.
    virtual bool WantsKey(const IKeyEvent& event) = 0;
    virtual void OnSetFocus(const IEvent& event) = 0;
    virtual void OnKillFocus(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};

} // namespace Orvex::GUI
