/*
 * Checks window scroll bars through what a window can observe: its client size, the stored scroll
 * state, and the WM_VSCROLL and WM_HSCROLL messages that pointer input causes. The tests place
 * probe windows at a fixed screen rectangle, feed pointer moves and buttons with explicit time
 * stamps, pump the queue, and then read the probe's log from a mark taken before the input. The
 * probes do not move the bars in answer to scroll messages, so a position stays put until a test
 * sets it. The hold-to-repeat test runs on real timers and is bounded by a deadline.
 */
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <chrono>

namespace Platform::Windowing::Testing
{
namespace
{

constexpr Rect kScrolledRect{100, 100, 300, 200}; // 200 x 100, screen coordinates

// Adds to the base fixture the windows with bars, which it records and destroys itself, and
// helpers to pump messages and decode scroll messages.
class ScrollBars : public WindowingTest
{
protected:
    // The order matters: capture is released and the pointer moved far off the windows first, then
    // the messages this causes are dispatched while the windows still exist. Only then are the
    // windows destroyed and the base fixture torn down.
    void TearDown() override
    {
        m_system.ReleaseCapture();
        m_system.InputPointerMove(Point{-5000, -5000}, 0);
        Pump();
        for (const WindowHandle window : m_own)
            m_system.DestroyWindow(window);
        WindowingTest::TearDown();
    }

    // Makes a visible top-level window at kScrolledRect and records it for TearDown. Windows made
    // by one test therefore lie on top of each other.
    WindowHandle MakeScrolled(Probe& probe, std::uint32_t style)
    {
        const WindowHandle window = MakeWindowAt(kProbeClass, &probe, kScrolledRect, {}, WS_VISIBLE | style);
        m_own.push_back(window);
        return window;
    }

    // A window with a vertical bar over positions 0 to `max`, `page` a view.
    WindowHandle MakeVerticallyScrolled(Probe& probe, std::int32_t max, std::uint32_t page)
    {
        const WindowHandle window = MakeScrolled(probe, WS_VSCROLL);
        ScrollInfo info;
        info.mask = SIF_ALL;
        info.max = max;
        info.page = page;
        m_system.SetScrollInfo(window, SB_VERT, info, true);
        return window;
    }

    // Dispatches what is ready now and returns when Peek finds nothing more. Unlike a GetNext loop
    // it does not wait for messages to come.
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
            m_system.Dispatch(message);
    }

    // Dispatches until `done` holds or a deadline passes; a heartbeat timer
    // on `window` keeps GetNext from waiting past it. Answers `done()`.
    template <typename Done>
    bool PumpUntilOrDeadline(WindowHandle window, Done done)
    {
        constexpr WParam kHeartbeat = 0x4EA7;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        m_system.StartTimer(window, kHeartbeat, std::chrono::milliseconds(20));
        Message message;
        // `done` is tested first, so a condition that already holds dispatches nothing. The loop
        // also ends if GetNext returns false for a quit message.
        while (!done() && std::chrono::steady_clock::now() < deadline && m_system.GetNext(message))
            m_system.Dispatch(message);
        // The timer has to go before returning: callers check through NextDueTime that no timer is
        // left, and this one would count.
        m_system.StopTimer(window, kHeartbeat);
        // Asked again so that a condition met by the last dispatch counts even when the deadline
        // has passed.
        return done();
    }

    // The WM_HSCROLL and WM_VSCROLL messages since `mark`: message, code, position.
    static std::vector<std::tuple<MessageId, unsigned, int>> Scrolls(const Probe& probe, std::size_t mark)
    {
        std::vector<std::tuple<MessageId, unsigned, int>> scrolls;
        const std::vector<Received> log = probe.Log();
        for (std::size_t i = mark; i < log.size(); ++i)
        {
            // The low 16 bits of wParam hold the scroll code and the high 16 bits the position,
            // read as signed. A high word of 0x0032 gives 50 and 0xFFFF gives -1.
            if (log[i].id == WM_VSCROLL || log[i].id == WM_HSCROLL)
                scrolls.emplace_back(log[i].id, static_cast<unsigned>(log[i].wParam & 0xFFFF),
                                     static_cast<int>(static_cast<std::int16_t>((log[i].wParam >> 16) & 0xFFFF)));
        }
        return scrolls;
    }

