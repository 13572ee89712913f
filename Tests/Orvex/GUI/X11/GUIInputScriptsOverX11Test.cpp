/*
 * Checks that scripts see the keyboard state and the cursor of the X11 back end. The fixture opens
 * a window with the focus and a second connection to the same display, through which it fakes key
 * events. The window procedure counts key messages in a global, and Key pumps the message loop
 * until that count rises, so a script that runs afterwards sees the new state.
 */
#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"
#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Scripts read the real input of the X11 back end: a Shift key pressed on the
// display through XTest, and the cursor they set.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr const char* kX11ScriptInputClass = "HalvaneX11ScriptInputWindow";
constexpr W::WParam kX11ScriptHeartbeat = 0x5C41;

// Global because the window procedure is a plain function without access to the fixture. SetUp
// resets it for each test.
int g_x11ScriptKeyMessages = 0;

// Counts presses and releases alike, then hands every message on to the default handling, so
// counting changes nothing for the window.
W::LResult X11ScriptInputProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == W::WM_KEYDOWN || id == W::WM_KEYUP)
    {
        ++g_x11ScriptKeyMessages;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

class GUIInputScriptsOverX11 : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.RequireNamespace("Ov::GUI"));
        W::WindowSystem& system = W::WindowSystem::Instance();
        m_backend = dynamic_cast<W::X11::X11Backend*>(system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(system.RegisterWindowClass(W::WindowClass{kX11ScriptInputClass, &X11ScriptInputProcedure}));
        // Events faked on a separate connection reach the back end through the server, as those of
        // a keyboard would.
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        W::WindowCreateInfo info;
        info.className = kX11ScriptInputClass;
        info.style = W::WS_VISIBLE;
        info.x = 40;
        info.y = 40;
        info.width = 60;
        info.height = 60;
        m_window = system.CreateWindow(info);
        ASSERT_TRUE(m_window);
        // X refuses the input focus to a window that is not viewable, so the wait comes before
        // SetFocus.
        WaitViewable(m_backend->NativeWindow(m_window));
        system.SetFocus(m_window);
        g_x11ScriptKeyMessages = 0;
    }

    // The window goes first and its last messages are dispatched while its class is still
    // registered. The test on m_client matters because gtest calls TearDown even when an assertion
    // ended SetUp before the connection was opened.
    void TearDown() override
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.SetCursor(nullptr);
        system.DestroyWindow(m_window);
        W::Message message;
        while (system.Peek(message, W::PeekMode::Remove))
        {
            system.Dispatch(message);
        }
        system.UnregisterWindowClass(kX11ScriptInputClass);
        if (m_client != nullptr)
        {
            XCloseDisplay(m_client);
        }
        ScriptEngineTest::TearDown();
    }

    // Asks the server over the client connection, so the answer does not depend on what the back
    // end believes. A timeout records a failure but lets the caller go on.
    void WaitViewable(::Window xid)
    {
        if (!HalvaneTests::WaitUntil([&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_client, xid, &attributes) && attributes.map_state == IsViewable;
            }))
        {
            ADD_FAILURE() << "window never became viewable";
        }
    }

    // Presses or releases a key on the display and delivers until its key
    // message went through the window; the heartbeat keeps the wait bounded by
    // the watchdog.
    void Key(KeySym keysym, bool down)
    {
        // The target is relative to what was counted before: after one press the count is 1, so
        // the release waits for 2.
        const int wanted = g_x11ScriptKeyMessages + 1;
        // XTest takes key codes, not key symbols, hence the translation. The XSync after it sends
        // the request and waits until the server has handled it.
        XTestFakeKeyEvent(m_client, XKeysymToKeycode(m_client, keysym), down ? True : False, CurrentTime);
        XSync(m_client, False);
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.StartTimer(m_window, kX11ScriptHeartbeat, std::chrono::milliseconds(10));
        W::Message message;
        while (g_x11ScriptKeyMessages < wanted && system.GetNext(message))
        {
            system.TranslateMessage(message);
            system.Dispatch(message);
        }
        system.StopTimer(m_window, kX11ScriptHeartbeat);
    }

    HalvaneTests::CWatchdog m_watchdog;
    W::X11::X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
    W::WindowHandle m_window;
};

TEST_P(GUIInputScriptsOverX11, ScriptsReadTheShiftKeyPressedOnTheDisplay)
{
    EXPECT_FALSE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
    Key(XK_Shift_L, true);
    EXPECT_TRUE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
    // Shift must not be reported as another modifier too.
    EXPECT_FALSE(Check("return Ov::Keyboard::IsCmdKeyDown();"));
    Key(XK_Shift_L, false);
    EXPECT_FALSE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
}

TEST_P(GUIInputScriptsOverX11, ASystemCursorSetByAScriptBecomesCurrent)
{
    ASSERT_TRUE(Check("Ov::Mouse::Cursor@ c = Ov::Mouse::LoadCursor(\"system::hand\");"
                      "Ov::Mouse::SetCursor(c); return c !is null;"));
    // The script reports just whether the cursor loaded. That it became current is checked from
    // outside, against the system cursor with index 1.
    EXPECT_EQ(W::WindowSystem::Instance().GetCursor(), W::GetSystemCursor(1));
}

HALVANE_BOTH_CONVENTIONS(GUIInputScriptsOverX11);

} // namespace
} // namespace OrvexTest
