/*
 * Checks the state a window system keeps for its windows: client areas, screen positions, z-order,
 * owners, properties, visibility and update areas, then the rectangle lists and keyboard
 * translation on their own. The window tests create windows through MakeWith, change them through
 * the system, and read the result back from its getters or from the messages the probe logged. One
 * probe often serves several windows, so its counts cover them all. The RectList and
 * KeyboardLayout tests need no window system and call the free functions directly.
 */
#include "Platform/Windowing/KeyboardLayout.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/ScopedAllocationCounter.h"

#include <array>
#include <string>
#include <vector>

namespace Platform::Windowing::Testing
{
namespace
{

class WindowState : public WindowingTest
{
protected:
    WindowHandle MakeWith(Probe& probe, WindowCreateInfo info)
    {
        // Takes the info by value, so a test can reuse and alter its own copy for the next window.
        info.className = kProbeClass;
        info.createParam = &probe;
        const WindowHandle window = m_system.CreateWindow(info);
        // Only windows without a parent are recorded for teardown; a child goes when its parent is
        // destroyed.
        if (!info.parent)
        {
            m_made.push_back(window);
        }
        return window;
    }

    void TearDown() override
    {
        // Destroyed before the base class tears down. Results are ignored, since tests destroy
        // some of these windows themselves.
        for (const WindowHandle window : m_made)
        {
            m_system.DestroyWindow(window);
        }
        WindowingTest::TearDown();
    }

    std::vector<WindowHandle> m_made;
};

TEST_F(WindowState, ClientAreaIsInsetByMenuBorderAndClientEdgeOnly)
{
    struct Case
    {
        std::uint32_t style;
        std::uint32_t exStyle;
        bool hasMenu;
        Rect client;
    };
    const Case cases[] = {
        {0, 0, false, {0, 0, 200, 100}},
        {WS_BORDER, 0, false, {0, 0, 198, 98}},
        {0, WS_EX_CLIENTEDGE, false, {0, 0, 196, 96}},
        {WS_BORDER, WS_EX_CLIENTEDGE, true, {0, 0, 194, 94 - 20}},
        {WS_CAPTION | WS_THICKFRAME, 0, false, {0, 0, 198, 98}}, // the caption's border bit; its frame is the WM's
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.exStyle));
        Probe& probe = NewProbe();
        WindowCreateInfo info;
        info.style = c.style;
        info.exStyle = c.exStyle;
        info.hasMenu = c.hasMenu;
        info.x = 30;
        info.y = 40;
        info.width = 200;
        info.height = 100;
        const WindowHandle window = MakeWith(probe, info);
        Rect client;
        ASSERT_TRUE(m_system.GetClientRect(window, client));
        EXPECT_EQ(client, c.client);
        // AdjustWindowRectEx is the inverse.
        const Rect outer = m_system.AdjustWindowRectEx(client, c.style, c.hasMenu, c.exStyle);
        EXPECT_EQ(outer.Width(), 200);
        EXPECT_EQ(outer.Height(), 100);
        Point origin{0, 0};
        m_system.ClientToScreen(window, origin);
        // Subtracting the negative left edge moves right by the frame: with WS_BORDER alone, left
        // is -1 and the client starts at 30 + 1 = 31.
        EXPECT_EQ(origin.x, 30 - outer.left);
        EXPECT_EQ(origin.y, 40 - outer.top);
    }
}

