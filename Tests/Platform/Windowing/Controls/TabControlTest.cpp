/*
 * Drives a tab control with TCM_ messages and injected clicks and keys, then checks its selection,
 * tab sizes and the WM_NOTIFY traffic its parent gets; shorter tests cover image lists and class
 * registration. A tab test builds its control with MakeTabs, installs the parent handler with
 * RecordNotifications, takes LogSize as a mark, acts, and reads TabNotices from that mark. The
 * handler and TabNotices share m_codes, which is keyed by position in the parent's log, so
 * recording must start before the first notification a test wants to read.
 */
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/ControlsTestSupport.h"
#include "Platform/Windowing/Controls/ImageLists.h"

#include <map>

namespace Platform::Windowing::Controls::Testing
{
namespace
{

// Where the control sits in its parent. Tests add this corner to a tab's own rectangle to get a
// point to click.
const Rect kTabsRect{10, 10, 390, 290};

class TabControl : public ControlsTest
{
protected:
    // Inserts the labels at rising indices, expecting each insert to answer the index it was
    // given, then pumps the queue. An empty list gives a control with no tabs. The last argument
    // of MakeControl, 9, is the id the notification handler expects back.
    WindowHandle MakeTabs(std::initializer_list<std::u16string> labels)
    {
        const WindowHandle tabs = MakeControl(kTabControlClass, kTabsRect, WS_VISIBLE, {}, 9);
        int index = 0;
        for (const std::u16string& label : labels)
        {
            TCITEMW item;
            item.mask = TCIF_TEXT;
            // Only borrows the label's buffer, which stays alive in the initializer list for the
            // whole synchronous Send.
            item.pszText = label.c_str();
            EXPECT_EQ(m_system.Send(tabs, TCM_INSERTITEMW, static_cast<WParam>(index), reinterpret_cast<LParam>(&item)),
                      index);
            ++index;
        }
        Pump();
        return tabs;
    }

    // WM_NOTIFY codes the parent received since `mark`.
    std::vector<std::uint32_t> TabNotices(std::size_t mark) const
    {
        std::vector<std::uint32_t> codes;
        const std::vector<Received> log = m_parentProbe->Log();
        for (std::size_t i = mark; i < log.size(); ++i)
        {
            // at() throws if a WM_NOTIFY was logged with no code recorded for it, so a gap in the
            // recording cannot pass for silence.
            if (log[i].id == WM_NOTIFY)
                codes.push_back(m_codes.at(i));
        }
        return codes;
    }

    // Records each NMHDR's code as it arrives (the record lives only then).
    void RecordNotifications(LResult changingAnswer = 0)
    {
        // The handler captures this fixture, so tests that install it reset it to nullptr before
        // they end. changingAnswer is what the parent returns to TCN_SELCHANGING; other
        // notifications get 0.
        m_parentProbe->SetHandler(
            [this, changingAnswer](WindowHandle, MessageId id, WParam wParam, LParam lParam) -> std::optional<LResult> {
                // Takes the last log entry as the current message, which relies on the probe
                // logging a message before it calls the handler. It is the same index TabNotices
                // later looks up.
                const std::size_t at = m_parentProbe->Log().size() - 1;
                if (id != WM_NOTIFY)
                    return std::nullopt;
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                m_codes[at] = header->code;
                EXPECT_EQ(header->idFrom, 9u);
                EXPECT_EQ(wParam, 9u);
                // Asks for the selection while the notification is still being handled, which
                // shows whether it was sent before or after the switch.
                m_selectionsSeen.push_back(m_system.Send(header->hwndFrom, TCM_GETCURSEL, 0, 0));
                return header->code == TCN_SELCHANGING ? changingAnswer : 0;
            });
    }

    std::size_t LogSize() const { return m_parentProbe->Log().size(); }