    // Windows made by MakeScrolled, destroyed in TearDown.
    std::vector<WindowHandle> m_own;
};

TEST_F(ScrollBars, BarsTakeTheirWidthFromTheClientArea)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t width;
        std::int32_t height;
    };
    Probe& probe = NewProbe();
    // A bar is 17 pixels thick: a vertical one leaves 200 - 17 = 183 of the width, a horizontal
    // one 100 - 17 = 83 of the height, and with both styles each side loses its share.
    for (const Case& c : {Case{0, 200, 100}, Case{WS_VSCROLL, 183, 100}, Case{WS_HSCROLL, 200, 83},
                          Case{WS_VSCROLL | WS_HSCROLL, 183, 83}})
    {
        const WindowHandle window = MakeScrolled(probe, c.style);
        Rect client;
        ASSERT_TRUE(m_system.GetClientRect(window, client));
        EXPECT_EQ(client.Width(), c.width) << std::hex << c.style;
        EXPECT_EQ(client.Height(), c.height) << std::hex << c.style;
    }
}

TEST_F(ScrollBars, ChangingTheStyleResizesTheClientAreaAtOnce)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeScrolled(probe, 0);
    // Taken after creation, so that sizes reported while the window was made are not counted.
    const std::size_t mark = probe.Log().size();
    m_system.SetStyle(window, m_system.GetStyle(window) | WS_VSCROLL);
    m_system.SetStyle(window, m_system.GetStyle(window) & ~WS_VSCROLL);
    std::vector<Point> sizes;
    const std::vector<Received> log = probe.Log();
    for (std::size_t i = mark; i < log.size(); ++i)
    {
        if (log[i].id == WM_SIZE)
            sizes.push_back(PointFromParam(log[i].lParam));
    }
    // Nothing was pumped since the style changes, so both WM_SIZE messages must have reached the
    // procedure from within SetStyle: 183 wide with the bar, 200 again without it.
    EXPECT_EQ(sizes, (std::vector<Point>{{183, 100}, {200, 100}}));
}

TEST_F(ScrollBars, TheStateIsClampedToTheRangeAndPage)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeScrolled(probe, WS_VSCROLL);
    struct Case
    {
        const char* name;
        std::int32_t min;
        std::int32_t max;
        std::uint32_t page;
        std::int32_t pos;
        std::uint32_t expectedPage;
        std::int32_t expectedPos;
    };
    // The page is capped at max - min + 1, so 500 over 0 to 99 becomes 100. The position is capped
    // at the last full page, 800 - 200 + 1 = 601, or at max when there is no page. A max below min
    // collapses the range to min, which leaves 20 as the only position.
    const std::vector<Case> cases{
        {"inside", 0, 800, 200, 300, 200, 300},
        {"past the last page", 0, 800, 200, 700, 200, 601},
        {"below the minimum", 10, 800, 200, -5, 200, 10},
        {"page larger than the range", 0, 99, 500, 50, 100, 0},
        {"no page", 0, 99, 0, 500, 0, 99},
        {"max below min", 20, 10, 0, 0, 0, 20},
    };
    for (const Case& c : cases)
    {
        ScrollInfo info;
        info.mask = SIF_ALL;
        info.min = c.min;
        info.max = c.max;
        info.page = c.page;
        info.pos = c.pos;
        // The call answers with the position after clamping, not the one asked for.
        EXPECT_EQ(m_system.SetScrollInfo(window, SB_VERT, info, true), c.expectedPos) << c.name;
        ScrollInfo read;
        read.mask = SIF_ALL;
        ASSERT_TRUE(m_system.GetScrollInfo(window, SB_VERT, read)) << c.name;
        EXPECT_EQ(read.page, c.expectedPage) << c.name;
        EXPECT_EQ(read.pos, c.expectedPos) << c.name;
        // With no drag under way, the track position equals the position.
        EXPECT_EQ(read.trackPos, c.expectedPos) << c.name;
    }
    ScrollInfo positionOnly;
    positionOnly.mask = SIF_POS;
    positionOnly.pos = 40;
    positionOnly.min = 1000; // ignored: not in the mask
    // The last case above left the range collapsed at 20, so 40 is clamped to 20. Had the
    // masked-out min been applied, the answer would not be 20.
    EXPECT_EQ(m_system.SetScrollInfo(window, SB_VERT, positionOnly, false), 20);
    ScrollInfo none;
    EXPECT_FALSE(m_system.GetScrollInfo(window, SB_VERT, none)) << "an empty mask";
    // `positionOnly` has a valid mask, so the bar number is the reason for the failure.
    EXPECT_FALSE(m_system.GetScrollInfo(window, 5, positionOnly)) << "no such bar";
    EXPECT_EQ(m_system.SetScrollInfo(WindowHandle(), SB_VERT, positionOnly, false), 0);
}

