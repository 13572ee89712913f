/*
 * Exercises menus from the item list up to the drawn pixels: editing items, tracking a pop-up by
 * keyboard and pointer, the bar above a window, and painting. Tracking runs a message loop of its
 * own, so a test hands its input to a handler that fires when the owner hears WM_ENTERMENULOOP,
 * then looks at the returned choice or at the messages left in the queue. The fixture keeps every
 * menu and window registered with it and releases them after the test.
 */
#include "Platform/Windowing/Menus/MenuPainting.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

using namespace Platform::Windowing;
using namespace Platform::Windowing::Testing;

namespace
{

// Builds an item that is enabled and has no sub-menu unless told otherwise.
MenuItemInfo MenuTestItem(const std::string& text, std::uint32_t id, std::uint32_t state = 0,
                          MenuHandle subMenu = MenuHandle())
{
    MenuItemInfo item;
    item.text = text;
    item.id = id;
    item.state = state;
    item.subMenu = subMenu;
    return item;
}

MenuItemInfo MenuTestSeparator()
{
    MenuItemInfo item;
    item.type = MFT_SEPARATOR;
    return item;
}

// Menus made by a test, destroyed after it.
class MenusTest : public WindowingTest
{
public:
    // Public, like Key, Click and m_frames, because the dismissal table's lambdas work through a
    // plain MenusTest reference, and a derived test class has no protected access that way.
    WindowSystem& System() { return m_system; }

protected:
    // Capture and focus are let go before the menus and windows they may refer to. Some handles
    // are stale by now, since tests destroy menus and windows themselves; DestroyMenu simply
    // refuses such a handle. The queue is drained last, so messages caused by the destruction do
    // not reach the next test.
    void TearDown() override
    {
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        for (const MenuHandle menu : m_menus)
            DestroyMenu(menu);
        for (const WindowHandle window : m_frames)
            m_system.DestroyWindow(window);
        DrainQueue();
        WindowingTest::TearDown();
    }

    // Position -1 appends, so the items keep the order of the list. With byPosition a choice is
    // reported as WM_MENUCOMMAND with the item's position; without it, as WM_COMMAND with the
    // item's id.
    MenuHandle Popup(const std::vector<MenuItemInfo>& items, bool byPosition = true)
    {
        const MenuHandle menu = CreatePopupMenu();
        m_menus.push_back(menu);
        if (byPosition)
            SetMenuStyle(menu, MNS_NOTIFYBYPOS);
        for (const MenuItemInfo& item : items)
            EXPECT_TRUE(InsertMenuItem(menu, -1, item));
        return menu;
    }

    // A shown top-level window of the probe, with the keyboard focus.
    WindowHandle Owner(Probe& probe)
    {
        const WindowHandle window = MakeWindowAt(kProbeClass, &probe, Rect{100, 100, 500, 400}, {}, WS_VISIBLE);
        // Just after this call the owner is the last entry, which the "owner destroyed" case
        // relies on.
        m_frames.push_back(window);
        m_system.SetFocus(window);
        return window;
    }

public:
    // A press followed by its release, as a whole keystroke.
    void Key(VirtualKey key)
    {
        for (const bool down : {true, false})
        {
            KeyInput input;
            input.key = key;
            input.down = down;
            m_system.InputKey(input);
        }
    }

    void Click(Point at)
    {
        m_system.InputPointerButton(at, PointerButton::Left, true, 0);
        m_system.InputPointerButton(at, PointerButton::Left, false, 10);
    }

    // Gives a point well inside an item, clear of the edges it shares with its neighbours.
    static Point Centre(const Rect& rect) { return Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    // Runs `drive` once the menu is shown (the owner hears WM_ENTERMENULOOP).
    void OnMenuShown(Probe& probe, std::function<void()> drive)
    {
        // TrackPopupMenu does not return until the menu is closed, so input given after the call
        // would come too late. The handler keeps its own copy of the function, and returning
        // nothing leaves the message to its normal handling.
        probe.SetHandler([drive](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
            if (id == WM_ENTERMENULOOP)
                drive();
            return std::nullopt;
        });
    }

protected:
    // Empties the queue, keeping the menu notifications and WM_QUIT in order and dispatching
    // everything else. Call it after tracking has ended: a notification already taken out here is
    // not dispatched to its window.
    std::vector<Message> Posted()
    {
        std::vector<Message> posted;
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            if (message.id == WM_MENUCOMMAND || message.id == WM_COMMAND || message.id == WM_QUIT)
                posted.push_back(message);
            else
                m_system.Dispatch(message);
        }
        return posted;
    }

