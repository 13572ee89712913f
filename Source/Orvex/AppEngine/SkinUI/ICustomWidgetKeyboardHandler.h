#pragma once

namespace Orvex::GUI
{
class IEvent;
class IKeyEvent;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// The keyboard calls of an application widget. GUI thread only.
class ICustomWidgetKeyboardHandler
{
public:
    // Whether the widget takes the key itself (its answer is final).
    virtual bool WantsKey(const GUI::IKeyEvent& event) = 0;
    // True when handled; false passes the key to the light widget's own
    // handling.
    virtual bool OnKeyDown(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyUp(const GUI::IKeyEvent& event) = 0;
    virtual void OnSetFocus(const GUI::IEvent& event) = 0;
    virtual void OnKillFocus(const GUI::IEvent& event) = 0;
    virtual ~ICustomWidgetKeyboardHandler() = default;
};

} // namespace Orvex::AppEngine