    // Notification code by index in the parent's log; entries for other messages are absent.
    std::map<std::size_t, std::uint32_t> m_codes;
    // The selected tab at the time of each notification, in order of arrival.
    std::vector<LResult> m_selectionsSeen;
};

TEST_F(TabControl, TheFirstTabSelectsItselfAndSetCurSelChecksTheIndex)
{
    const WindowHandle tabs = MakeTabs({});
    EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), -1);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = u"First";
    m_system.Send(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LParam>(&item));
    EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), 0);
    item.pszText = u"Second";
    m_system.Send(tabs, TCM_INSERTITEMW, 1, reinterpret_cast<LParam>(&item));
    RecordNotifications();
    const std::size_t mark = LogSize();
    EXPECT_EQ(m_system.Send(tabs, TCM_SETCURSEL, 1, 0), 0) << "answers the previous tab";
    EXPECT_EQ(m_system.Send(tabs, TCM_SETCURSEL, 5, 0), -1);
    // -1 is refused like any other bad index and does not clear the selection: tab 1 is still
    // selected below.
    EXPECT_EQ(m_system.Send(tabs, TCM_SETCURSEL, static_cast<WParam>(-1), 0), -1);
    EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), 1) << "a bad index changes nothing";
    EXPECT_TRUE(TabNotices(mark).empty()) << "TCM_SETCURSEL never notifies";
    m_system.Send(tabs, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(m_system.Send(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), -1);
    m_parentProbe->SetHandler(nullptr);
}

// The selection stays on the same tab when others are inserted before it
// (or at its place, which pushes it along).
TEST_F(TabControl, InsertingBeforeTheSelectedTabKeepsItSelected)
{
    struct Case
    {
        WParam at;
        LResult selected;
    };
    // B starts selected at index 1 of A, B, C. Inserting at 0 gives New, A, B, C and at 1 gives A,
    // New, B, C, so B moves to 2 both times. Inserting at 2 or 3 lands behind B, which stays at 1.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 1}, Case{3, 1}})
    {
        const WindowHandle tabs = MakeTabs({u"A", u"B", u"C"});
        ASSERT_EQ(m_system.Send(tabs, TCM_SETCURSEL, 1, 0), 0);
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = u"New";
        ASSERT_EQ(m_system.Send(tabs, TCM_INSERTITEMW, c.at, reinterpret_cast<LParam>(&item)),
                  static_cast<LResult>(c.at));
        EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), c.selected) << "inserted at " << c.at;
        m_system.DestroyWindow(tabs);
    }
}

TEST_F(TabControl, AClickOnAnotherTabNotifiesChangingThenChange)
{
    const WindowHandle tabs = MakeTabs({u"Zero", u"One", u"Two"});
    RecordNotifications();
    Rect second;
    // The message wants the zero-based index, so this is the tab labelled Two. Its rectangle is
    // relative to the control, hence the added kTabsRect corner in the clicks.
    ASSERT_EQ(m_system.Send(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LParam>(&second)), 1);
    const std::size_t mark = LogSize();
    ClickAt(Point{kTabsRect.left + second.left + 5, kTabsRect.top + second.top + 5});
    EXPECT_EQ(TabNotices(mark), (std::vector<std::uint32_t>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(m_selectionsSeen, (std::vector<LResult>{0, 2})) << "changing sees the old tab, change the new";
    const std::size_t again = LogSize();
    ClickAt(Point{kTabsRect.left + second.left + 5, kTabsRect.top + second.top + 5}, 3000);
    EXPECT_TRUE(TabNotices(again).empty()) << "the selected tab again: nothing";
    m_parentProbe->SetHandler(nullptr);
}

TEST_F(TabControl, ANonZeroAnswerToChangingKeepsTheTab)
{
    const WindowHandle tabs = MakeTabs({u"Zero", u"One"});
    // Answering 1 to TCN_SELCHANGING refuses the switch, so no TCN_SELCHANGE may follow and tab 0
    // stays selected.
    RecordNotifications(1);
    m_system.SetFocus(tabs);
    const std::size_t mark = LogSize();
    Press(VK_RIGHT);
    EXPECT_EQ(TabNotices(mark), (std::vector<std::uint32_t>{TCN_SELCHANGING}));
    EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), 0);
    m_parentProbe->SetHandler(nullptr);
}

