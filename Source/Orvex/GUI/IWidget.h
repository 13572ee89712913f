#pragma once

#include "Orvex/Containers/IIterator.h"
#include "Orvex/GUI/ISystemObject.h"
#include "Orvex/GUI/IWidgetBase.h"

namespace Orvex::GUI
{
// A widget that lives in a native child window (or wraps another's).
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    // The identifier under which a dynamic object exposes a widget.
    static constexpr const char* kInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

    virtual Platform::Windowing::WindowHandle GetNativeHandle() const = 0;
    // With allChildren false only transparent children are invalidated too.
    virtual void InvalidateRect(const Core::C2DRectangle& rectangle, bool allChildren) = 0;
    virtual void SetParent(IWidget& parent) = 0;
    // Over the native child windows, bottom of the z-order first; with
    // createAdapters every child yields a widget, else windows without one
    // are skipped. The caller deletes the iterator.
    virtual Containers::IIterator<IWidget>* CreateChildIterator(bool createAdapters) = 0;
    // Just above, or just below, the sibling in the z-order.
    virtual void PlaceAbove(IWidget& sibling) = 0;
    virtual void SendToBack() = 0;
    virtual void PlaceBelow(IWidget& sibling) = 0;
    virtual bool IsTabStop() const = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    // The window's top-left corner on the screen.
    virtual Core::C2DPoint GetAbsolutePosition() const = 0;
    // Notified when the top-level ancestor changes.
    virtual Core::IEventProvider& GetRootChangedEvent() = 0;
    // Paint the widget while its parent's background is erased.
    virtual void SetPaintOnErase(bool paintOnErase) = 0;
    virtual void SetDragMode(int mode) = 0;
    // Repaint at once after each invalidation.
    virtual void SetUpdateOnInvalidate(bool update) = 0;
    // The widget seen through the interface of the identifier, or null.
    virtual void* QueryInterface(const char* interfaceId) = 0;
};

} // namespace Orvex::GUI
