#pragma once

namespace Orvex::GUI
{
class IEvent;
class IMouseEvent;
class IMouseWheelEvent;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// The mouse calls of an application widget, in the order of GUI::IMouseTarget,
// positions in widget pixels. Each answers true when it handled the event:
// the light widget's own handling of it is then skipped (focus and capture
// of a press happen anyway). GUI thread only.
class ICustomWidgetMouseHandler
{
public:
    virtual bool OnLeftButtonDown(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftButtonUp(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftDoubleClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightButtonDown(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightButtonUp(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightDoubleClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseEnter(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseMove(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseHover(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseLeave(const GUI::IEvent& event) = 0;
    // True: the widget takes the drag (also the answer to the caller).
    virtual bool OnMouseDrag(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseWheel(const GUI::IMouseWheelEvent& event) = 0;
    virtual ~ICustomWidgetMouseHandler() = default;
};

} // namespace Orvex::AppEngine