    // TearDown destroys these. A menu made with CreateMenu has to be added by the test, while
    // Popup adds its own.
    std::vector<MenuHandle> m_menus;

public:
    std::vector<WindowHandle> m_frames;
};

// Inserting at 1 puts "b" between "a" and "c", and a position past the end, 99, appends. After "a"
// is removed the rest move down, so "b" is at 0 and position 3 no longer exists.
TEST_F(MenusTest, ItemsAreKeptByPosition)
{
    const MenuHandle menu = Popup({MenuTestItem("a", 1), MenuTestItem("c", 3)});
    ASSERT_TRUE(InsertMenuItem(menu, 1, MenuTestItem("b", 2)));
    ASSERT_TRUE(InsertMenuItem(menu, 99, MenuTestSeparator()));
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i)
    {
        MenuItemInfo item;
        ASSERT_TRUE(GetMenuItemInfo(menu, i, item));
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));

    MenuItemInfo item;
    // Reading the item first keeps its text and id, so that only the state and data change when it
    // is written back.
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, item));
    item.state = MFS_CHECKED | MFS_GRAYED;
    item.data = 0x1234;
    ASSERT_TRUE(SetMenuItemInfo(menu, 0, item));
    MenuItemInfo read;
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, read));
    EXPECT_EQ(read.state, MFS_CHECKED | MFS_GRAYED);
    EXPECT_EQ(read.data, 0x1234u);

    ASSERT_TRUE(RemoveMenu(menu, 0));
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, read));
    EXPECT_EQ(read.text, "b");
    EXPECT_FALSE(RemoveMenu(menu, 3));
    // -1 means "at the end" when inserting, but it names no item to read.
    EXPECT_FALSE(GetMenuItemInfo(menu, -1, read));
}

TEST_F(MenusTest, StaleAndInvalidHandlesAreRefused)
{
    // Made without Popup because the test destroys it itself.
    const MenuHandle sub = CreatePopupMenu();
    const MenuHandle menu = Popup({});
    ASSERT_TRUE(InsertMenuItem(menu, -1, MenuTestItem("sub", 1, 0, sub)));
    ASSERT_TRUE(DestroyMenu(sub));
    // Its parent's item still names it, but nothing reaches the record.
    EXPECT_FALSE(IsMenu(sub));
    // -1 tells a handle that is no menu from an empty menu, whose count is 0.
    EXPECT_EQ(GetMenuItemCount(sub), -1);
    EXPECT_FALSE(InsertMenuItem(sub, -1, MenuTestItem("x", 1)));
    EXPECT_FALSE(DestroyMenu(sub));
    EXPECT_FALSE(InsertMenuItem(menu, -1, MenuTestItem("dead", 2, 0, sub)));
    // A menu that held itself as a sub-menu would never end when walked. Both refused insertions
    // leave the count at 1.
    EXPECT_FALSE(InsertMenuItem(menu, -1, MenuTestItem("self", 3, 0, menu)));
    EXPECT_EQ(GetMenuItemCount(MenuHandle()), -1);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
}

// A doubled ampersand shows as one and a single one is dropped. "a&&&b" is read as a pair and then
// a single, giving "a&b"; the lone one closing "end&" goes too. The tab before a shortcut stays.
TEST(MenuDisplayTextTest, AmpersandsShowAsWritten)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Save && Quit", "Save & Quit"}, {"&File", "File"}, {"a&&&b", "a&b"}, {"end&", "end"}, {"", ""},
        {"Undo\tCtrl+Z", "Undo\tCtrl+Z"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MenuDisplayText(test.text), test.shown) << test.text;
}

