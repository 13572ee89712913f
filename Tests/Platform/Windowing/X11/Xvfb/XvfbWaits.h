#pragma once

// Bounded waits for what the X server, other clients and the back end's
// reader thread do in their own time. Each ends on its event, or after a
// patience far beyond any delay of a loaded machine, and then reports a
// failure instead of hanging until the watchdog ends the whole program.

#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/XlibIncludes.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"

#include <chrono>
#include <thread>

namespace Platform::Windowing::X11::Testing
{

inline constexpr std::chrono::seconds kXvfbPatience{20};

// For state that only a query shows (a window's map state on the server):
// asks again every few milliseconds until it holds or the patience is over.
template <typename Done>
bool PollUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kXvfbPatience;
    for (;;)
    {
        if (done())
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline bool WaitViewable(::Display* display, ::Window xid)
{
    return PollUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable;
    });
}

// Takes, translates and dispatches the calling thread's messages until
// `done` holds. A timer on `heartbeat` (a message-only window that outlives
// the windows waited on) keeps GetNext returning, so the deadline is seen.
template <typename Done>
bool PumpUntilOrLate(WindowHandle heartbeat, Done done)
{
    constexpr WParam kHeartbeatTimer = 0x7E57;
    WindowSystem& system = WindowSystem::Instance();
    const auto deadline = std::chrono::steady_clock::now() + kXvfbPatience;
    system.StartTimer(heartbeat, kHeartbeatTimer, std::chrono::milliseconds(10));
    Message message;
    while (!done() && std::chrono::steady_clock::now() < deadline && system.GetNext(message))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    system.StopTimer(heartbeat, kHeartbeatTimer);
    return done();
}

// A key pressed and released in one request batch: the server handles both
// at once, so no auto-repeat can come between them however slow the test is.
inline void TapKey(::Display* display, KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// An XEmbed message (its opcode: 1 window activate, 4 focus in, ...) from
// the embedder to the embedded window, sent and flushed.
inline void SendXEmbed(::Display* display, ::Window embedded, long opcode)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = embedded;
    message.xclient.message_type = XInternAtom(display, "_XEMBED", False);
    message.xclient.format = 32;
    message.xclient.data.l[1] = opcode;
    XSendEvent(display, embedded, False, NoEventMask, &message);
    XSync(display, False);
}

// Another client's window over the area (screen coordinates), then gone:
// every X window of ours under it is exposed at once.
inline void CoverAndUncover(::Display* client, const Rect& area)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00FFFF;
    const ::Window cover =
        XCreateWindow(client, DefaultRootWindow(client), area.left, area.top, static_cast<unsigned>(area.Width()),
                      static_cast<unsigned>(area.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(client, cover);
    XSync(client, False);
    XDestroyWindow(client, cover);
    XSync(client, False);
}

} // namespace Platform::Windowing::X11::Testing
