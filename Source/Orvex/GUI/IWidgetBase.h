#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/GUI/IObject.h"

#include <cstdint>

namespace Orvex::GUI
{
class ICursor;
class IDragDropSource;
class IDragDropTarget;
class IKeyEvent;
class IKeyEventFilter;
class IMouseEvent;
class IMouseWheelEvent;
class IWidget;

// The input side shared by native and light widgets: focus policy, pointer
// events, key events by filter, drag and drop registrations, invalidation,
// cursor and the way up to the parent.
class IWidgetBase : public virtual IObject
{
public:
    using KeyEventProvider = Core::TIArgEventProvider<const IKeyEvent&>;

    // What a widget shows; skins switch their state images on it.
    enum EWidgetState : std::int32_t
    {
        kWidgetStateDisabled = 0,
        kWidgetStateNormal = 1,
        kWidgetStateFocused = 2,
        kWidgetStateMouseOver = 3,
    };

    virtual void SetAcceptFocus(bool accept) = 0;
    virtual bool GetAcceptFocus() const = 0;
    // Take the focus when the pointer moves over the widget.
    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool GetAutoFocus() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HasMouseCapture() const = 0;
    // The point in the holder's coordinates.
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() = 0;
    // Native widgets notify it when the pointer leaves; light widgets on
    // entering and leaving.
    virtual Core::IEventProvider& GetMouseLeaveEvent() = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    // The provider of the filter's key handlers (null: every key). Connect at
    // once; never delete it.
    virtual KeyEventProvider& GetKeyDownEvent(IKeyEventFilter* filter) = 0;
    virtual KeyEventProvider& GetKeyUpEvent(IKeyEventFilter* filter) = 0;
    // Drag sources and drop targets of the widget; none is owned.
    virtual bool AddDragSource(IDragDropSource* source) = 0;
    virtual bool RemoveDragSource(IDragDropSource* source) = 0;
    virtual bool AddDropTarget(IDragDropTarget* target) = 0;
    virtual bool RemoveDropTarget(IDragDropTarget* target) = 0;
    virtual void Invalidate(const Core::C2DRectangle& rectangle) = 0;
    virtual void InvalidateAll() = 0;
    // Keeps a copy of the cursor; null for none.
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual const ICursor* GetCursor() const = 0;
    // The widget of the native parent, null without one.
    virtual IWidget* GetParentWidget() = 0;
    // The widget's origin in its native parent's client area.
    virtual Core::C2DPoint GetOriginInParent() const = 0;
    virtual Core::IEventProvider& GetAbsolutePositionChangedEvent() = 0;
};

} // namespace Orvex::GUI
