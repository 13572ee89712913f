/*
 * Checks when a tooltip shows, hides, resizes and repaints, by relaying mouse messages to it as a
 * host window would. The fixture makes a host button and a hidden tip; a test registers the host
 * with AddTool, starts the delay with Relay, and runs the message loop in WaitVisible until the
 * tip's state changes. Relay and WaitVisible both work on m_tip, so a test that wants another tip
 * must put it there. Hiding by a message is expected before Send returns, while the initial delay
 * and auto-pop need the loop.
 */
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/ControlsTestSupport.h"

#include <cstddef>

namespace Platform::Windowing::Controls::Testing
{
namespace
{

// Adding up the fields before each one: two 4-byte fields put hwnd at 8, two 8-byte values lead to
// rect at 24, and its 16 bytes plus one pointer put lpszText at 48.
static_assert(offsetof(TOOLINFOW, hwnd) == 8 && offsetof(TOOLINFOW, uId) == 16 && offsetof(TOOLINFOW, rect) == 24 &&
                  offsetof(TOOLINFOW, lpszText) == 48 && offsetof(TOOLINFOW, lParam) == 56,
              "TOOLINFOW's fields keep their 64-bit offsets");

using Windowing::Testing::PumpUntil;
using Windowing::Testing::Watchdog;

class TooltipControl : public ControlsTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as the controls made below need its parent window.
        ControlsTest::SetUp();
        // Short delays; every wait below is bounded by the event itself.
        SetTooltipDelays(TooltipDelays{std::chrono::milliseconds(5), std::chrono::milliseconds(60000)});
        m_host = MakeControl(kButtonClass, Rect{20, 20, 120, 44}, WS_VISIBLE, "Host");
        m_tip = MakeTip(0);
    }

    void TearDown() override
    {
        // The tip is a popup owned by the parent, not a child control, and is destroyed before the
        // base takes down the rest.
        m_system.DestroyWindow(m_tip);
        ControlsTest::TearDown();
    }

    // Leaves out WS_VISIBLE, so the tip starts hidden. TTS_ALWAYSTIP lets it show even when its
    // owner is not the active window.
    WindowHandle MakeTip(std::uint32_t style)
    {
        WindowCreateInfo info;
        info.className = kTooltipClass;
        info.style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | style;
        info.exStyle = WS_EX_TOPMOST;
        info.owner = m_parent;
        return m_system.CreateWindow(info);
    }

    bool AddTool(WindowHandle tip, WindowHandle host, const std::u16string& text)
    {
        TOOLINFOW info;
        // TTF_IDISHWND makes uId a window handle instead of a plain number, so the tool covers the
        // whole host window.
        info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
        info.hwnd = m_parent;
        info.uId = static_cast<std::uintptr_t>(host.Value());
        info.lpszText = text.c_str();
        return m_system.Send(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LParam>(&info)) != 0;
    }

    void Relay(MessageId id, WindowHandle over = {})
    {
        // An empty handle means the host. The message is a local, which is enough because Send
        // finishes before it goes out of scope.
        Message message{over ? over : m_host, id, 0, PointToParam(Point{5, 5})};
        m_system.Send(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LParam>(&message));
    }

    // Runs the loop until the tip shows or hides: the control's timers wake
    // it, and the watchdog bounds the wait.
    bool WaitVisible(bool visible)
    {
        Watchdog watchdog(std::chrono::seconds(60));
        PumpUntil([&] { return m_system.IsWindowVisible(m_tip) == visible; });
        // Reads the state again, so the result rests on the window itself and not on why the loop
        // ended.
        return m_system.IsWindowVisible(m_tip) == visible;
    }
    bool WaitShown() { return WaitVisible(true); }

    WindowHandle m_host;
    WindowHandle m_tip;
};