TEST_F(WindowState, ChildRectanglesAreRelativeToTheParentClientArea)
{
    Probe& probe = NewProbe();
    WindowCreateInfo top;
    top.style = WS_BORDER;
    top.x = 100;
    top.y = 50;
    top.width = 300;
    top.height = 200;
    const WindowHandle parent = MakeWith(probe, top);
    WindowCreateInfo childInfo;
    childInfo.parent = parent;
    childInfo.x = 10;
    childInfo.y = 20;
    childInfo.width = 30;
    childInfo.height = 40;
    const WindowHandle child = MakeWith(probe, childInfo);
    Rect rect;
    ASSERT_TRUE(m_system.GetWindowRect(child, rect));
    // The parent's border puts its client origin at 101, 51. Adding the child's 10, 20 gives 111,
    // 71, and its size of 30 x 40 gives the far corner 141, 111.
    EXPECT_EQ(rect, (Rect{111, 71, 141, 111}));
    // The style was left at zero, so creating a window with a parent must set WS_CHILD by itself.
    EXPECT_NE(m_system.GetStyle(child) & WS_CHILD, 0u);
    Point point{111, 71};
    ASSERT_TRUE(m_system.ScreenToClient(child, point));
    EXPECT_EQ(point, (Point{0, 0}));
}