TEST_F(TabControl, KeysOnAFocusedControlMoveTheSelection)
{
    const WindowHandle tabs = MakeTabs({u"Zero", u"One", u"Two"});
    RecordNotifications();
    m_system.SetFocus(tabs);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        LResult selected;
    };
    // The cases run in order on one control and each starts where the last ended: 0 to 1, 1 to 2,
    // 2 wraps to 0, and Left at 0 stays there. Reordering them changes the expected values.
    const std::vector<Case> cases{
        {"Right", [&] { Press(VK_RIGHT); }, 1},
        {"Ctrl+Tab", [&] { Chord(VK_CONTROL, VK_TAB); }, 2},
        {"Ctrl+Tab wraps", [&] { Chord(VK_CONTROL, VK_TAB); }, 0},
        {"Left at the first", [&] { Press(VK_LEFT); }, 0},
    };
    for (const Case& c : cases)
    {
        c.act();
        EXPECT_EQ(m_system.Send(tabs, TCM_GETCURSEL, 0, 0), c.selected) << c.name;
    }
    // With this flag the control tells a dialog to leave the arrow keys to it instead of using
    // them to move the focus.
    EXPECT_EQ(m_system.Send(tabs, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    m_parentProbe->SetHandler(nullptr);
}

TEST_F(TabControl, ImagesWidenTheirTabs)
{
    const WindowHandle tabs = MakeTabs({});
    ImageListHandle images = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
    // 32 pixels wide at 16 per image gives two images, so index 1 below exists. ImageList_Add
    // answers the index of the first one added, 0.
    Raster::BitmapHandle strip = Raster::CreateDIBSection(32, 16, 32);
    ASSERT_EQ(ImageList_Add(images, strip, nullptr), 0);
    m_system.Send(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LParam>(images));
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = u"Text";
    m_system.Send(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LParam>(&item));
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.iImage = 1;
    m_system.Send(tabs, TCM_INSERTITEMW, 1, reinterpret_cast<LParam>(&item));
    Rect plain;
    Rect withImage;
    m_system.Send(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LParam>(&plain));
    m_system.Send(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LParam>(&withImage));
    // Both tabs carry the same text, so the difference is the image alone: its 16 pixels plus 4 of
    // spacing.
    EXPECT_EQ(withImage.Width() - plain.Width(), 16 + 4);
    Pump();
    // The control goes before the image list it was given, so it is not left holding a destroyed
    // one.
    m_system.DestroyWindow(tabs);
    ImageList_Destroy(images);
    Raster::DeleteObject(strip);
}

TEST(ImageLists, AddCutsTheBitmapIntoImagesOfTheListSize)
{
    ImageListHandle list = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
    ASSERT_NE(list, nullptr);
    Raster::BitmapHandle three = Raster::CreateDIBSection(48, 16, 32);
    Raster::BitmapHandle one = Raster::CreateDIBSection(16, 16, 24);
    Raster::BitmapHandle narrow = Raster::CreateDIBSection(8, 16, 32);
    // The answer is the index of the first new image: 48 / 16 adds images 0 to 2, so the next
    // bitmap gets 3 although its colour depth differs.
    EXPECT_EQ(ImageList_Add(list, three, nullptr), 0);
    EXPECT_EQ(ImageList_Add(list, one, nullptr), 3);
    // 8 pixels do not fill one 16-pixel image, so nothing is added. This and the two null calls
    // leave the count at 3 + 1 = 4.
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_Add(nullptr, one, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(nullptr));
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLORDDB, 5, 4), nullptr);
    for (Raster::BitmapHandle bitmap : {three, one, narrow})
        Raster::DeleteObject(bitmap);
}

TEST(CommonControlsRegistration, InitOnlyRegistersTheClasses)
{
    InitCommonControls();
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_WIN95_CLASSES;
    EXPECT_TRUE(InitCommonControlsEx(&init));
    // The structure is two 32-bit fields, 8 bytes, so a stated size of 4 is refused.
    init.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&init));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    for (const char* name : {kEditClass, kButtonClass, kComboBoxClass, kTooltipClass, kTabControlClass})
        EXPECT_TRUE(WindowSystem::Instance().IsWindowClassRegistered(name)) << name;
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
