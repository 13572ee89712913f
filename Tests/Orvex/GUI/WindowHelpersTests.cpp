/*
 * Runs the window helpers and CMessageBox against the process-wide WindowSystem and its headless
 * back end. WindowHelpersTest creates real headless windows, sets screen metrics or feeds in key
 * and pointer input, and compares what the helpers report. The system outlives each test, so
 * TearDown destroys windows, clears metrics and empties the message queue. CMessageBoxTest presets
 * the answer of the back end's message box sink and then reads back the requests it recorded.
 */
#include "Orvex/GUI/WindowHelpers.h"

#include "Orvex/GUI/CMessageBox.h"
#include "Orvex/Graphics/GUI/OpenHandCursor.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Orvex::GUI
{
namespace
{

namespace W = Platform::Windowing;

constexpr const char* kHelperTestClass = "HalvaneHelperTestWindow";

class WindowHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cast gives null for another kind of back end, and the assertion then ends SetUp
        // before a class is registered.
        m_backend = dynamic_cast<W::HeadlessBackend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library chooses the headless back end";
        m_system.RegisterWindowClass(W::WindowClass{kHelperTestClass, &W::WindowSystem::DefaultProcedure});
    }

    void TearDown() override
    {
        // The order matters: windows go while their class is still registered, the queue is
        // emptied once destruction can add nothing more, and the class goes last.
        for (const W::WindowHandle window : m_made)
        {
            m_system.DestroyWindow(window);
        }
        // Metrics are stored in the shared back end and would otherwise change the geometry that
        // later tests see.
        m_backend->ClearSystemMetrics();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
        m_system.UnregisterWindowClass(kHelperTestClass);
    }

    // Creates a window from edges, so Rect{100, 100, 300, 250} becomes 200 by 150 at (100, 100).
    // Only windows without a parent are noted for TearDown; a child goes with its parent.
    W::WindowHandle Make(W::Rect rect, W::WindowHandle parent = {}, std::uint32_t style = 0,
                         W::WindowHandle owner = {})
    {
        W::WindowCreateInfo info;
        info.className = kHelperTestClass;
        info.parent = parent;
        info.owner = owner;
        info.style = style;
        info.x = rect.left;
        info.y = rect.top;
        info.width = rect.Width();
        info.height = rect.Height();
        const W::WindowHandle window = m_system.CreateWindow(info);
        if (!parent)
        {
            m_made.push_back(window);
        }
        return window;
    }

    // Takes and dispatches messages until none are left. Key tests need it between input and
    // check, because IsKeyDown normally reflects only input whose message has been taken.
    void Drain()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::HeadlessBackend* m_backend = nullptr;
    // Holds the parentless windows in order of creation. Some tests also use its address as an
    // arbitrary non-null pointer.
    std::vector<W::WindowHandle> m_made;
};

TEST_F(WindowHelpersTest, OpacityAtFullRemovesTheLayeredStyleAndJustBelowKeepsIt)
{
    const W::WindowHandle window = Make(W::Rect{0, 0, 10, 10});
    // 0.999 * 255 is 254.7, cut to 254. Rounding would give 255, a fully opaque window that still
    // carries the layered style.
    SetWindowOpacity(window, 0.999f);
    EXPECT_FALSE(IsOpaqueNative(window));
    EXPECT_EQ(m_system.GetLayeredAlpha(window), 254);
    SetWindowOpacity(window, 1.0f);
    EXPECT_TRUE(IsOpaqueNative(window));
}

