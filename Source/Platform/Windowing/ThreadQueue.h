#pragma once

// Internal to the windowing layer: the state behind one thread's queue. Every
// field is guarded by WindowSystem's mutex.

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/Message.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform::Windowing
{

struct ThreadQueue;

// A message sent from another thread, waiting for the owner to handle it.
// The sender keeps it alive on its stack and waits on its own queue's wake.
struct PendingSend
{
    Message message;
    std::shared_ptr<ThreadQueue> sender;
    LResult result = 0;
    bool delivered = false;
    bool finished = false;
};

struct QueueTimer
{
    WindowHandle window;
    WParam id = 0;
    std::chrono::steady_clock::duration period{};
    // The timer is pending once this time has passed.
    std::chrono::steady_clock::time_point due;
};

// A descriptor the owner's queue waits on for a window.
struct QueueDescriptorWatch
{
    WindowHandle window;
    int descriptor = -1;
    MessageId id = 0;
    // Seen readable and not yet taken.
    bool ready = false;
};

// Input a back end brought in, waiting in the owner's queue in its place
// among posted messages. Pointer input is routed (hit test, cursor, double
// clicks) and key input addressed to the focus when it reaches the front, on
// the owner thread.
struct RawInput
{
    enum class Kind
    {
        Move,
        Button,
        Wheel,
        Key,
        // The display's keyboard focus came to `window` (down) or left it.
        Focus,
        // The window's native window went away behind our back (a host
        // destroyed it): the window is destroyed too.
        NativeGone,
        // Another program made a native window inside `window`'s: it is
        // imported as a child at `rect` (client coordinates).
        ForeignChild,
        // Someone else (a window manager) moved or sized `window`'s native
        // window to `rect` (screen coordinates): the window follows.
        NativeGeometry,
    };
    Kind kind = Kind::Move;
    // Focus and NativeGone: the window concerned.
    WindowHandle window;
    Point screen;
    PointerButton button = PointerButton::Left;
    bool down = false;
    int wheelDelta = 0;
    bool horizontal = false;
    // The pointer left all of our windows.
    bool outside = false;
    std::uint32_t timeMs = 0;
    // MK_ bits as they stand after the event.
    unsigned modifiers = 0;
    // Key input: the message as made at input time, and the key state after it.
    MessageId keyMessage = 0;
    WParam keyWParam = 0;
    LParam keyLParam = 0;
    std::u16string text;
    bool hasText = false;
    std::array<std::uint8_t, 256> keyState{};
    // ForeignChild and NativeGeometry: where; ForeignChild: the native window.
    Rect rect;
    std::uint64_t nativeWindow = 0;
};

// The pointer tracking TrackMouseEvent asked for (one window per thread).
struct MouseTracking
{
    WindowHandle window;
    unsigned flags = 0;
    std::chrono::milliseconds hoverTime{400};
    // Where the pointer rests (client coordinates) and since when.
    Point hoverPoint;
    std::chrono::steady_clock::time_point hoverDue;
    bool hoverArmed = false;
};

// The last button press, for double clicks.
struct LastClick
{
    WindowHandle window;
    PointerButton button = PointerButton::Left;
    Point screen;
    std::uint32_t timeMs = 0;
    bool valid = false;
};

// Posted messages of this id stand for the first RawInput waiting.
inline constexpr MessageId kRawInputMarker = 0x00010000;
// The layer's own notice that a window's scroll bars changed their look (a
// thumb dragged, an arrow pushed or let go), posted in order with the
// messages the bars send; Dispatch has the back end draw them again.
inline constexpr MessageId kScrollBarRedrawNotice = 0x00010002;
// The layer's own timer that repeats a held arrow or track of a window's
// scroll bar; Dispatch handles it, window procedures never see it.
inline constexpr WParam kScrollRepeatTimer = 0x5C0113BA;

struct ThreadQueue
{
    ThreadQueue() = default;
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    ~ThreadQueue()
    {
        if (wakeDescriptor >= 0)
        {
            ::close(wakeDescriptor);
        }
    }

    // Wakes the owner: its wait in GetNext, and a host's run loop polling the
    // wake-up descriptor.
    void Notify()
    {
        wake.notify_all();
        if (wakeDescriptor >= 0)
        {
            // A full counter is readable already: nothing is lost.
            static_cast<void>(::eventfd_write(wakeDescriptor, 1));
        }
    }

    // The owner is taking what is pending: the descriptor reads empty until
    // the next notice.
    void ClearWakeDescriptor() const
    {
        if (wakeDescriptor >= 0)
        {
            eventfd_t count = 0;
            static_cast<void>(::eventfd_read(wakeDescriptor, &count));
        }
    }

    bool HasPending() const { return !posted.empty() || !sends.empty() || !input.empty() || !paints.empty(); }

    // Only the owning thread waits on it, for posts, sends addressed to it
    // and the end of its own outgoing sends.
    std::condition_variable wake;
    // Non-blocking eventfd made on request; -1 until then.
    int wakeDescriptor = -1;
    std::deque<Message> posted;
    std::deque<std::shared_ptr<PendingSend>> sends;
    std::vector<QueueTimer> timers;
    std::vector<QueueDescriptorWatch> watches;
    bool open = true;

    std::deque<RawInput> input;
    // Windows with an update area, oldest first.
    std::vector<WindowHandle> paints;
    WindowHandle focus;
    MouseTracking tracking;
    LastClick lastClick;
};

} // namespace Platform::Windowing
