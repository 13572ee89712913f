/*
 * Checks that a window's update area holds only what its ancestors let show, and that moving,
 * sizing, restyling or scrolling adds just the part that comes into view. Each test nests windows
 * inside a borderless 100 x 100 host, validates them to start from an empty update area, makes one
 * change and compares the bounds that GetUpdateRect reports. Those bounds are in the window's own
 * client coordinates, so a part cut off at the left or top shows as an offset. Moves are read from
 * the probe's log, starting at a mark taken before the change.
 */
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

namespace Platform::Windowing::Testing
{
namespace
{

// A 100 x 100 client area on the screen, without frame.
constexpr Rect kHostRect{400, 400, 500, 500};

class VisibleArea : public WindowingTest
{
protected:
    void TearDown() override
    {
        // Runs before the base class tears down. Results are ignored, since a test may have
        // destroyed some of these windows itself.
        for (const WindowHandle window : m_own)
            m_system.DestroyWindow(window);
        WindowingTest::TearDown();
    }

    WindowHandle MakeAt(Probe& probe, Rect rect, WindowHandle parent, std::uint32_t style = WS_VISIBLE)
    {
        const WindowHandle window = MakeWindowAt(kProbeClass, &probe, rect, parent, style);
        m_own.push_back(window);
        return window;
    }

    // The update area's bounds, empty when nothing waits.
    Rect Update(WindowHandle window) const
    {
        Rect update;
        return m_system.GetUpdateRect(window, update) ? update : Rect{};
    }

    // WM_MOVE's wParam of every move the window heard since `mark`.
    static std::vector<WParam> Moves(const Probe& probe, WindowHandle window, std::size_t mark)
    {
        // The mark is the log's size before the change, so moves logged earlier, during creation
        // for instance, stay out.
        std::vector<WParam> moves;
        const std::vector<Received> log = probe.Log();
        for (std::size_t i = mark; i < log.size(); ++i)
        {
            if (log[i].window == window && log[i].id == WM_MOVE)
                moves.push_back(log[i].wParam);
        }
        return moves;
    }

    std::vector<WindowHandle> m_own;
};

TEST_F(VisibleArea, InvalidationCoversOnlyWhatTheAncestorsShow)
{
    struct Case
    {
        const char* name;
        Rect middle; // in the host; empty: the window sits in the host itself
        Rect window; // in its parent
        Rect expected;
    };
    const Case cases[] = {
        {"larger than the host, above and left of it", {}, {-50, -50, 150, 150}, {50, 50, 150, 150}},
        {"past the host's right and bottom edges", {}, {60, 70, 260, 270}, {0, 0, 40, 30}},
        {"wholly inside", {}, {10, 10, 30, 40}, {0, 0, 20, 30}},
        {"wholly outside", {}, {120, 0, 150, 30}, {}},
        {"clipped by its parent and the host", {50, 50, 250, 250}, {-20, -20, 80, 80}, {20, 20, 70, 70}},
    };
    Probe& probe = NewProbe();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WindowHandle host = MakeAt(probe, kHostRect, {});
        const WindowHandle parent = c.middle.IsEmpty() ? host : MakeAt(probe, c.middle, host);
        const WindowHandle window = MakeAt(probe, c.window, parent);
        EXPECT_EQ(Update(window), c.expected) << "on creation";
        // Empties the area left by creation, so the second check can pass only through
        // InvalidateRect.
        ASSERT_TRUE(m_system.ValidateRect(window, nullptr));
        ASSERT_TRUE(m_system.InvalidateRect(window, nullptr, true));
        EXPECT_EQ(Update(window), c.expected) << "the whole client invalidated";
        m_system.DestroyWindow(host);
    }
}

TEST_F(VisibleArea, GeometryChangesInvalidateWhatTheyBringIntoView)
{
    Probe& probe = NewProbe();
    const WindowHandle host = MakeAt(probe, kHostRect, {});
    const WindowHandle middle = MakeAt(probe, Rect{0, 0, 100, 100}, host);
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 200, 200}, middle);
    // An ASSERT in here leaves only the lambda; the failure is recorded but the test goes on.
    const auto validateAll = [&] {
        for (const WindowHandle each : {host, middle, window})
            ASSERT_TRUE(m_system.ValidateRect(each, nullptr));
    };

    validateAll();
    const std::size_t mark = probe.Log().size();
    // The window showed its rows 0 to 100 and now shows 30 to 130, so only 100 to 130 are new.
    ASSERT_TRUE(m_system.SetWindowPos(window, HWND_TOP, 0, -30, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(Update(window), (Rect{0, 100, 100, 130})) << "a plain move: the strip that came into view";
    EXPECT_EQ(Moves(probe, window, mark), std::vector<WParam>{0});

    validateAll();
    // Rows 30 to 130 were in view and 0 to 100 are now, which makes 0 to 30 new.
    ASSERT_TRUE(m_system.SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW));
    EXPECT_EQ(Update(window), (Rect{0, 0, 100, 30})) << "also without redraw: nothing out of view was kept";

    validateAll();
    // Only the host grows to 140. The middle window still ends at 100, so no more of the
    // grandchild shows until it grows too.
    ASSERT_TRUE(m_system.SetWindowPos(host, HWND_TOP, 0, 0, 100, 140, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Update(window), Rect{}) << "the middle window still hides the rest";
    ASSERT_TRUE(m_system.SetWindowPos(middle, HWND_TOP, 0, 0, 100, 140, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Update(window), (Rect{0, 100, 100, 140})) << "a larger parent: the grandchild's new part";
    EXPECT_EQ(Update(middle), (Rect{0, 0, 100, 140})) << "sized: all it shows";

    // The bar is added and everything validated first, so the area checked below comes from its
    // removal alone.
    ASSERT_TRUE(m_system.SetStyle(middle, WS_VISIBLE | WS_VSCROLL));
    validateAll();
    ASSERT_TRUE(m_system.SetStyle(middle, WS_VISIBLE));
    EXPECT_EQ(Update(window), (Rect{100 - kDefaultScrollBarWidth, 0, 100, 140}))
        << "a bar taken away gives its strip back to the children";
}

TEST_F(VisibleArea, ScrolledChildKeepsItsPixelsAndRepaintsOnlyTheStripItBringsIntoView)
{
    Probe& probe = NewProbe();
    const WindowHandle host = MakeAt(probe, kHostRect, {});
    const WindowHandle content = MakeAt(probe, Rect{0, 0, 60, 300}, host);
    ASSERT_TRUE(m_system.ValidateRect(host, nullptr));
    ASSERT_TRUE(m_system.ValidateRect(content, nullptr));

    const std::size_t mark = probe.Log().size();
    ASSERT_TRUE(m_system.ScrollWindow(host, 0, -20, nullptr));
    // The wParam tells the two kinds of move apart: zero for SetWindowPos above, kMovedByScroll
    // here.
    EXPECT_EQ(Moves(probe, content, mark), std::vector<WParam>{kMovedByScroll}) << "the child hears it was scrolled";
    // Rows 20 to 120 of the content now show; 20 to 100 were already painted and move along.
    EXPECT_EQ(Update(content), (Rect{0, 100, 60, 120}));

    ASSERT_TRUE(m_system.ValidateRect(content, nullptr));
    ASSERT_TRUE(m_system.ScrollWindow(host, 0, 20, nullptr));
    EXPECT_EQ(Update(content), (Rect{0, 0, 60, 20})) << "back down: the top strip, painted before, paints again";
}

} // namespace
} // namespace Platform::Windowing::Testing