TEST_F(WindowHelpersTest, ClampToVirtualScreenMovesRectanglesInside)
{
    // The screen spans -100 to 900 across and 0 to 800 down. A right edge at 810 + 100 = 910 is 10
    // too far, so x becomes 800; a bottom edge at 790 + 20 = 810 moves y to 780.
    m_backend->SetSystemMetric(W::SM_XVIRTUALSCREEN, -100);
    m_backend->SetSystemMetric(W::SM_CXVIRTUALSCREEN, 1000);
    m_backend->SetSystemMetric(W::SM_CYVIRTUALSCREEN, 800);
    struct Case
    {
        C2DRectangle rectangle;
        C2DPoint expected;
    };
    const Case cases[] = {
        {C2DRectangle(50, 50, 2000, 10), C2DPoint(-100, 50)}, // wider than the screen: its left edge
        {C2DRectangle(810, 0, 100, 10), C2DPoint(800, 0)},    // overhangs by 10: 10 to the left
        {C2DRectangle(-300, -5, 10, 10), C2DPoint(-100, 0)},
        {C2DRectangle(0, 790, 10, 20), C2DPoint(0, 780)},
        {C2DRectangle(5, 6, 10, 10), C2DPoint(5, 6)},
    };
    for (const Case& c : cases)
    {
        const C2DPoint at = ClampToVirtualScreen(c.rectangle);
        EXPECT_EQ(at.x, c.expected.x) << c.rectangle.x;
        EXPECT_EQ(at.y, c.expected.y) << c.rectangle.x;
    }
}

TEST_F(WindowHelpersTest, CenterWindowUsesTheOwnerOrThePrimaryScreenThenClamps)
{
    m_backend->SetSystemMetric(W::SM_CXSCREEN, 800);
    m_backend->SetSystemMetric(W::SM_CYSCREEN, 600);
    const W::WindowHandle lone = Make(W::Rect{0, 0, 201, 100});
    CenterWindow(lone);
    // The odd width leaves 599 to share, and integer division gives 299.
    EXPECT_EQ(GetWindowPosition(lone).x, (800 - 201) / 2);
    EXPECT_EQ(GetWindowPosition(lone).y, 250);

    // The owner is 100 by 100 at (1800, 100), close enough to the right edge that centring a 300
    // wide window on it has to be clamped.
    const W::WindowHandle owner = Make(W::Rect{1800, 100, 1900, 200});
    const W::WindowHandle owned = Make(W::Rect{0, 0, 300, 50}, {}, 0, owner);
    CenterWindow(owned);
    // (1800 + (100 - 300) / 2) = 1700 would overhang the 1920 wide virtual screen.
    EXPECT_EQ(GetWindowPosition(owned).x, 1920 - 300);
    // Vertically nothing is clamped: 100 + (100 - 50) / 2 = 125.
    EXPECT_EQ(GetWindowPosition(owned).y, 125);
}

TEST_F(WindowHelpersTest, GeometryOfChildAndTopLevelWindows)
{
    const W::WindowHandle top = Make(W::Rect{100, 100, 300, 250}, {}, W::WS_BORDER);
    const W::WindowHandle child = Make(W::Rect{10, 20, 60, 50}, top);
    EXPECT_TRUE(IsChildWindow(child));
    EXPECT_FALSE(IsChildWindow(top));
    EXPECT_EQ(GetParentHandle(child), top);
    EXPECT_EQ(GetParentHandle(top), W::WindowHandle());
    EXPECT_EQ(GetTopLevelHandle(child), top);
    EXPECT_EQ(GetWindowSize(child).width, 50);
    // The border takes one pixel from each side, so 200 outside leaves 198 inside.
    EXPECT_EQ(GetWindowSize(top).width, 198) << "a top-level window's client size";
    EXPECT_EQ(GetPositionInParent(child).x, 10);
    // Screen position of the child: 100 for the parent, 1 for its border and 10 within the client
    // area.
    EXPECT_EQ(GetWindowPosition(child).x, 111);

    // For a top-level window the size given is the client size, so the outer height comes to 80 +
    // 2 = 82.
    SetNativeSize(top, C2DSize(100, 80));
    EXPECT_EQ(GetClientSize(top).width, 100);
    EXPECT_EQ(GetWindowOuterSize(top).height, 82);
    MoveChildBy(child, C2DPoint(5, -5));
    EXPECT_EQ(GetPositionInParent(child).x, 15);
    EXPECT_EQ(GetPositionInParent(child).y, 15);
    MoveTopLevelBy(child, C2DPoint(0, 0));
    MoveChildTo(top, C2DPoint(0, 0)); // only for children
    EXPECT_EQ(GetWindowPosition(top).x, 100);
    MoveTopLevelTo(top, C2DPoint(7, 8));
    EXPECT_EQ(GetWindowPosition(top).x, 7);
    // The new window position 7, the border of 1 and the child's x of 15 after MoveChildBy.
    EXPECT_EQ(ClientToScreenPoint(child, C2DPoint(0, 0)).x, 7 + 1 + 15);
    EXPECT_TRUE(HasWindowStyle(top, W::WS_BORDER));
    SetStyleBits(top, W::WS_TABSTOP, true);
    EXPECT_TRUE(HasTabStopStyle(top));
    SetStyleBits(top, W::WS_TABSTOP, false);
    EXPECT_FALSE(HasTabStopStyle(top));
}

