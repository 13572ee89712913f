/*
 * Checks the drop-down list combo box: its items and selection, the order of its notices, its
 * keys, its layout and its repainting. The tests drive it with messages, clicks and keys, then
 * compare the notices the parent received since a mark taken just before the step. The dropped
 * list is a window of its own, found through the mouse capture it holds while open. Tests that
 * pick from it must put the combo in m_combo first, because PickItem reads the item count from
 * there.
 */
#include "Platform/Windowing/Controls/ControlsTestSupport.h"

namespace Platform::Windowing::Controls::Testing
{
namespace
{

const Rect kComboRect{20, 20, 180, 42};

class ComboBoxControl : public ControlsTest
{
protected:
    WindowHandle MakeCombo(std::initializer_list<std::u16string> items)
    {
        // Creates the combo and adds the items in order, so an item's index is its place in the
        // list given. Pumping at the end gets pending messages out of the way before a test takes
        // its mark.
        const WindowHandle combo = MakeControl(kComboBoxClass, kComboRect, WS_VISIBLE | CBS_DROPDOWNLIST);
        for (const std::u16string& item : items)
            m_system.Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
        Pump();
        return combo;
    }

    // An open list holds the mouse capture, so the capture window is the list. A closed combo
    // gives an empty handle, which fails the callers' checks.
    WindowHandle DroppedList(WindowHandle combo)
    {
        if (m_system.Send(combo, CB_GETDROPPEDSTATE, 0, 0) == 0)
            return {};
        return m_system.GetCapture();
    }

    // Clicks item `index` of the dropped list.
    void PickItem(WindowHandle list, int index)
    {
        Rect rect;
        ASSERT_TRUE(m_system.GetWindowRect(list, rect));
        Rect client;
        m_system.GetClientRect(list, client);
        const std::int32_t rows = static_cast<std::int32_t>(m_system.Send(m_combo, CB_GETCOUNT, 0, 0));
        // The row height comes from the list's client height shared among its items; the max keeps
        // an empty combo from dividing by zero.
        const std::int32_t rowHeight = client.Height() / std::max(rows, 1);
        // Aims at the middle of the row, with 1 added for the list's border. With rows 16 high,
        // item 2 is hit at 1 + 32 + 8 = 41 below the window's top.
        ClickScreen(Point{rect.left + 10, rect.top + 1 + index * rowHeight + rowHeight / 2});
    }

    // The notifications since `mark` without the focus ones.
    std::vector<Notice> ListNoticesSince(std::size_t mark) const
    {
        // Focus notices depend on where the focus was before a click, so they are dropped to let
        // every round expect the same sequence.
        std::vector<Notice> kept;
        for (const Notice& notice : NoticesSince(mark))
        {
            if (notice.code != CBN_SETFOCUS && notice.code != CBN_KILLFOCUS)
                kept.push_back(notice);
        }
        return kept;
    }

