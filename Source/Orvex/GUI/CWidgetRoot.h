/*
 * Holds the stored half of a widget: simple flags, cached geometry and one provider for each
 * event. Public getters hand providers out through their interfaces for subscribing, while
 * protected accessors give derived classes the concrete ones to notify. This class itself notifies
 * only changes made through its own setters, such as enabling, showing and opacity, and its own
 * deletion. Mouse, key, focus and size events are left to derived classes, which handle the
 * window's messages and keep the cached values up to date.
 */
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/GUI/CKeyEventsManager.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindowProc.h"

#include <memory>

namespace Orvex::GUI
{
class IEvent;
class IMouseEvent;
class IMouseWheelEvent;

// The state and the window-handle-only operations of a widget that lives in
// one native child window: flags, cached position and size, opacity, cursor
// and every event provider. Until a window is attached everything is only
// stored; CWidgetBase applies it and implements what needs the window taken
// over (capture, invalidation, tab stop, timers, invoker). GUI thread only.
class CWidgetRoot : public virtual IWidget, public virtual IWindowProc
{
public:
    CWidgetRoot();
    // Notifies the deleted event first; leaves the native window alone.
    ~CWidgetRoot() override;
    // A copy would refer to the same native window, and both objects would act on it.
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;

    // Notified first by the destructor, so holders can drop their pointers.
    virtual Core::IEventProvider& GetDeletedEvent();

    // IConstEnable / IEnable
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChangedEvent; }
    // Stores the flag, passes it to the window if there is one and notifies; setting the current
    // value again does nothing.
    void SetEnabled(bool enabled) override;