TEST_F(MenusTest, ArrowsAndReturnPostTheChosenPosition)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Owner(probe);
    const MenuHandle menu =
        Popup({MenuTestItem("one", 11), MenuTestSeparator(), MenuTestItem("greyed", 12, MFS_GRAYED),
               MenuTestItem("three", 13)});
    // Down passes the separator but stops on the greyed item; Return there
    // does nothing, so the next Down and Return choose "three".
    OnMenuShown(probe, [this] {
        // Positions are 0 "one", 1 the separator, 2 the greyed item and 3 "three". The first two
        // Downs reach 0 and 2, Return is ignored there, the third Down reaches 3 and the last
        // Return chooses it.
        for (const VirtualKey key : {VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN})
            Key(key);
    });
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 10, 10, owner));
    const std::vector<Message> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, owner);
    EXPECT_EQ(posted[0].id, WM_MENUCOMMAND);
    // WM_MENUCOMMAND carries the position, not the id 13, and the menu's handle in lParam.
    EXPECT_EQ(posted[0].wParam, 3u);
    EXPECT_EQ(static_cast<std::uint64_t>(posted[0].lParam), menu.Value());
    EXPECT_EQ(probe.Count(WM_EXITMENULOOP), 1u);
    EXPECT_EQ(probe.Count(WM_CHAR), 0u) << "the open menu takes the keys";
}

TEST_F(MenusTest, WithoutNotifyByPositionTheItemIdIsSent)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Owner(probe);
    const MenuHandle menu = Popup({MenuTestItem("one", 41), MenuTestItem("two", 42)}, false);
    OnMenuShown(probe, [this] {
        // With no item selected yet, Up starts from the end, so Return chooses "two" and its id 42
        // is sent.
        for (const VirtualKey key : {VK_UP, VK_RETURN})
            Key(key);
    });
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 10, 10, owner));
    const std::vector<Message> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WM_COMMAND);
    EXPECT_EQ(posted[0].wParam, 42u);
}

// Each case closes the menu in its own way while an item is selected. The result must be the same:
// a false return, position -1, nothing posted and no item rectangles left.
TEST_F(MenusTest, DismissingChoosesNothing)
{
    const struct
    {
        const char* name;
        std::function<void(MenusTest&, MenuHandle)> dismiss;
    } cases[] = {
        {"Escape", [](MenusTest& test, MenuHandle) { test.Key(VK_ESCAPE); }},
        {"click outside", [](MenusTest& test, MenuHandle) { test.Click(Point{1500, 900}); }},
        {"owner destroyed",
         [](MenusTest& test, MenuHandle) { test.System().DestroyWindow(test.m_frames.back()); }},
        {"menu destroyed", [](MenusTest&, MenuHandle menu) { DestroyMenu(menu); }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        Probe& probe = NewProbe();
        const WindowHandle owner = Owner(probe);
        const MenuHandle menu = Popup({MenuTestItem("one", 1)});
        OnMenuShown(probe, [this, &test, menu] {
            // Selects the item first, so that the dismissal has a selection to discard.
            Key(VK_DOWN);
            test.dismiss(*this, menu);
            // Something for the loop to take after the dismissal.
            m_system.PostToThread(std::this_thread::get_id(), WM_USER, 0, 0);
        });
        MenuChoice choice;
        EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, owner, &choice));
        EXPECT_EQ(choice.position, -1);
        EXPECT_TRUE(Posted().empty());
        Rect rect;
        EXPECT_FALSE(GetMenuItemRect(menu, 0, rect)) << "the menu is no longer shown";
    }
}

TEST_F(MenusTest, PointerChoosesTheItemReleasedOn)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Owner(probe);
    const MenuHandle menu = Popup({MenuTestItem("one", 1), MenuTestItem("two", 2), MenuTestItem("off", 3, MFS_GRAYED)});
    // Item rectangles exist only while the menu is shown, so they are looked up here rather than
    // before tracking.
    OnMenuShown(probe, [this, menu] {
        Rect greyed;
        Rect two;
        ASSERT_TRUE(GetMenuItemRect(menu, 2, greyed));
        ASSERT_TRUE(GetMenuItemRect(menu, 1, two));
        EXPECT_EQ(greyed.top, two.bottom);
        m_system.InputPointerMove(Centre(greyed), 0);
        // Releasing on a greyed item neither chooses it nor closes the menu; otherwise the click
        // on "two" would find no menu to take it.
        Click(Centre(greyed));
        Click(Centre(two));
    });
    MenuChoice choice;
    // Passing somewhere to store the choice changes how it is delivered: it is filled in on
    // return, and no message is posted to the owner.
    ASSERT_TRUE(TrackPopupMenu(menu, 0, 30, 40, owner, &choice));
    EXPECT_EQ(choice.menu, menu);
    EXPECT_EQ(choice.position, 1);
    EXPECT_EQ(choice.id, 2u);
    EXPECT_TRUE(Posted().empty()) << "a choice asked for is not posted";
    // The menu held the pointer while it was open and must give it back.
    EXPECT_FALSE(m_system.GetCapture());
}