TEST_F(WindowHelpersTest, ZOrderHelpers)
{
    const W::WindowHandle top = Make(W::Rect{0, 0, 100, 100});
    const W::WindowHandle a = Make(W::Rect{0, 0, 10, 10}, top);
    const W::WindowHandle b = Make(W::Rect{0, 0, 10, 10}, top);
    const W::WindowHandle c = Make(W::Rect{0, 0, 10, 10}, top);
    BringToTop(c);
    // GW_CHILD returns the frontmost child and GW_HWNDNEXT the one just behind a given window, so
    // together they reveal the order.
    EXPECT_EQ(m_system.GetWindow(top, W::GW_CHILD), c);
    PlaceAbove(b, a); // c, b, a
    EXPECT_EQ(m_system.GetWindow(b, W::GW_HWNDNEXT), a);
    // The order is now b, a, c, front to back.
    SendToBottom(c);
    EXPECT_EQ(m_system.GetWindow(top, W::GW_CHILD), b);
    // Puts c directly behind b, giving b, c, a.
    PlaceAfter(c, b);
    EXPECT_EQ(m_system.GetWindow(b, W::GW_HWNDNEXT), c);
    const W::WindowHandle other = Make(W::Rect{0, 0, 10, 10});
    MakeTopMost(other);
    EXPECT_NE(m_system.GetExStyle(other) & W::WS_EX_TOPMOST, 0u);
    SetOwnerHandle(top, other);
    EXPECT_EQ(m_system.GetOwner(top), other);
}

TEST_F(WindowHelpersTest, PropertiesNameTheModuleAndReadNullForNonWindows)
{
    const std::string& name = WidgetPropertyName();
    EXPECT_NE(name.find("::_CWidgetBase::Ptr_"), std::string::npos);
    EXPECT_NE(name.find("0x"), std::string::npos) << name;
    // The two names must differ, since a handle can be asked for a widget and for a window
    // separately; below, a handle with only the widget property gives no window.
    EXPECT_NE(WindowPropertyName(), name);
    const W::WindowHandle window = Make(W::Rect{0, 0, 10, 10});
    // Only the address is stored and compared in this test, so the object behind it need not be a
    // widget.
    auto* marker = reinterpret_cast<CWidgetBase*>(&m_made);
    SetWidgetProperty(window, marker);
    EXPECT_EQ(GetWidgetFromHandle(window), marker);
    EXPECT_TRUE(IsFrameworkWindow(window));
    EXPECT_EQ(GetWindowFromHandle(window), nullptr);
    SetWidgetProperty(window, nullptr);
    EXPECT_FALSE(IsFrameworkWindow(window));
    // A handle that belongs to no window reads as null.
    EXPECT_EQ(GetWidgetFromHandle(W::WindowHandle::FromValue(0xABCDEF)), nullptr);
    EXPECT_FALSE(HasNullWindowMark(window));
}

