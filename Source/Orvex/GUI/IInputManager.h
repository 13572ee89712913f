#pragma once

namespace Orvex::GUI
{
class ILightWidget;

// The input state that the native host of one light-widget tree keeps for
// it: the focused widget, the widget holding the mouse capture and the
// counted drag-and-drop registrations. Widgets are never owned. GUI thread.
class IInputManager
{
public:
    // Returns the previous focus widget.
    virtual ILightWidget* SetFocusWidget(ILightWidget* widget) = 0;
    // Resolves a pending automatic focus first.
    virtual ILightWidget* GetFocusWidget() = 0;
    // The widget under the pointer may take the automatic focus at the next
    // GetFocusWidget (something moved, appeared or changed its state).
    virtual void RequestAutoFocus() = 0;
    // Stores the widget and returns the previous one; nothing else.
    virtual ILightWidget* SetMouseCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetMouseCapture() = 0;
    virtual bool HasMouseCapture(const ILightWidget* widget) = 0;
    // Counted: each true is balanced by one false.
    virtual void EnableDragSource(bool enable) = 0;
    virtual void EnableDropTarget(const char* type, bool enable) = 0;
    // Forgets a widget that leaves the tree.
    virtual void OnWidgetRemoved(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};

} // namespace Orvex::GUI