TEST_F(ScrollBars, PressesOnArrowsAndTrackSendScrollMessages)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeScrolled(probe, WS_VSCROLL | WS_HSCROLL);
    ScrollInfo info;
    info.mask = SIF_ALL;
    info.max = 99;
    info.page = 10;
    m_system.SetScrollInfo(window, SB_VERT, info, true);
    m_system.SetScrollInfo(window, SB_HORZ, info, true);
    Rect vertical;
    ASSERT_TRUE(m_system.GetScrollBarRect(window, SB_VERT, vertical));
    // In window coordinates. The bar ends at 83 and not at 100 because the corner below it belongs
    // to neither bar when both are shown.
    EXPECT_EQ(vertical, (Rect{183, 0, 200, 83}));
    // 190 lies between 183 and 200, inside the vertical bar.
    const std::int32_t barX = kScrolledRect.left + 190;
    struct Case
    {
        const char* name;
        Point at;
        MessageId message;
        unsigned code;
    };
    // The vertical bar is 83 long with a 17 pixel arrow at each end: offset 5 is the up arrow, 78
    // the down arrow (66 to 83), and 60 the track under a thumb that sits at the top. The
    // horizontal cases use y offset 90, inside the bar's rows 83 to 100.
    const std::vector<Case> cases{
        {"up arrow", {barX, kScrolledRect.top + 5}, WM_VSCROLL, SB_LINEUP},
        {"down arrow", {barX, kScrolledRect.top + 78}, WM_VSCROLL, SB_LINEDOWN},
        {"track below the thumb", {barX, kScrolledRect.top + 60}, WM_VSCROLL, SB_PAGEDOWN},
        {"left arrow", {kScrolledRect.left + 5, kScrolledRect.top + 90}, WM_HSCROLL, SB_LINELEFT},
        {"track right of the thumb", {kScrolledRect.left + 120, kScrolledRect.top + 90}, WM_HSCROLL, SB_PAGERIGHT},
    };
    std::uint32_t time = 1000;
    for (const Case& c : cases)
    {
        const std::size_t mark = probe.Log().size();
        m_system.InputPointerMove(c.at, time);
        m_system.InputPointerButton(c.at, PointerButton::Left, true, time += 10);
        m_system.InputPointerButton(c.at, PointerButton::Left, false, time += 10);
        time += 1000;
        Pump();
        using Scroll = std::tuple<MessageId, unsigned, int>;
        // A short press gives exactly two messages, the action on press and SB_ENDSCROLL on
        // release. The position stays 0 because the probe never sets it, so each case starts with
        // the thumb in the same place.
        EXPECT_EQ(Scrolls(probe, mark),
                  (std::vector<Scroll>{Scroll{c.message, c.code, 0}, Scroll{c.message, SB_ENDSCROLL, 0}}))
            << c.name;
        EXPECT_EQ(probe.Count(WM_LBUTTONDOWN), 0u) << "the bars' presses are not the client's";
    }
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenSetsThePosition)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeVerticallyScrolled(probe, 99, 50);
    // Track 100 - 2 x 17 = 66 pixels, thumb 33: 33 pixels of travel for 50 positions.
    const Point thumb{kScrolledRect.left + 190, kScrolledRect.top + 17 + 10};
    const std::size_t mark = probe.Log().size();
    m_system.InputPointerMove(thumb, 100);
    m_system.InputPointerButton(thumb, PointerButton::Left, true, 110);
    // The thumb spans offsets 17 to 50 and was gripped at 27. Moving 33 pixels covers its whole
    // travel: 33 x 50 / 33 = 50, the last position that still shows a full page (99 - 50 + 1).
    m_system.InputPointerMove(Point{thumb.x, thumb.y + 33}, 120);
    Pump();
    ScrollInfo track;
    track.mask = SIF_TRACKPOS | SIF_POS;
    // Read while the button is still down: the track position follows the drag, and the stored
    // position has not changed.
    ASSERT_TRUE(m_system.GetScrollInfo(window, SB_VERT, track));
    EXPECT_EQ(track.trackPos, 50);
    EXPECT_EQ(track.pos, 0) << "the position is the window's to set";
    // The release reports the final position once more as SB_THUMBPOSITION, then ends the scroll.
    m_system.InputPointerButton(Point{thumb.x, thumb.y + 33}, PointerButton::Left, false, 130);
    Pump();
    using Scroll = std::tuple<MessageId, unsigned, int>;
    EXPECT_EQ(Scrolls(probe, mark),
              (std::vector<Scroll>{Scroll{WM_VSCROLL, SB_THUMBTRACK, 50}, Scroll{WM_VSCROLL, SB_THUMBPOSITION, 50},
                                   Scroll{WM_VSCROLL, SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBars, AHeldArrowRepeatsAfterTheDelayUntilReleased)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeVerticallyScrolled(probe, 999, 10);
    const Point downArrow{kScrolledRect.left + 190, kScrolledRect.bottom - 5};
    // Counts the SB_LINEDOWN messages logged since `mark`, leaving out SB_ENDSCROLL and other
    // codes.
    const auto lineDowns = [&](std::size_t mark) {
        std::size_t count = 0;
        for (const auto& scroll : Scrolls(probe, mark))
            count += std::get<1>(scroll) == SB_LINEDOWN ? 1 : 0;
        return count;
    };
    struct Case
    {
        const char* name;
        // Where the button goes up: on the arrow, or off every window (the
        // bar never hears the release; the repeat must still end).
        Point releaseAt;
    };
    std::uint32_t time = 5000;
    for (const Case& c : {Case{"released on the arrow", downArrow}, Case{"released elsewhere", Point{-500, -500}}})
    {
        const std::size_t mark = probe.Log().size();
        // Taken before the press is fed in, so the interval measured to the due time can only come
        // out longer than the real one, and the lower bound below holds on a slow machine.
        const auto pressed = std::chrono::steady_clock::now();
        m_system.InputPointerMove(downArrow, time);
        m_system.InputPointerButton(downArrow, PointerButton::Left, true, time += 10);
        Pump();
        // At least one instead of exactly one, since a slow run may already have seen a repeat.
        ASSERT_GE(lineDowns(mark), 1u) << c.name;
        std::chrono::steady_clock::time_point due;
        ASSERT_TRUE(m_system.NextDueTime(due)) << c.name << ": the repeat waits on the layer's timer";
        EXPECT_GE(due - pressed, kScrollRepeatDelay) << c.name;
        // Each repeat is a timer of this thread: GetNext wakes for it.
        ASSERT_TRUE(PumpUntilOrDeadline(window, [&] { return lineDowns(mark) >= 3; })) << c.name;
        m_system.InputPointerMove(c.releaseAt, time += 10);
        m_system.InputPointerButton(c.releaseAt, PointerButton::Left, false, time += 10);
        // The end of the scroll may take another timer tick to appear, above all when the release
        // happened away from the window, so wait until SB_ENDSCROLL is the last scroll message
        // logged.
        ASSERT_TRUE(PumpUntilOrDeadline(window, [&] {
            const auto scrolls = Scrolls(probe, mark);
            return !scrolls.empty() && std::get<1>(scrolls.back()) == SB_ENDSCROLL;
        })) << c.name;
        Pump();
        EXPECT_FALSE(m_system.NextDueTime(due)) << c.name << ": the repeat stops with the press";
        // Counted after the scroll has ended and the queue is empty; pumping once more must not
        // add another line.
        const std::size_t repeated = lineDowns(mark);
        Pump();
        EXPECT_EQ(lineDowns(mark), repeated) << c.name;
        time += 1000;
    }
}

TEST_F(ScrollBars, ScrollWindowMovesChildrenAndInvalidatesWithoutPixels)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeScrolled(probe, WS_VSCROLL);
    // The rectangle is relative to the parent's client area, so the child's top starts at 100 + 40
    // = 140 on the screen and moves up 20 to 120.
    const WindowHandle child = MakeWindowAt(kProbeClass, &probe, Rect{10, 40, 30, 60}, window, WS_VISIBLE);
    Pump();
    ASSERT_TRUE(m_system.ScrollWindow(window, 0, -20, nullptr));
    Rect moved;
    m_system.GetWindowRect(child, moved);
    EXPECT_EQ(moved.top, kScrolledRect.top + 20);
    Rect update;
    ASSERT_TRUE(m_system.GetUpdateRect(window, update));
    EXPECT_EQ(update, (Rect{0, 0, 183, 100})) << "no back end moves pixels here: everything repaints";
    // A null handle makes the call fail instead of being ignored.
    EXPECT_FALSE(m_system.ScrollWindow(WindowHandle(), 0, 1, nullptr));
}

} // namespace
} // namespace Platform::Windowing::Testing