// Whoever keeps a client origin with the generation it was computed at may
// use it while the generation stays: every change that moves a window's
// client area on the screen must advance it.
TEST_F(WindowState, EveryChangeThatMovesAClientAreaAdvancesTheGeometryGeneration)
{
    struct Scene
    {
        WindowHandle top;
        WindowHandle child;
        WindowHandle other;
    };
    struct Case
    {
        const char* change;
        // A plain function pointer, so the lambdas below can capture nothing and get the system
        // and the windows as arguments.
        void (*apply)(WindowSystem& system, const Scene& scene);
    };
    const Case cases[] = {
        {"top moved", [](WindowSystem& s, const Scene& w) { s.MoveWindow(w.top, 120, 70, 300, 200, false); }},
        {"child moved", [](WindowSystem& s, const Scene& w) { s.MoveWindow(w.child, 12, 24, 30, 40, false); }},
        {"top moved from outside",
         [](WindowSystem& s, const Scene& w) {
             // Same size at another place, as if the platform had moved the window. Draining the
             // queue afterwards lets any message that the report leaves there take effect before
             // the origin is compared.
             s.InputNativeGeometry(w.top, Rect{90, 45, 390, 245});
             Message message;
             while (s.Peek(message, PeekMode::Remove))
                 s.Dispatch(message);
         }},
        {"parent scrolled", [](WindowSystem& s, const Scene& w) { s.ScrollWindow(w.top, 0, -5, nullptr); }},
        {"child reparented", [](WindowSystem& s, const Scene& w) { s.SetParent(w.child, w.other); }},
        {"top given a menu bar", [](WindowSystem& s, const Scene& w) { s.SetMenuBar(w.top, true); }},
        {"top given a border",
         [](WindowSystem& s, const Scene& w) { s.SetStyle(w.top, s.GetStyle(w.top) | WS_BORDER); }},
        {"child given a client edge",
         [](WindowSystem& s, const Scene& w) { s.SetExStyle(w.child, s.GetExStyle(w.child) | WS_EX_CLIENTEDGE); }},
        {"top destroyed", [](WindowSystem& s, const Scene& w) { s.DestroyWindow(w.top); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        Probe& probe = NewProbe();
        WindowCreateInfo info;
        info.style = WS_VISIBLE;
        info.x = 100;
        info.y = 50;
        info.width = 300;
        info.height = 200;
        Scene scene;
        scene.top = MakeWith(probe, info);
        info.x = 500;
        scene.other = MakeWith(probe, info);
        // The same info now describes the child: a parent, a place relative to it and a smaller
        // size. Its client origin starts at 110, 70 on the screen.
        info.parent = scene.top;
        info.x = 10;
        info.y = 20;
        info.width = 30;
        info.height = 40;
        scene.child = MakeWith(probe, info);
        const auto origin = [&] {
            Point point{0, 0};
            // A failed conversion gives -1, -1, which no scene starts from, so destroying the top
            // window also counts as a change of origin.
            return m_system.ClientToScreen(scene.child, point) ? point : Point{-1, -1};
        };
        const Point before = origin();
        const std::uint64_t generation = m_system.GeometryGeneration();
        c.apply(m_system, scene);
        // Guards the table itself: a change that left the child in place would prove nothing about
        // the generation. It compares with the origin taken before the change.
        ASSERT_NE(origin(), before) << "the change must move the child's client area";
        EXPECT_NE(m_system.GeometryGeneration(), generation);
    }
}

TEST_F(WindowState, MovingAndSizingSendMoveThenSize)
{
    Probe& probe = NewProbe();
    WindowCreateInfo info;
    info.width = 10;
    info.height = 10;
    const WindowHandle window = MakeWith(probe, info);
    // Skips whatever creation logged, so only messages from MoveWindow are gathered below.
    const std::size_t before = probe.Log().size();
    ASSERT_TRUE(m_system.MoveWindow(window, 5, 6, 70, 80, true));
    auto log = probe.Log();
    std::vector<Received> geometry;
    for (std::size_t i = before; i < log.size(); ++i)
    {
        if (log[i].id == WM_MOVE || log[i].id == WM_SIZE)
        {
            geometry.push_back(log[i]);
        }
    }
    ASSERT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry[0].id, WM_MOVE);
    // The window has no frame, so its client origin and client size equal the position and size
    // passed in.
    EXPECT_EQ(PointFromParam(geometry[0].lParam), (Point{5, 6}));
    EXPECT_EQ(geometry[1].id, WM_SIZE);
    EXPECT_EQ(PointFromParam(geometry[1].lParam), (Point{70, 80}));

    // Moving alone sends no WM_SIZE.
    ASSERT_TRUE(m_system.SetWindowPos(window, HWND_TOP, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    // These totals have no starting mark. One WM_SIZE and two WM_MOVE come from the two calls
    // above, so creation may add neither.
    EXPECT_EQ(probe.Count(WM_SIZE), 1u);
    EXPECT_EQ(probe.Count(WM_MOVE), 2u);
}

TEST_F(WindowState, ZOrderKeepsTopmostWindowsAboveAndChildrenInPlace)
{
    Probe& probe = NewProbe();
    // From the top down, the four windows end up as t, c, b, a: each new plain window goes above
    // the older plain ones but under t.
    const WindowHandle a = MakeWith(probe, {});
    const WindowHandle b = MakeWith(probe, {});
    WindowCreateInfo topmost;
    topmost.exStyle = WS_EX_TOPMOST;
    const WindowHandle t = MakeWith(probe, topmost);
    const WindowHandle c = MakeWith(probe, {});
    // New top-level windows go on top, below the topmost ones.
    EXPECT_EQ(m_system.GetWindow(c, GW_HWNDPREV), t);
    EXPECT_EQ(m_system.GetWindow(c, GW_HWNDNEXT), b);
    EXPECT_EQ(m_system.GetWindow(b, GW_HWNDNEXT), a);
    // Brings a to the head of the plain windows, giving t, a, c, b.
    m_system.SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(m_system.GetWindow(a, GW_HWNDPREV), t) << "HWND_TOP stays below topmost windows";
    // Moves a into the topmost group and above t, and must set the extended style bit to match,
    // since a was created without it.
    m_system.SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_NE(m_system.GetExStyle(a) & WS_EX_TOPMOST, 0u);
    EXPECT_EQ(m_system.GetWindow(a, GW_HWNDNEXT), t);

    WindowCreateInfo childInfo;
    childInfo.parent = b;
    const WindowHandle first = MakeWith(probe, childInfo);
    const WindowHandle second = MakeWith(probe, childInfo);
    // The opposite of top-level windows, where the newest goes above: GW_CHILD gives the topmost
    // child, which is still the oldest.
    EXPECT_EQ(m_system.GetWindow(b, GW_CHILD), first) << "children go below older siblings";
    EXPECT_EQ(m_system.GetWindow(first, GW_HWNDNEXT), second);
    // Leaves the order second, first. GW_HWNDFIRST and GW_HWNDLAST then name the ends of the
    // sibling list, whichever sibling is asked.
    m_system.SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(m_system.GetWindow(b, GW_CHILD), second);
    EXPECT_EQ(m_system.GetWindow(second, GW_HWNDFIRST), second);
    EXPECT_EQ(m_system.GetWindow(second, GW_HWNDLAST), first);
}

TEST_F(WindowState, OwnerPropertiesTextAndOpacity)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = MakeWith(probe, {});
    WindowCreateInfo owned;
    owned.owner = owner;
    owned.text = "Réglages";
    const WindowHandle window = MakeWith(probe, owned);
    EXPECT_EQ(m_system.GetOwner(window), owner);
    EXPECT_EQ(m_system.GetWindowText(window), "Réglages");
    EXPECT_TRUE(m_system.SetWindowText(window, "x"));
    EXPECT_EQ(m_system.GetWindowText(window), "x");

    int value = 7;
    // The property holds the bare pointer. It must come back as the same address, and removing it
    // returns it one last time.
    EXPECT_TRUE(m_system.SetProp(window, "::_CWidgetBase::Ptr_", &value));
    EXPECT_EQ(m_system.GetProp(window, "::_CWidgetBase::Ptr_"), &value);
    EXPECT_EQ(m_system.RemoveProp(window, "::_CWidgetBase::Ptr_"), &value);
    EXPECT_EQ(m_system.GetProp(window, "::_CWidgetBase::Ptr_"), nullptr);

    EXPECT_FALSE(m_system.SetLayeredAlpha(window, 10)) << "only a layered window has an opacity";
    // Adds the bit to the current extended style, because SetExStyle replaces the whole value.
    m_system.SetExStyle(window, m_system.GetExStyle(window) | WS_EX_LAYERED);
    EXPECT_TRUE(m_system.SetLayeredAlpha(window, 10));
    EXPECT_EQ(m_system.GetLayeredAlpha(window), 10);

    // A child has no owner; the owner must be a window.
    WindowCreateInfo bad;
    // No window has this handle, so creation must fail and return a null handle.
    bad.owner = WindowHandle::FromValue(0xFFFFFF);
    EXPECT_FALSE(MakeWith(probe, bad));
    m_system.DestroyWindow(owner);
    // Asking a destroyed window for a property gives null, just as a missing property does.
    EXPECT_EQ(m_system.GetProp(owner, "x"), nullptr);
}

TEST_F(WindowState, ShowEnableAndParentChanges)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeWith(probe, {});
    WindowCreateInfo childInfo;
    childInfo.parent = top;
    childInfo.style = WS_VISIBLE;
    const WindowHandle child = MakeWith(probe, childInfo);
    // The child has WS_VISIBLE from creation, but being visible needs every ancestor shown as
    // well.
    EXPECT_FALSE(m_system.IsWindowVisible(child)) << "its parent is hidden";
    // Returns whether the window was visible before the call, hence false for one that was hidden.
    EXPECT_FALSE(m_system.ShowWindow(top, true));
    EXPECT_TRUE(m_system.IsWindowVisible(child));
    // Only the top window is told. The child came into view with it but its own state did not
    // change, and it logs to the same probe.
    EXPECT_EQ(probe.Count(WM_SHOWWINDOW), 1u);

    // Returns whether the window was disabled before: false here, then true when it is enabled
    // again below.
    EXPECT_FALSE(m_system.EnableWindow(top, false));
    // Disabling the parent makes the child count as disabled too, though no WM_ENABLE goes to the
    // child: the two counted below are the top window's.
    EXPECT_FALSE(m_system.IsWindowEnabled(child));
    EXPECT_TRUE(m_system.EnableWindow(top, true));
    EXPECT_EQ(probe.Count(WM_ENABLE), 2u);

    const WindowHandle other = MakeWith(probe, {});
    // Success returns the previous parent, so a null handle marks the refusal. Accepting it would
    // close the parent chain into a loop.
    EXPECT_EQ(m_system.SetParent(top, child), WindowHandle()) << "a window cannot go under its own child";
    EXPECT_EQ(m_system.SetParent(child, other), top);
    EXPECT_EQ(m_system.Parent(child), other);
    // Both child lists must change together: the new parent gains the child and the old one is
    // left with none.
    EXPECT_EQ(m_system.GetWindow(other, GW_CHILD), child);
    EXPECT_EQ(m_system.GetWindow(top, GW_CHILD), WindowHandle());
}

TEST_F(WindowState, UpdateAreasAreKeptAsRectanglesAndValidatedPiecewise)
{
    Probe& probe = NewProbe();
    WindowCreateInfo info;
    info.width = 100;
    info.height = 100;
    const WindowHandle window = MakeWith(probe, info);
    Rect update;
    // Created hidden, the window starts with nothing to update, so the areas below come from the
    // two calls alone.
    EXPECT_FALSE(m_system.GetUpdateRect(window, update));
    const Rect a{10, 10, 20, 20};
    const Rect b{50, 60, 200, 70}; // clipped to the client area
    m_system.InvalidateRect(window, &a, false);
    m_system.InvalidateRect(window, &b, false);
    ASSERT_TRUE(m_system.GetUpdateRect(window, update));
    // The second rectangle is cut at the client's right edge, from 200 to 100, and the bounds then
    // span both.
    EXPECT_EQ(update, (Rect{10, 10, 100, 70}));
    m_system.ValidateRect(window, &b);
    ASSERT_TRUE(m_system.GetUpdateRect(window, update));
    // Shows that the pieces are kept apart: taking the second rectangle out of a single bounding
    // rectangle would cut only its corner and leave the bounds as they were.
    EXPECT_EQ(update, a);
    // A hidden window keeps its area but gets no WM_PAINT until shown.
    Message message;
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Keep));
    m_system.ShowWindow(window, true);
    // Showing the window makes the kept area due, so WM_PAINT is the next message.
    ASSERT_TRUE(m_system.Peek(message, PeekMode::Remove));
    EXPECT_EQ(message.id, WM_PAINT);
    m_system.Dispatch(message);
    EXPECT_FALSE(m_system.GetUpdateRect(window, update)) << "the default procedure validates";
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Keep));
}

