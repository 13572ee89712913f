// The X11 back end for a test executable of a library below the GUI (which
// links it on purpose, as the GUI library would), and a second connection to
// the Xvfb display that brings real input in through XTest.
#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace HalvaneTests
{

inline bool InstallX11WindowBackend()
{
    return Platform::Windowing::InstallWindowBackend(&Platform::Windowing::X11::X11Backend::Create);
}

// Takes, translates and dispatches the GUI thread's messages until `done`
// holds or the limit passes (a heartbeat timer keeps the loop turning);
// answers `done`.
inline bool PumpMessagesUntil(const std::function<bool()>& done,
                              std::chrono::seconds limit = std::chrono::seconds(30))
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    const auto end = std::chrono::steady_clock::now() + limit;
    Platform::Windowing::Message message;
    while (!done() && std::chrono::steady_clock::now() < end && system.GetNext(message))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    return done();
}

// What a window manager sends when the user closes a window: WM_PROTOCOLS
// with WM_DELETE_WINDOW, from the client's connection.
inline void SendWindowManagerClose(::Display* client, ::Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(client, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(client, "WM_DELETE_WINDOW", False));
    XSendEvent(client, window, False, NoEventMask, &message);
    XSync(client, False);
}

class CXTestInput
{
public:
    CXTestInput() : m_client(XOpenDisplay(CXvfbEnvironment::Display())) {}
    ~CXTestInput()
    {
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }
    CXTestInput(const CXTestInput&) = delete;
    CXTestInput& operator=(const CXTestInput&) = delete;

    bool IsOpen() const { return m_client != nullptr; }

    // Waits (bounded) until the window's X window is viewable.
    bool WaitViewable(Platform::Windowing::WindowHandle window)
    {
        auto* backend = dynamic_cast<Platform::Windowing::X11::X11Backend*>(
            Platform::Windowing::WindowSystem::Instance().Backend());
        if (backend == nullptr)
            return false;
        return WaitViewable(backend->NativeWindow(window));
    }
    // The same for any client's X window.
    bool WaitViewable(::Window xid)
    {
        return WaitUntil([&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(m_client, xid, &attributes) && attributes.map_state == IsViewable;
        });
    }

    // Waits (bounded) until the X server gives the window the keyboard focus.
    bool WaitFocused(Platform::Windowing::WindowHandle window)
    {
        auto* backend = dynamic_cast<Platform::Windowing::X11::X11Backend*>(
            Platform::Windowing::WindowSystem::Instance().Backend());
        if (backend == nullptr)
            return false;
        const ::Window xid = backend->NativeWindow(window);
        return WaitUntil([&] {
            ::Window focused = 0;
            int revert = 0;
            XGetInputFocus(m_client, &focused, &revert);
            return focused == xid;
        });
    }

    void PointerTo(int x, int y)
    {
        XTestFakeMotionEvent(m_client, 0, x, y, CurrentTime);
        XSync(m_client, False);
    }
    void Button(bool down, unsigned button = 1)
    {
        XTestFakeButtonEvent(m_client, button, down ? True : False, CurrentTime);
        XSync(m_client, False);
    }
    void Click(int x, int y)
    {
        PointerTo(x, y);
        Button(true);
        Button(false);
    }
    // Lower-case letters typed one key at a time.
    void Type(const std::string& letters)
    {
        for (const char letter : letters)
            Stroke(static_cast<KeySym>(letter));
        XSync(m_client, False);
    }
    // One key pressed and released (XK_Tab, XK_Return, ...).
    void Key(KeySym symbol)
    {
        Stroke(symbol);
        XSync(m_client, False);
    }
    // The key with Ctrl held (a menu's accelerator).
    void CtrlKey(KeySym symbol)
    {
        const KeyCode control = XKeysymToKeycode(m_client, XK_Control_L);
        XTestFakeKeyEvent(m_client, control, True, CurrentTime);
        Stroke(symbol);
        XTestFakeKeyEvent(m_client, control, False, CurrentTime);
        XSync(m_client, False);
    }

private:
    void Stroke(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_client, symbol);
        XTestFakeKeyEvent(m_client, code, True, CurrentTime);
        XTestFakeKeyEvent(m_client, code, False, CurrentTime);
    }

    ::Display* m_client = nullptr;
};

// After a case that clicked: the pointer leaves the test's windows, no
// window keeps the capture, and what they left queued goes.
inline void ReleasePointerAndDrain(CXTestInput& input)
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    input.PointerTo(1900, 1000);
    system.ReleaseCapture();
    Platform::Windowing::Message message;
    while (system.Peek(message, Platform::Windowing::PeekMode::Remove))
        system.Dispatch(message);
}

} // namespace HalvaneTests