TEST_F(TooltipControl, ARelayedMoveShowsTheTipAfterTheDelayWithoutActivatingIt)
{
    ASSERT_TRUE(AddTool(m_tip, m_host, u"Some help"));
    EXPECT_FALSE(AddTool(m_tip, m_host, u"again")) << "one tool per window";
    EXPECT_EQ(m_system.Send(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The host covers 20 to 120 by 20 to 44 in the parent, so (30, 30) puts the pointer over it.
    m_system.InputPointerMove(Point{kParentOrigin.x + 30, kParentOrigin.y + 30}, 100);
    Pump();
    Relay(WM_MOUSEMOVE);
    // No loop has run since the relay, so the delay timer has had no chance to fire.
    EXPECT_FALSE(m_system.IsWindowVisible(m_tip)) << "not before the initial delay";
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(m_system.GetActiveWindow(), m_parent) << "the tip never takes the activation";
    EXPECT_NE(m_system.GetExStyle(m_tip) & WS_EX_TOPMOST, 0u);
    Rect rect;
    m_system.GetWindowRect(m_tip, rect);
    EXPECT_GT(rect.Width(), 20);

    Relay(WM_LBUTTONDOWN);
    EXPECT_FALSE(m_system.IsWindowVisible(m_tip)) << "a press ends it";
}

TEST_F(TooltipControl, ATextChangedWhileShownShowsAtOnce)
{
    ASSERT_TRUE(AddTool(m_tip, m_host, u"short"));
    Relay(WM_MOUSEMOVE);
    ASSERT_TRUE(WaitShown());
    Rect before;
    m_system.GetWindowRect(m_tip, before);
    const std::u16string longer = u"a much longer text than before";
    TOOLINFOW info;
    // hwnd and uId together name the tool and must be the pair AddTool registered.
    info.hwnd = m_parent;
    info.uId = static_cast<std::uintptr_t>(m_host.Value());
    info.lpszText = longer.c_str();
    m_system.Send(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LParam>(&info));
    // Measured without pumping: the new size has to be in place when the update message returns.
    Rect after;
    m_system.GetWindowRect(m_tip, after);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_TRUE(m_system.IsWindowVisible(m_tip));
}

TEST_F(TooltipControl, MaximumWidthWrapsTheText)
{
    ASSERT_TRUE(AddTool(m_tip, m_host, u"one two three four five six seven"));
    // The message answers the previous limit, and -1 means there was none.
    EXPECT_EQ(m_system.Send(m_tip, TTM_SETMAXTIPWIDTH, 0, 60), -1);
    EXPECT_EQ(m_system.Send(m_tip, TTM_GETMAXTIPWIDTH, 0, 0), 60);
    Relay(WM_MOUSEMOVE);
    ASSERT_TRUE(WaitShown());
    Rect rect;
    m_system.GetWindowRect(m_tip, rect);
    // The limit applies to the text; the window around it may be up to 12 pixels wider, so 72 in
    // all.
    EXPECT_LE(rect.Width(), 60 + 12);
    EXPECT_GT(rect.Height(), 40) << "several lines";
}

TEST_F(TooltipControl, DeactivationLeavingAndAutoPopHideIt)
{
    ASSERT_TRUE(AddTool(m_tip, m_host, u"help"));
    struct Case
    {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases{
        {"TTM_ACTIVATE false", [&] { m_system.Send(m_tip, TTM_ACTIVATE, 0, 0); }},
        {"leave", [&] { Relay(WM_MOUSELEAVE); }},
        {"move off the tool", [&] { Relay(WM_MOUSEMOVE, m_parent); }},
    };
    for (const Case& c : cases)
    {
        // Needed after the first case, which leaves the control switched off.
        m_system.Send(m_tip, TTM_ACTIVATE, 1, 0);
        Relay(WM_MOUSEMOVE);
        ASSERT_TRUE(WaitShown()) << c.name;
        c.end();
        EXPECT_FALSE(m_system.IsWindowVisible(m_tip)) << c.name;
    }
    m_system.Send(m_tip, TTM_ACTIVATE, 0, 0);
    Relay(WM_MOUSEMOVE);
    m_system.Send(m_tip, TTM_ACTIVATE, 1, 0);
    EXPECT_FALSE(m_system.IsWindowVisible(m_tip)) << "moves relayed while inactive start nothing";

    // Set only now, because a 5 ms auto-pop could hide the tip by itself during the cases above.
    SetTooltipDelays(TooltipDelays{std::chrono::milliseconds(1), std::chrono::milliseconds(5)});
    Relay(WM_MOUSEMOVE);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(WaitVisible(false)) << "auto-pop";
}

TEST_F(TooltipControl, BalloonStyleDrawsARoundedBody)
{
    // Takes the place of the fixture's tip, so the helpers act on the balloon and TearDown
    // destroys it.
    const WindowHandle balloon = MakeTip(TTS_BALLOON);
    m_system.DestroyWindow(m_tip);
    m_tip = balloon;
    ASSERT_TRUE(AddTool(m_tip, m_host, u"balloon"));
    Relay(WM_MOUSEMOVE);
    ASSERT_TRUE(WaitShown());
    // Lets the tip paint before its pixels are captured.
    Pump();
    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_tip, image));
    EXPECT_EQ(image.At(0, 0) & 0xFFFFFFu, 0xFFFFFFu) << "outside the balloon";
    // The mask drops the alpha byte. Close to the right edge at mid-height the body reaches almost
    // the full width, whereas the corner at (0, 0) is cut away by the rounding.
    EXPECT_EQ(image.At(image.width - 3, image.height / 2 + 2) & 0xFFFFFFu, 0xFFFFE1u) << "inside: the tip colour";
}

TEST_F(TooltipControl, KeepsItsOwnFont)
{
    EXPECT_EQ(reinterpret_cast<Raster::FontHandle>(m_system.Send(m_tip, WM_GETFONT, 0, 0)),
              Raster::GetDefaultGuiFont());
    Raster::LogFont description;
    description.height = -14;
    Raster::FontHandle font = Raster::CreateFontIndirect(description);
    m_system.Send(m_tip, WM_SETFONT, reinterpret_cast<WParam>(font), 0);
    EXPECT_EQ(reinterpret_cast<Raster::FontHandle>(m_system.Send(m_tip, WM_GETFONT, 0, 0)), font);
    // The window goes before the font it uses, and the cleared handle keeps TearDown from naming a
    // destroyed window.
    m_system.DestroyWindow(m_tip);
    m_tip = {};
    Raster::DeleteObject(font);
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
