#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DVector.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DSize.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::GUI
{
class IEvent;

// What every visible GUI object offers, native widget, light widget or
// top-level window: showing, position, z-order, focus, opacity and the stream
// of its native messages. Positions count in the coordinates of whatever
// holds the object (the parent's client area, or the screen for windows).
// GUI thread only.
class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
{
public:
    // The top-level ancestor: parents followed while the window is a child.
    virtual Platform::Windowing::WindowHandle GetRootHandle() const = 0;
    // Nothing when unchanged.
    virtual void Show(bool shown) = 0;
    // The object's own flag; IsVisible also asks its ancestors.
    virtual bool IsShown() const = 0;
    virtual bool IsVisible() const = 0;
    virtual Core::IEventProvider& GetVisibilityChangedEvent() = 0;
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void MoveBy(const Core::C2DVector& delta) = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual void BringToFront() = 0;
    virtual bool IsTransparent() const = 0;
    // False takes the focus away only when the object has it.
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider& GetFocusChangedEvent() = 0;
    // Clamped to 0..1.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
    // Every native message of the object, after its own handling.
    virtual Core::TIArgEventProvider<const IEvent&>& GetNativeEventProvider() = 0;
};

} // namespace Orvex::GUI
