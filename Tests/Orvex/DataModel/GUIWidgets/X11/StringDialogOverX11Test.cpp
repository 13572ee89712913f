#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"

#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/TestSync.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>

// The string fine-edit dialog on the X11 back end with real keys (XTest) on
// the Xvfb display: typed text and Return as the headless tests inject them.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::DataModel::GUIWidgets::CGUISysStringFineEditDialog;
using Orvex::DataModel::Objects::CCaptureString;

constexpr const char* kHostClass = "HalvaneStringDialogOverX11Host";
constexpr W::WParam kHeartbeat = 0x5C2E;

// What the shared input helper does not do: Return, and the X focus given
// back to the window under the pointer.
class CXKeys
{
public:
    CXKeys() : m_display(XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display())) {}
    ~CXKeys()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CXKeys(const CXKeys&) = delete;
    CXKeys& operator=(const CXKeys&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    void PressReturn()
    {
        const KeyCode code = XKeysymToKeycode(m_display, XK_Return);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    // An earlier test's window may have held the X focus and taken it along
    // when it went (the focus then rests on the root window, and keys reach
    // nobody). A window created hidden cannot take the X focus either, so
    // the dialog's box gets its keys the way a pointer-focus desktop gives
    // them.
    void FocusFollowsPointer()
    {
        XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }

private:
    ::Display* m_display;
};

class StringDialogOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        ASSERT_TRUE(m_keys.IsOpen());
        m_system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kHostClass;
        info.style = W::WS_VISIBLE;
        info.x = 100;
        info.y = 100;
        info.width = 300;
        info.height = 200;
        m_host = m_system.CreateWindow(info);
        ASSERT_TRUE(m_host);
        ASSERT_TRUE(m_input.WaitViewable(m_host));
        // Keeps the loop turning while the test waits for X events.
        m_system.StartTimer(m_host, kHeartbeat, std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        m_system.SetFocus({});
        if (m_system.IsWindow(m_host))
        {
            m_system.StopTimer(m_host, kHeartbeat);
            m_system.DestroyWindow(m_host);
        }
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_system.UnregisterWindowClass(kHostClass);
    }
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        W::Message message;
        while (!done() && std::chrono::steady_clock::now() < end && m_system.GetNext(message))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
        return done();
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    CXKeys m_keys;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_host;
};

TEST_F(StringDialogOnX11, TypedTextAndReturnWriteTheStringAndClose)
{
    CCaptureString string("old");
    string.GetEditableInfo().SetName("Preset name");
    CGUISysStringFineEditDialog dialog(&string);
    dialog.Show(false);
    ASSERT_TRUE(dialog.Create(m_host));
    dialog.SetPosition(C2DPoint(150, 150));
    dialog.SetTopMost();
    dialog.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return m_system.IsWindowVisible(dialog.GetNativeHandle()); }));
    ASSERT_TRUE(m_input.WaitViewable(dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(dialog.GetEditBox().GetNativeHandle()));
    EXPECT_TRUE(dialog.GetEditBox().HasFocus());
    EXPECT_STREQ(dialog.GetTitle(), "Preset name");
    // The keys go to the window under the pointer: a click right of the
    // text puts it on the box and the caret at the end (the click reaches
    // the box before the keys do).
    m_keys.FocusFollowsPointer();
    W::Rect box;
    ASSERT_TRUE(m_system.GetWindowRect(dialog.GetEditBox().GetNativeHandle(), box));
    m_input.Click(box.right - 5, box.top + box.Height() / 2);

    m_input.Type("new");
    ASSERT_TRUE(PumpUntil([&] { return std::string(string.GetValue()) == "oldnew"; })) << string.GetValue();
    m_keys.PressReturn();
    EXPECT_TRUE(PumpUntil([&] { return !dialog.HasNativeHandle(); })) << "Return closes the dialog";
    EXPECT_STREQ(string.GetValue(), "oldnew");
    EXPECT_FALSE(string.IsCaptured());
}

} // namespace
} // namespace OrvexTest