TEST_F(WindowHelpersTest, KeysAreReadAsOfTheMessageAndAltLiveOnlyWhenSwitched)
{
    const W::WindowHandle window = Make(W::Rect{0, 0, 10, 10}, {}, W::WS_VISIBLE);
    // Key messages go to the window with the focus, so it is set before any input.
    m_system.SetFocus(window);
    W::KeyInput shift;
    shift.key = W::VK_SHIFT;
    m_system.InputKey(shift);
    W::KeyInput alt;
    alt.key = W::VK_MENU;
    m_system.InputKey(alt);
    EXPECT_FALSE(IsKeyDown(1)) << "not taken yet";
    // With the switch on, index 0 reads the live state and sees Alt down while its message is
    // still queued. Switched off, it reads up again until Drain takes the message.
    SetAltReadsLiveKeyState(true);
    EXPECT_TRUE(IsKeyDown(0));
    SetAltReadsLiveKeyState(false);
    EXPECT_FALSE(IsKeyDown(0));
    Drain();
    EXPECT_TRUE(IsKeyDown(0));
    EXPECT_TRUE(IsKeyDown(1));
    EXPECT_FALSE(IsKeyDown(2)) << "Cmd is never down";
    EXPECT_FALSE(IsKeyDown(3));
    EXPECT_FALSE(IsKeyDown(-1));
    // The releases also count only once drained. They return the shared key state to up, so no
    // later test starts with Shift or Alt held.
    shift.down = false;
    alt.down = false;
    m_system.InputKey(shift);
    m_system.InputKey(alt);
    Drain();
    EXPECT_FALSE(IsKeyDown(1));
}

TEST_F(WindowHelpersTest, MouseButtonZeroIsTheRightPhysicalButtonWhenSwapped)
{
    Make(W::Rect{0, 0, 10, 10}, {}, W::WS_VISIBLE);
    m_system.InputPointerButton(W::Point{1, 1}, W::PointerButton::Right, true, 0);
    EXPECT_FALSE(IsMouseButtonDown(0));
    EXPECT_TRUE(IsMouseButtonDown(1));
    // The physical right button is still held; swapping only moves it from index 1 to index 0.
    m_backend->SetSystemMetric(W::SM_SWAPBUTTON, 1);
    EXPECT_TRUE(IsMouseButtonDown(0));
    EXPECT_FALSE(IsMouseButtonDown(5));
    // Released so that the shared system does not keep the button down after this test.
    m_system.InputPointerButton(W::Point{1, 1}, W::PointerButton::Right, false, 0);
    EXPECT_EQ(GetMousePosition().x, 1);
}

TEST_F(WindowHelpersTest, SystemColours)
{
    EXPECT_EQ(GetSystemColor(0), 0x000000u);
    EXPECT_EQ(GetSystemColor(2), 0xFFFFFFu);
    EXPECT_EQ(GetSystemColor(5), 0x000000u);
}

TEST_F(WindowHelpersTest, CursorsSystemBuiltInAndFromFiles)
{
    EXPECT_EQ(GetSystemCursor(1), W::GetSystemCursor(1));
    // Index 13 is an open hand cursor built on first use. A second call returns the same pointer,
    // so callers do not own it.
    const NativeCursor openHand = GetSystemCursor(13);
    ASSERT_NE(openHand, nullptr);
    EXPECT_EQ(GetSystemCursor(13), openHand) << "made once";
    EXPECT_EQ(openHand->hotSpotX, 15);
    EXPECT_EQ(GetSystemCursor(14), nullptr);

    EXPECT_EQ(LoadCursorFile(nullptr), nullptr);
    EXPECT_EQ(LoadCursorFile("/nonexistent/cursor.cur"), nullptr);
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // creates.
    char path[] = "/tmp/halvane_cursor_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> file = BuildOpenHandCursorFile();
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    const NativeCursor loaded = LoadCursorFile(path);
    // Removed before the assertion, so a failed load leaves no file behind.
    std::remove(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width, 32);

    SetCurrentCursor(loaded);
    EXPECT_EQ(GetCurrentCursor(), loaded);
    // The current cursor is cleared before the loaded one is destroyed, so the system is not left
    // pointing at a dead cursor.
    SetCurrentCursor(nullptr);
    W::DestroyCursor(loaded);
}