    WindowHandle m_combo;
};

// The order is part of the check: the pick is confirmed first, then the change is reported, and
// the closing comes last.
const std::vector<Notice> kPick{{WM_COMMAND, CBN_SELENDOK}, {WM_COMMAND, CBN_SELCHANGE}, {WM_COMMAND, CBN_CLOSEUP}};
const std::vector<Notice> kCancel{{WM_COMMAND, CBN_SELENDCANCEL}, {WM_COMMAND, CBN_CLOSEUP}};

TEST_F(ComboBoxControl, KeepsItsItemsAndSelectionWithoutNotifying)
{
    const WindowHandle combo = MakeCombo({u"one", u"two", u"three"});
    EXPECT_EQ(m_system.Send(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(m_system.Send(combo, CB_GETCURSEL, 0, 0), -1) << "none selected";
    const std::size_t mark = Notices().size();
    EXPECT_EQ(m_system.Send(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(m_system.Send(combo, CB_GETCURSEL, 0, 0), 1);
    // The three items have indexes 0 to 2, so 7 is out of range. The call fails, yet it still
    // drops the earlier selection.
    EXPECT_EQ(m_system.Send(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(m_system.Send(combo, CB_GETCURSEL, 0, 0), -1) << "a bad index clears the selection";
    EXPECT_TRUE(NoticesSince(mark).empty()) << "CB_SETCURSEL never notifies";
    char16_t buffer[16] = {};
    // The result is the text's length without its terminating null, 5 for "three"; the buffer must
    // have room for the null as well.
    EXPECT_EQ(m_system.Send(combo, CB_GETLBTEXT, 2, reinterpret_cast<LParam>(buffer)), 5);
    EXPECT_EQ(std::u16string(buffer), u"three");
    EXPECT_GE(m_system.Send(combo, CB_INITSTORAGE, 100, 0), 100);
    m_system.Send(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(m_system.Send(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(m_system.Send(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboBoxControl, APickSendsSelEndOkThenSelChangeEvenForTheSelectedItem)
{
    m_combo = MakeCombo({u"one", u"two", u"three"});
    // The second round picks item 2 while it is already selected, and the full set of notices must
    // come again.
    for (const int round : {0, 1})
    {
        const std::size_t mark = Notices().size();
        ClickAt(Point{30, 30});
        const WindowHandle list = DroppedList(m_combo);
        ASSERT_TRUE(list) << round;
        EXPECT_NE(m_system.GetStyle(list) & WS_POPUP, 0u) << "the list is a popup window";
        // The list has no parent, being a popup, but is owned by the combo's parent window.
        EXPECT_FALSE(m_system.Parent(list));
        EXPECT_EQ(m_system.GetOwner(list), m_parent);
        EXPECT_TRUE(m_system.IsWindowVisible(list));
        EXPECT_EQ(m_system.GetActiveWindow(), m_parent) << "dropping does not activate the list";
        PickItem(list, 2);
        std::vector<Notice> expected{{WM_COMMAND, CBN_DROPDOWN}};
        expected.insert(expected.end(), kPick.begin(), kPick.end());
        EXPECT_EQ(ListNoticesSince(mark), expected) << "round " << round;
        EXPECT_EQ(m_system.Send(m_combo, CB_GETCURSEL, 0, 0), 2);
        // Closing destroys the list window, so a handle from one round is of no use in the next.
        EXPECT_FALSE(m_system.IsWindow(list));
    }
}

TEST_F(ComboBoxControl, ClosingWithoutAPickCancels)
{
    m_combo = MakeCombo({u"one", u"two"});
    struct Case
    {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Case> cases{
        {"click outside",
         [&] {
             // This point has to miss both the field and the open list, or the click would not
             // count as one outside.
             ClickAt(Point{300, 250});
         }},
        {"Escape",
         [&] {
             m_system.SetFocus(m_combo);
             Press(VK_ESCAPE);
         }},
        {"CB_SHOWDROPDOWN false", [&] { m_system.Send(m_combo, CB_SHOWDROPDOWN, 0, 0); }},
    };
    for (const Case& c : cases)
    {
        m_system.Send(m_combo, CB_SHOWDROPDOWN, 1, 0);
        ASSERT_EQ(m_system.Send(m_combo, CB_GETDROPPEDSTATE, 0, 0), 1) << c.name;
        // Taken after the list has opened, so CBN_DROPDOWN is not among the notices compared with
        // kCancel.
        const std::size_t mark = Notices().size();
        c.close();
        EXPECT_EQ(ListNoticesSince(mark), kCancel) << c.name;
        EXPECT_EQ(m_system.Send(m_combo, CB_GETDROPPEDSTATE, 0, 0), 0) << c.name;
        EXPECT_EQ(m_system.Send(m_combo, CB_GETCURSEL, 0, 0), -1) << c.name;
    }
}

TEST_F(ComboBoxControl, TheDroppedListWantsEveryKeySoReturnAndEscapeStayWithIt)
{
    m_combo = MakeCombo({u"one", u"two"});
    const LResult closed = m_system.Send(m_combo, WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(closed & DLGC_WANTALLKEYS, 0) << "closed, a dialog keeps Return and Escape";
    EXPECT_NE(closed & DLGC_WANTARROWS, 0);
    m_system.Send(m_combo, CB_SHOWDROPDOWN, 1, 0);
    EXPECT_NE(m_system.Send(m_combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
    m_system.Send(m_combo, CB_SHOWDROPDOWN, 0, 0);
    EXPECT_EQ(m_system.Send(m_combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

TEST_F(ComboBoxControl, ArrowsOnTheClosedListSendSelChangeAlone)
{
    m_combo = MakeCombo({u"one", u"two", u"three"});
    m_system.SetFocus(m_combo);
    // This test compares notices without the focus filter, so those from SetFocus must arrive
    // before the mark.
    Pump();
    const std::size_t mark = Notices().size();
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_UP);
    // The selection goes from -1 to 0, to 1 and back to 0, which makes three changes and so three
    // notices.
    EXPECT_EQ(m_system.Send(m_combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(
        NoticesSince(mark),
        (std::vector<Notice>{{WM_COMMAND, CBN_SELCHANGE}, {WM_COMMAND, CBN_SELCHANGE}, {WM_COMMAND, CBN_SELCHANGE}}));
    const std::size_t atTop = Notices().size();
    // Item 0 is already selected, so Up has nowhere to go and must not notify.
    Press(VK_UP);
    EXPECT_TRUE(NoticesSince(atTop).empty()) << "nothing when the selection stays";
}

TEST_F(ComboBoxControl, ScrollStylesLeaveTheFieldItsWholeWidth)
{
    // The scroll bar styles are meant for the dropped list. If the field reserved room for bars,
    // its client area would be smaller than 160 by 22 and its drop button would move away from the
    // right edge.
    for (const std::uint32_t bars : {0u, WS_VSCROLL, WS_VSCROLL | WS_HSCROLL})
    {
        m_combo = MakeControl(kComboBoxClass, kComboRect, WS_VISIBLE | bars | CBS_DROPDOWNLIST);
        const std::u16string item = u"item";
        m_system.Send(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
        Pump();
        Rect client;
        ASSERT_TRUE(m_system.GetClientRect(m_combo, client));
        EXPECT_EQ(client, (Rect{0, 0, kComboRect.Width(), kComboRect.Height()})) << "styles 0x" << std::hex << bars;
        // The field's rightmost column is its drop button's.
        ClickAt(Point{kComboRect.right - 1, kComboRect.top + kComboRect.Height() / 2});
        EXPECT_TRUE(DroppedList(m_combo)) << "styles 0x" << std::hex << bars;
        // The list is still open here; the combo goes away so that the next round can put a new
        // one in the same place.
        m_system.DestroyWindow(m_combo);
        Pump();
    }
}

TEST_F(ComboBoxControl, RedrawFollowsSetRedrawAndVisibility)
{
    // Kept hidden so that pumping does not paint it, which leaves its update area there to be
    // inspected.
    m_combo = MakeControl(kComboBoxClass, kComboRect, CBS_DROPDOWNLIST); // hidden
    Pump();
    Rect update;
    m_system.Send(m_combo, WM_SETREDRAW, 0, 0);
    // Clears what creation left to paint, so an update area found later can only come from the
    // calls below.
    m_system.ValidateRect(m_combo, nullptr);
    const std::u16string item = u"item";
    m_system.Send(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
    m_system.Send(m_combo, CB_SETCURSEL, 0, 0);
    EXPECT_FALSE(m_system.GetUpdateRect(m_combo, update)) << "no redraw while WM_SETREDRAW is off";
    // Turning redraw on again marks the whole control, which makes up for the item and selection
    // changes that were held back.
    m_system.Send(m_combo, WM_SETREDRAW, 1, 0);
    ASSERT_TRUE(m_system.GetUpdateRect(m_combo, update));
    Rect client;
    m_system.GetClientRect(m_combo, client);
    EXPECT_EQ(update, client) << "the whole control";
    m_system.ShowWindow(m_combo, true);
    Pump();
    EXPECT_FALSE(m_system.GetUpdateRect(m_combo, update)) << "painted once shown";
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