TEST(RectList, AddAndSubtractKeepPiecesDisjoint)
{
    RectList list;
    AddRect(list, Rect{0, 0, 10, 10});
    AddRect(list, Rect{5, 5, 15, 15});
    int area = 0;
    for (const Rect& rect : list)
    {
        area += rect.Width() * rect.Height();
    }
    // The two squares share a 5 x 5 corner, which must count once.
    EXPECT_EQ(area, 100 + 100 - 25);
    // One subtraction that covers several pieces removes them all, and the bounds of an empty list
    // are empty.
    SubtractRect(list, Rect{0, 0, 15, 15});
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(BoundingRect(list).IsEmpty());
}

// What an update area holds after each kind of addition: pieces stay
// disjoint and cover exactly the union, and many pieces become their bounds.
TEST(RectList, AdditionsCoverTheUnionWithDisjointPieces)
{
    struct Case
    {
        const char* name;
        std::vector<Rect> added;
        int area;
        std::size_t pieces;
    };
    std::vector<Rect> grid;
    // One more than the pieces kept: their bounds, gaps included.
    for (std::int32_t i = 0; i < 17; ++i)
    {
        grid.push_back(Rect{i * 10, 0, i * 10 + 5, 5});
    }
    const Case cases[] = {
        {"covered", {{0, 0, 10, 10}, {2, 2, 8, 8}}, 100, 1},
        {"the same again", {{0, 0, 10, 10}, {0, 0, 10, 10}}, 100, 1},
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, 200, 2},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 175, 3},
        {"covering", {{2, 2, 8, 8}, {0, 0, 10, 10}}, 100, 5},
        {"more pieces than kept", grid, 165 * 5, 1},
    };
    for (const Case& c : cases)
    {
        RectList list;
        for (const Rect& rect : c.added)
        {
            AddRect(list, rect);
        }
        int area = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            area += list[i].Width() * list[i].Height();
            // Compares each pair once. The area alone could not show overlap, as an overlap and a
            // gap of equal size would cancel out.
            for (std::size_t j = i + 1; j < list.size(); ++j)
            {
                EXPECT_TRUE(list[i].Intersect(list[j]).IsEmpty()) << c.name;
            }
        }
        EXPECT_EQ(area, c.area) << c.name;
        EXPECT_EQ(list.size(), c.pieces) << c.name;
    }
}