TEST_F(MenusTest, SubMenusOpenAndCloseWithArrows)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Owner(probe);
    const MenuHandle sub = Popup({MenuTestItem("inner one", 21), MenuTestItem("inner two", 22)});
    const MenuHandle menu = Popup({MenuTestItem("outer", 1), MenuTestItem("more", 2, 0, sub)});
    // Right opens the sub-menu, Left closes it again; the second opening
    // chooses its second item.
    OnMenuShown(probe, [this] {
        // Two Downs reach "more" at position 1. A sub-menu opens with nothing selected, so after
        // the second Right it takes two Downs to reach "inner two".
        for (const VirtualKey key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN})
            Key(key);
    });
    MenuChoice choice;
    ASSERT_TRUE(TrackPopupMenu(menu, 0, 10, 10, owner, &choice));
    // The choice names the sub-menu the item sits in, not the menu that was tracked.
    EXPECT_EQ(choice.menu, sub);
    EXPECT_EQ(choice.position, 1);
    EXPECT_EQ(probe.Count(WM_ENTERMENULOOP), 1u) << "one modal loop for the owner, sub-menus included";
}

TEST_F(MenusTest, QuitDuringTrackingReachesTheCallersLoop)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Owner(probe);
    const MenuHandle menu = Popup({MenuTestItem("one", 1)});
    OnMenuShown(probe, [this] { m_system.PostQuit(7); });
    // The quit ends the tracking without a choice, yet WM_QUIT stays for the caller's loop, with
    // the exit code 7 in wParam. If the menu's loop swallowed it, the program would go on running.
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, owner));
    const std::vector<Message> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WM_QUIT);
    EXPECT_EQ(posted[0].wParam, 7u);
}

TEST_F(MenusTest, MenuBarTakesTheStripAboveTheClientArea)
{
    Probe& probe = NewProbe();
    const WindowHandle frame = Owner(probe);
    Rect client;
    ASSERT_TRUE(m_system.GetClientRect(frame, client));
    // CreateMenu makes a menu fit for a bar, whereas Popup makes one that SetMenu refuses.
    const MenuHandle bar = CreateMenu();
    m_menus.push_back(bar);
    ASSERT_TRUE(InsertMenuItem(bar, -1, MenuTestItem("File", 1)));
    EXPECT_FALSE(SetMenu(frame, Popup({}))) << "a pop-up menu is no bar";

    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    Rect withBar;
    ASSERT_TRUE(m_system.GetClientRect(frame, withBar));
    const int barHeight = m_system.GetSystemMetrics(SM_CYMENU);
    // The window keeps its size; the bar's height is taken out of its client area.
    EXPECT_EQ(withBar.Height(), client.Height() - barHeight);
    EXPECT_GE(probe.Count(WM_SIZE), 1u);

    Point origin{0, 0};
    m_system.ClientToScreen(frame, origin);
    Rect barRect;
    ASSERT_TRUE(m_system.GetWindowRect(GetMenuBarWindow(frame), barRect));
    // The bar is a window of its own, as wide as the client area, with its bottom edge on the
    // client area's top.
    EXPECT_EQ(barRect, (Rect{origin.x, origin.y - barHeight, origin.x + withBar.Width(), origin.y}));
    EXPECT_TRUE(m_system.IsWindowVisible(GetMenuBarWindow(frame)));

    // The bar goes with its window.
    ASSERT_TRUE(m_system.SetWindowPos(frame, HWND_TOP, 300, 200, 500, 400, SWP_NOZORDER));
    // ClientToScreen converts the point in place, so it has to be set back to the client origin
    // before it is used again.
    origin = Point{0, 0};
    m_system.ClientToScreen(frame, origin);
    ASSERT_TRUE(m_system.GetWindowRect(GetMenuBarWindow(frame), barRect));
    EXPECT_EQ(barRect.left, origin.x);
    EXPECT_EQ(barRect.bottom, origin.y);
    m_system.ShowWindow(frame, false);
    EXPECT_FALSE(m_system.IsWindowVisible(GetMenuBarWindow(frame)));

    // An empty menu handle takes the bar off and its window with it.
    ASSERT_TRUE(SetMenu(frame, MenuHandle()));
    EXPECT_FALSE(GetMenuBarWindow(frame));
    ASSERT_TRUE(m_system.GetClientRect(frame, withBar));
    EXPECT_EQ(withBar.Height(), 400 - 0) << "the strip returns to the client area";
}