TEST_F(WindowHelpersTest, HitTestAndFocusHelpers)
{
    const W::WindowHandle window = Make(W::Rect{0, 0, 10, 10}, {}, W::WS_VISIBLE);
    EXPECT_TRUE(HitTestNative(window, C2DPoint(5, 5)));
    // A null handle gives false here, as it does for HasFocus below.
    EXPECT_FALSE(HitTestNative(W::WindowHandle(), C2DPoint(5, 5)));
    EXPECT_FALSE(HasFocus(window));
    m_system.SetFocus(window);
    EXPECT_TRUE(HasFocus(window));
    EXPECT_FALSE(HasFocus(W::WindowHandle()));
    EXPECT_EQ(GetActiveTopWindow(), window);
    SetWindowText(window, "Título");
    EXPECT_EQ(GetWindowText(window), "Título");
    // Nothing is compared here; the call with a null handle only has to return.
    SetWindowText(W::WindowHandle(), "x");
    EXPECT_EQ(GetCaptureWindow(), W::WindowHandle());
    EXPECT_FALSE(IsMessageWindow(window));
    EXPECT_EQ(SetThreadDpiAwareness(&m_made), nullptr);
    m_system.SetFocus({});
}

// Borrows the back end's message box sink, which records requests and returns a preset answer, so
// Show needs no user. The sink is shared, so its record is cleared before and after each test and
// the answer is put back to 0.
class CMessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sink = dynamic_cast<W::HeadlessMessageBoxSink*>(&W::WindowSystem::Instance().Backend()->MessageBoxes());
        ASSERT_NE(m_sink, nullptr);
        m_sink->Clear();
    }
    void TearDown() override
    {
        m_sink->SetAnswer(0);
        m_sink->Clear();
    }
    W::HeadlessMessageBoxSink* m_sink = nullptr;
};

TEST_F(CMessageBoxTest, CaptionsBecomeOneLineButtonsAndAnswersAreIndicesOrMinusOne)
{
    CMessageBox::Descriptor descriptor;
    descriptor.text = "Save?";
    descriptor.title = "Halvane";
    // The line break must come out as a space, as the recorded caption "Save now" shows.
    descriptor.captions[0] = "Save\nnow";
    descriptor.captions[1] = "Discard";
    descriptor.buttonCount = 2;
    descriptor.autoCloseSeconds = 5;
    descriptor.icon = CMessageBox::kWarning;
    m_sink->SetAnswer(1);
    EXPECT_EQ(CMessageBox::Show(descriptor), 1);
    const auto shown = m_sink->Shown();
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Save now", "Discard"}));
    EXPECT_EQ(shown[0].autoCloseSeconds, 5);
    EXPECT_EQ(shown[0].icon, W::MessageBoxIcon::Warning);

    m_sink->SetAnswer(-1); // closed with the title bar's close button
    EXPECT_EQ(CMessageBox::Show(descriptor), -1);

    // Nine exceeds the four captions a request can show, so the count is cut to four and 3 is the
    // highest answer index. The request is the third recorded, hence back() instead of an index.
    descriptor.buttonCount = 9;
    m_sink->SetAnswer(3);
    EXPECT_EQ(CMessageBox::Show(descriptor), 3);
    EXPECT_EQ(m_sink->Shown().back().buttons.size(), 4u) << "four captions at most";
}

} // namespace
} // namespace Orvex::GUI