// A panel of controls redrawn every frame invalidates each one's area again
// and again: once the list holds it, adding it allocates nothing.
TEST(RectList, AddingCoveredOrSeparateAreasAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
    {
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    }
    RectList list;
    AddRect(list, Rect{0, 0, 64, 64});
    // Counting starts after the first area is in, so growing from one piece to eight must not
    // allocate.
    OrvexTest::CScopedAllocationCounter count;
    for (std::int32_t i = 1; i < 8; ++i)
    {
        // Each square touches the one before at its edge without overlapping, so it stays a piece
        // of its own.
        AddRect(list, Rect{i * 64, 0, i * 64 + 64, 64});
        // Lies wholly inside the square just added, so the list must not grow.
        AddRect(list, Rect{i * 64 + 8, 8, i * 64 + 32, 32});
    }
    // Stopped before the expectations, so nothing they allocate is counted.
    count.Stop();
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(list.size(), 8u);
}

TEST(KeyboardLayout, VkKeyScanAndToUnicodeAgreeOnTheUsLayout)
{
    struct Case
    {
        char16_t character;
        short scan;
    };
    const Case cases[] = {
        {u'a', 'A'},           {u'A', 'A' | 0x100},  {u'7', '7'},       {u'&', '7' | 0x100},
        {u' ', VK_SPACE},      {u'\r', VK_RETURN},    {u';', VK_OEM_1},  {u'"', VK_OEM_7 | 0x100},
        {u'?', VK_OEM_2 | 0x100}, {0x01, 'A' | 0x200}, {u'\u00e9', -1},
    };
    for (const Case& c : cases)
    {
        // Traced as a number, since some of the characters are control codes.
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_EQ(VkKeyScan(c.character), c.scan);
        // There is no key to translate back, and -1 would pass both modifier tests below.
        if (c.scan == -1)
        {
            continue;
        }
        std::array<std::uint8_t, 256> state{};
        if ((c.scan & 0x100) != 0)
        {
            // The high bit marks a key as held down. For '&', the scan is '7' with 0x100, so Shift
            // is set and translating '7' must give '&' again.
            state[VK_SHIFT] = 0x80;
        }
        if ((c.scan & 0x200) != 0)
        {
            state[VK_CONTROL] = 0x80;
        }
        char16_t typed[2] = {};
        // Masks the modifier bits off to leave the virtual key. The result is the number of
        // characters written, one for each case here.
        ASSERT_EQ(ToUnicode(static_cast<unsigned>(c.scan & 0xFF), 0, state.data(), typed, 2), 1);
        EXPECT_EQ(typed[0], c.character);
    }
    std::array<std::uint8_t, 256> capsLock{};
    // For a toggle key the low bit means switched on, unlike the 0x80 of a key held down.
    capsLock[VK_CAPITAL] = 0x01;
    char16_t typed[2] = {};
    ASSERT_EQ(ToUnicode('Q', 0, capsLock.data(), typed, 2), 1);
    EXPECT_EQ(typed[0], u'Q');
    // A function key types nothing, so the result is zero characters.
    EXPECT_EQ(ToUnicode(VK_F1, 0, capsLock.data(), typed, 2), 0);
    // Without a key state nothing is translated, not even a letter.
    EXPECT_EQ(ToUnicode('Q', 0, nullptr, typed, 2), 0);
}

} // namespace
} // namespace Platform::Windowing::Testing