// A bar made while a dialog is over its window stays with its window: the
// dialog keeps the strip it covers.
TEST_F(MenusTest, ABarMadeUnderADialogStaysRightAboveItsWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle frame = Owner(probe);
    // It spans 150 to 350 across and 80 to 300 down, so it covers part of the bar's strip while
    // the frame reaches on to 500.
    const WindowHandle dialog = MakeWindowAt(kProbeClass, &probe, Rect{150, 80, 350, 300}, {}, WS_VISIBLE);
    m_frames.push_back(dialog);
    const MenuHandle bar = CreateMenu();
    m_menus.push_back(bar);
    ASSERT_TRUE(InsertMenuItem(bar, -1, MenuTestItem("Edit", 1)));
    ASSERT_TRUE(SetMenu(frame, bar));
    const WindowHandle barWindow = GetMenuBarWindow(frame);
    ASSERT_TRUE(barWindow);

    std::vector<WindowHandle> fromTop;
    // Walks all top-level windows from the front and keeps just the three of interest, so that
    // others in the stack cannot upset the comparison.
    for (WindowHandle window = m_system.GetWindow(frame, GW_HWNDFIRST); window;
         window = m_system.GetWindow(window, GW_HWNDNEXT))
    {
        if (window == dialog || window == barWindow || window == frame)
            fromTop.push_back(window);
    }
    EXPECT_EQ(fromTop, (std::vector<WindowHandle>{dialog, barWindow, frame}));
    Rect barRect;
    ASSERT_TRUE(m_system.GetWindowRect(barWindow, barRect));
    // At the same height, x = 200 is within the dialog and x = 450 is to its right, where the bar
    // is uncovered.
    EXPECT_EQ(m_system.WindowFromPoint(Point{200, barRect.top + 2}), dialog);
    EXPECT_EQ(m_system.WindowFromPoint(Point{450, barRect.top + 2}), barWindow);
}

TEST_F(MenusTest, ChildWindowsTakeNoMenuBar)
{
    Probe& probe = NewProbe();
    const WindowHandle frame = Owner(probe);
    const WindowHandle child = MakeWindowAt(kProbeClass, &probe, Rect{0, 0, 10, 10}, frame, WS_CHILD);
    const MenuHandle bar = CreateMenu();
    m_menus.push_back(bar);
    // Only a top-level window can have a bar; a child and an empty window handle are both refused.
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_FALSE(SetMenu(WindowHandle(), bar));
}

