#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"

namespace Orvex::Core
{
class IEventProvider;
}
namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::GUI
{
class INativeEvent;

// An object that may own a native window and can destroy it.
class ISystemObjectDestroy
{
public:
    // Destroys the native window when there is one; the object stays.
    virtual void DestroyNative() = 0;
    virtual ~ISystemObjectDestroy() = default;
};

// The native side of a widget or window: its window's life, its client area,
// its timers and the invoker that runs commands on its thread.
class ISystemObject : public virtual ISystemObjectDestroy
{
public:
    // Notified on WM_CREATE and WM_DESTROY of the native window.
    virtual Core::IEventProvider& GetCreateEvent() = 0;
    virtual Core::IEventProvider& GetDestroyEvent() = 0;
    virtual bool HasNativeHandle() const = 0;
    // The stored size while there is no native window.
    virtual Core::C2DSize GetClientSize() const = 0;
    // Where the client area lies in the window rectangle.
    virtual Core::C2DRectangle GetClientRectInWindow() const = 0;
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    // The only way in from other threads.
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    // Sends the event's message to the native window and stores the answer as
    // the event's result; without a window the event stays untouched.
    virtual void SendNativeMessage(INativeEvent& event) = 0;
};

} // namespace Orvex::GUI