    // IConst2DSize / I2DSize
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChangedEvent; }
    // Does not notify the size change; that is left to the derived class through
    // SizeChangedProvider.
    void SetSize(const Core::C2DSize& size) override;

    // IObject
    Platform::Windowing::WindowHandle GetRootHandle() const override;
    void Show(bool shown) override;
    // The wanted state only. IsVisible asks the window itself, so it is false without a window or
    // while an ancestor is hidden, even when this is true.
    bool IsShown() const override { return m_shown; }
    bool IsVisible() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    // Counts from the logical parent if there is one, otherwise from the native parent.
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& delta) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override { return false; }
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    // Clamps to the range 0 to 1, then repaints and notifies if the value changed.
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEventProvider() override { return m_nativeEvent; }

    // IWidgetBase
    void SetAcceptFocus(bool accept) override { m_acceptFocus = accept; }
    bool GetAcceptFocus() const override { return m_acceptFocus; }
    void SetAutoFocus(bool autoFocus) override { m_autoFocus = autoFocus; }
    bool GetAutoFocus() const override { return m_autoFocus; }
    bool IsMouseOver() const override { return m_mouseOver; }
    // Asks the window procedure, so a widget without a window is never hit.
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_mouseHoverEvent; }
    Core::IEventProvider& GetMouseLeaveEvent() override { return m_mouseLeaveEvent; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override { return m_mouseMoveEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override { return m_mouseButtonEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override { return m_doubleClickEvent; }
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override { return m_wheelEvent; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    KeyEventProvider& GetKeyDownEvent(IKeyEventFilter* filter) override;
    KeyEventProvider& GetKeyUpEvent(IKeyEventFilter* filter) override;
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    // Null when no cursor was set. The pointer is valid until the next SetCursor, which destroys
    // the clone.
    const ICursor* GetCursor() const override { return m_cursor.get(); }
    IWidget* GetParentWidget() override;
    // The origin in native parent coordinates: the position plus the origins of all logical
    // parents above.
    Core::C2DPoint GetOriginInParent() const override;
    Core::IEventProvider& GetAbsolutePositionChangedEvent() override { return m_auxiliaryEvent; }

    // ISystemObjectDestroy / ISystemObject
    void DestroyNative() override;
    // This class does not notify creation or destruction; derived classes do so through the
    // protected providers.
    Core::IEventProvider& GetCreateEvent() override { return m_createEvent; }
    Core::IEventProvider& GetDestroyEvent() override { return m_destroyEvent; }
    // Tells whether a handle is stored, not whether the window still exists.
    bool HasNativeHandle() const override { return static_cast<bool>(m_handle); }
    Core::C2DSize GetClientSize() const override;
    // Where the client area lies within the window's outer rectangle. Without a window it is the
    // whole stored size at the origin.
    Core::C2DRectangle GetClientRectInWindow() const override;
    void SendNativeMessage(INativeEvent& event) override;

    // IWidget
    Platform::Windowing::WindowHandle GetNativeHandle() const override { return m_handle; }
    void SetParent(IWidget& parent) override;
    // The caller receives a new iterator and owns it. The iterator keeps a pointer to this widget,
    // which must outlive it.
    Containers::IIterator<IWidget>* CreateChildIterator(bool createAdapters) override;
    void PlaceAbove(IWidget& sibling) override;
    void SendToBack() override;
    void PlaceBelow(IWidget& sibling) override;
    Core::C2DPoint GetAbsolutePosition() const override;
    Core::IEventProvider& GetRootChangedEvent() override { return m_rootChangedEvent; }

    // The light widget that positions count from (null: the native parent).
    void SetLogicalParent(IWidgetBase* parent) { m_logicalParent = parent; }
    // Not owned; it is dereferenced whenever a position is read or set with a window attached, so
    // it must be reset before that parent goes away.
    IWidgetBase* GetLogicalParent() const { return m_logicalParent; }
    // Kept by CWidget from its enter and leave handling.
    void SetMouseOver(bool over) { m_mouseOver = over; }
    // A plain provider that derived widgets may notify; no slot returns it.
    Core::CEventProvider& GetFurtherEvent() { return m_furtherEvent; }

protected:
    // Stores the handle and nothing more: state set earlier is not applied to the window, so the
    // caller has to do that.
    void SetNativeHandleValue(Platform::Windowing::WindowHandle handle) { m_handle = handle; }
    // The handling of the window's messages keeps these.
    void CachePosition() const;
    // Const although it writes, because the getters refresh the cache through it; a missing or
    // dead window leaves the old value.
    void CacheSize() const;
    // For a change the window has already made: it neither calls the window system nor notifies,
    // so the caller must notify through EnabledChangedProvider.
    void StoreEnabled(bool enabled) { m_enabled = enabled; }

    // From here on the accessors return the concrete providers, so that derived classes can notify
    // events that outsiders can only subscribe to.
    Core::CEventProvider& DeletedEvent() { return m_deletedEvent; }
    Core::CEventProvider& CreateEventProvider() { return m_createEvent; }
    Core::CEventProvider& DestroyEventProvider() { return m_destroyEvent; }
    Core::CEventProvider& SizeChangedProvider() { return m_sizeChangedEvent; }
    Core::CEventProvider& FocusChangedProvider() { return m_focusChangedEvent; }
    Core::CEventProvider& EnabledChangedProvider() { return m_enabledChangedEvent; }
    Core::CEventProvider& MouseLeaveProvider() { return m_mouseLeaveEvent; }
    Core::CEventProvider& RootChangedProvider() { return m_rootChangedEvent; }
    Core::TArgEventProvider<const Core::C2DPoint&>& MouseHoverProvider() { return m_mouseHoverEvent; }
    Core::TArgEventProvider<const Core::C2DPoint&>& MouseMoveProvider() { return m_mouseMoveEvent; }
    Core::TArgEventProvider<const IMouseEvent&>& MouseButtonProvider() { return m_mouseButtonEvent; }
    Core::TArgEventProvider<const IMouseEvent&>& DoubleClickProvider() { return m_doubleClickEvent; }
    Core::TArgEventProvider<const IMouseWheelEvent&>& WheelProvider() { return m_wheelEvent; }
    Core::TArgEventProvider<const IEvent&>& NativeEventProvider() { return m_nativeEvent; }
    // Key events go through managers instead of plain providers because each subscriber may pass a
    // filter.
    CKeyEventsManager& KeyDownManager() { return m_keyDownManager; }
    CKeyEventsManager& KeyUpManager() { return m_keyUpManager; }

private:
    // Empty while no window is attached. The destructor of this class does not destroy the window;
    // DestroyNative does.
    Platform::Windowing::WindowHandle m_handle;
    // An owned clone of the cursor last set.
    std::unique_ptr<ICursor> m_cursor;
    Core::CEventProvider m_mouseLeaveEvent;
    bool m_mouseOver = false;
    Core::CEventProvider m_createEvent;
    Core::CEventProvider m_destroyEvent;
    Core::CEventProvider m_deletedEvent;
    // Mutable because the size interface hands the provider out from a const getter; the same
    // holds for the enabled event.
    mutable Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseHoverEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseMoveEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_mouseButtonEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_doubleClickEvent;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_wheelEvent;
    Core::TArgEventProvider<const IEvent&> m_nativeEvent;
    Core::CEventProvider m_opacityChangedEvent;
    mutable Core::CEventProvider m_enabledChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    // Handed out as the event for changes of the absolute position.
    Core::CEventProvider m_auxiliaryEvent;
    Core::CEventProvider m_rootChangedEvent;
    Core::CEventProvider m_furtherEvent;
    CKeyEventsManager m_keyDownManager;
    CKeyEventsManager m_keyUpManager;
    // Starts as true, so enabling a new widget is no change and notifies nothing.
    bool m_enabled = true;
    // The last known outer size, and the only one while there is no window; mutable so that
    // GetSize can refresh it.
    mutable Core::C2DSize m_size;
    bool m_shown = true;
    // Relative to the logical parent, not to the native one, whenever a logical parent is set.
    mutable Core::C2DPoint m_position;
    // Always within 0 to 1, as the setter clamps.
    float m_opacity = 1.0f;
    bool m_mouseSensitive = true;
    bool m_autoFocus = false;
    bool m_acceptFocus = true;
    IWidgetBase* m_logicalParent = nullptr;
};

} // namespace Orvex::GUI