// Here the test runs the message loop itself, because a click on the bar starts tracking from a
// dispatched message rather than from a call to TrackPopupMenu.
TEST_F(MenusTest, ClickedBarItemsNotifyTheirWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle frame = Owner(probe);
    const MenuHandle file = Popup({MenuTestItem("Open", 31), MenuTestItem("Save", 32)});
    const MenuHandle bar = CreateMenu();
    m_menus.push_back(bar);
    SetMenuStyle(bar, MNS_NOTIFYBYPOS);
    ASSERT_TRUE(InsertMenuItem(bar, -1, MenuTestItem("&File", 1, 0, file)));
    ASSERT_TRUE(InsertMenuItem(bar, -1, MenuTestItem("Help", 2)));
    ASSERT_TRUE(SetMenu(frame, bar));

    Rect fileRect;
    Rect helpRect;
    ASSERT_TRUE(GetMenuItemRect(bar, 0, fileRect));
    ASSERT_TRUE(GetMenuItemRect(bar, 1, helpRect));
    EXPECT_EQ(helpRect.left, fileRect.right);
    // Runs once the pop-up under "File" is open, and its second item is chosen with the pointer.
    OnMenuShown(probe, [this, file] {
        Rect save;
        ASSERT_TRUE(GetMenuItemRect(file, 1, save));
        Click(Centre(save));
    });
    Click(Centre(fileRect));
    std::vector<Message> posted;
    Message message;
    while (posted.size() < 2 && m_system.GetNext(message))
    {
        // Everything but the notifications has to be dispatched, as the bar acts on its clicks
        // only when they reach its window.
        if (message.id != WM_MENUCOMMAND)
        {
            m_system.Dispatch(message);
            continue;
        }
        posted.push_back(message);
        // The plain item once the sub-menu's choice is in.
        Click(Centre(helpRect));
    }
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].window, frame);
    // Both wParams are 1: "Save" is at position 1 of the file menu and "Help" at position 1 of the
    // bar. Only the menu handle in lParam tells them apart.
    EXPECT_EQ(posted[0].wParam, 1u);
    EXPECT_EQ(static_cast<std::uint64_t>(posted[0].lParam), file.Value());
    EXPECT_EQ(posted[1].wParam, 1u);
    EXPECT_EQ(static_cast<std::uint64_t>(posted[1].lParam), bar.Value());

    // Taken before the frame is destroyed, as the bar's window can no longer be looked up through
    // it afterwards.
    const WindowHandle barWindow = GetMenuBarWindow(frame);
    m_system.DestroyWindow(frame);
    EXPECT_FALSE(m_system.IsWindow(barWindow));
    EXPECT_FALSE(GetMenu(frame));
    EXPECT_TRUE(IsMenu(bar)) << "the menu belongs to whoever made it";
}

// Finds the row by the surface's stride, which may be larger than four times the width, and masks
// off the top byte, which this RGB24 surface leaves unused. The result compares directly with the
// menu colours.
std::uint32_t MenuPixelAt(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(MenuPaintingTest, HotItemsAndGreyedTextAreDrawn)
{
    using namespace Platform::Windowing::MenuInternals;
    const std::vector<MenuItemInfo> items{MenuTestItem("Hot item", 1), MenuTestItem("Greyed item", 2, MFS_GRAYED)};
    const MenuLayout layout = LayoutPopupMenu(items);
    // Checked before the surface is made, so an early return here has nothing to release, and the
    // indexes 0 and 1 below are valid.
    ASSERT_EQ(layout.items.size(), 2u);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
    cairo_t* context = cairo_create(surface);
    // Item 0 is painted as the hot one, leaving the greyed item on the plain background.
    PaintMenu(context, items, layout, 0, false);
    cairo_destroy(context);

    const Rect hot = layout.items[0];
    // Two pixels in from the corner, where background shows rather than text.
    EXPECT_EQ(MenuPixelAt(surface, hot.left + 2, hot.top + 2), kMenuHotBackground);
    const Rect greyed = layout.items[1];
    EXPECT_EQ(MenuPixelAt(surface, greyed.left + 2, greyed.top + 2), kMenuBackground);
    // Smoothed glyph edges blend into the background, so single pixels cannot be predicted. The
    // whole row is searched for one pixel of the exact grey, and for black, which would mean the
    // text was drawn as if enabled.
    bool greyInk = false;
    bool blackInk = false;
    for (int y = greyed.top; y < greyed.bottom; ++y)
    {
        for (int x = greyed.left; x < greyed.right; ++x)
        {
            const std::uint32_t pixel = MenuPixelAt(surface, x, y);
            greyInk = greyInk || pixel == kMenuGreyedText;
            blackInk = blackInk || pixel == 0;
        }
    }
    EXPECT_TRUE(greyInk);
    EXPECT_FALSE(blackInk);
    cairo_surface_destroy(surface);
}

} // namespace
