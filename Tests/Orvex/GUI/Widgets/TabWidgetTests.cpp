/*
 * Checks how a tab widget keeps its pages, its selection and its images in step with the native
 * tab control. Pages are recording widgets that write to one shared log, so the tests can compare
 * the exact order in which pages are made, shown, hidden and deleted. A page gets its window when
 * its tab is first selected, and later selections just show and hide it. Tabs may be added before
 * or after the control is created, and both orders are tried. Selection is driven by calls, by
 * clicks and by keys.
 */
#include "Orvex/GUI/Widgets/CTabWidget.h"

#include "ControlWidgetFixture.h"
#include "RecordingWidget.h"

#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/Graphics/CBitmap.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ImageLists.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::GUI::Widgets::CTabWidget;
using Log = std::vector<std::string>;

class TabWidgetTest : public ControlWidgetTest
{
protected:
    // A page of its own log name, owned by the tab widget.
    CRecordingWidget* Page(const char* name) { return new CRecordingWidget(m_log, name); }
    // Asks the control itself, so a tab that the widget knows but the control lacks would be
    // noticed.
    int ItemCount(const CTabWidget& tabs) const
    {
        return static_cast<int>(m_system.Send(tabs.GetNativeHandle(), C::TCM_GETITEMCOUNT, 0, 0));
    }
    C::ImageListHandle ControlImages(const CTabWidget& tabs) const
    {
        return reinterpret_cast<C::ImageListHandle>(m_system.Send(tabs.GetNativeHandle(), C::TCM_GETIMAGELIST, 0, 0));
    }
    // A press on the middle of the tab, as the pointer would give it.
    void ClickTab(const CTabWidget& tabs, int index)
    {
        // The tab's place comes from the control, so the click does not depend on font or label
        // width.
        W::Rect rect;
        ASSERT_EQ(m_system.Send(tabs.GetNativeHandle(), C::TCM_GETITEMRECT, static_cast<W::WParam>(index),
                                reinterpret_cast<W::LParam>(&rect)),
                  1);
        const W::Point middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        m_system.Send(tabs.GetNativeHandle(), W::WM_LBUTTONDOWN, 1, W::PointToParam(middle));
        m_system.Send(tabs.GetNativeHandle(), W::WM_LBUTTONUP, 0, W::PointToParam(middle));
    }

    // Tab widgets are locals of the tests and end before the fixture does, so pages they delete
    // can still write here.
    Log m_log;
};

TEST_F(TabWidgetTest, TabsAddedBeforeCreateAppearOnceTheControlExists)
{
    CTabWidget tabs;
    EXPECT_EQ(tabs.GetSize(), Orvex::Core::C2DSize(200, 200));
    CRecordingWidget* pages[] = {Page("p0"), Page("p1"), Page("p2")};
    tabs.AddTab(pages[0], "General", 1);
    tabs.AddTab(pages[1], "Control Input", 1);
    tabs.AddTab(pages[2], "Control \xC3\x9Butput", 1);
    // There is no control yet; the widget has to remember the choice and apply it in Create.
    tabs.SelectTab(1);
    EXPECT_EQ(tabs.GetSelectedTab(), 1);
    m_log.clear();

    ASSERT_TRUE(tabs.Create(*m_parent));
    EXPECT_EQ(ItemCount(tabs), 3);
    EXPECT_EQ(tabs.GetSelectedTab(), 1);
    EXPECT_TRUE(pages[1]->HasNativeHandle());
    EXPECT_TRUE(pages[1]->IsShown());
    EXPECT_EQ(m_system.Parent(pages[1]->GetNativeHandle()), tabs.GetNativeHandle());
    // Pages that are not selected get no window. The log still has "p0 hidden", so Show is called
    // even on a page without one.
    EXPECT_FALSE(pages[0]->HasNativeHandle());
    EXPECT_FALSE(pages[2]->HasNativeHandle());
    EXPECT_EQ(m_log, (Log{"p0 hidden", "p1 made", "p1 shown"}));

    // Each label made its own tab, the longer text the wider one.
    W::Rect first;
    W::Rect second;
    m_system.Send(tabs.GetNativeHandle(), C::TCM_GETITEMRECT, 0, reinterpret_cast<W::LParam>(&first));
    m_system.Send(tabs.GetNativeHandle(), C::TCM_GETITEMRECT, 1, reinterpret_cast<W::LParam>(&second));
    EXPECT_GT(second.Width(), first.Width());
}

TEST_F(TabWidgetTest, WithoutAChoiceTheControlsFirstTabIsShownAtCreation)
{
    CTabWidget tabs;
    CRecordingWidget* first = Page("p0");
    tabs.AddTab(first, "a", 1);
    tabs.AddTab(Page("p1"), "b", 1);
    // No tab was selected beforehand, so the control's own initial selection decides which page is
    // made.
    ASSERT_TRUE(tabs.Create(*m_parent));
    EXPECT_EQ(tabs.GetSelectedTab(), 0);
    EXPECT_TRUE(first->HasNativeHandle());
    EXPECT_TRUE(first->IsShown());
}

TEST_F(TabWidgetTest, ATabAddedToTheControlShowsItsPageOnlyWhenTheControlSelectsIt)
{
    CTabWidget tabs;
    ASSERT_TRUE(tabs.Create(*m_parent));
    struct Row
    {
        const char* name;
        Log expected;
        bool made;
    };
    // The first tab of an empty control is its selection; later ones are not.
    const Row rows[] = {
        {"p0", {"p0 made", "p0 shown"}, true},
        {"p1", {"p1 hidden"}, false},
    };
    for (const Row& row : rows)
    {
        m_log.clear();
        CRecordingWidget* page = Page(row.name);
        tabs.AddTab(page, row.name, 1);
        EXPECT_EQ(m_log, row.expected) << row.name;
        // Being made and being shown go together here: the second page stays without a window
        // until it is selected.
        EXPECT_EQ(page->HasNativeHandle(), row.made) << row.name;
        EXPECT_EQ(page->IsShown(), row.made) << row.name;
    }
}

TEST_F(TabWidgetTest, SelectingMovesThePageAndReselectingShowsItAgain)
{
    CTabWidget tabs;
    ASSERT_TRUE(tabs.Create(*m_parent));
    tabs.AddTab(Page("p0"), "a", 1);
    tabs.AddTab(Page("p1"), "b", 1);
    struct Row
    {
        int index;
        int selected;
        Log expected;
    };
    // The rows run in order on one widget. Selecting tab 1 again hides and shows its page but does
    // not make it twice. Page p0 was made when its tab was added, so the last row logs no "made"
    // either.
    const Row rows[] = {
        {1, 1, {"p0 hidden", "p1 made", "p1 shown"}},
        {1, 1, {"p1 hidden", "p1 shown"}},
        // A bad index changes nothing and the selected page stays.
        {7, 1, {"p1 shown"}},
        {0, 0, {"p1 hidden", "p0 shown"}},
    };
    for (const Row& row : rows)
    {
        m_log.clear();
        tabs.SelectTab(row.index);
        EXPECT_EQ(tabs.GetSelectedTab(), row.selected) << row.index;
        EXPECT_EQ(m_log, row.expected) << row.index;
    }
}

TEST_F(TabWidgetTest, TheImageListComesWithTheFirstImageAndGoesWithTheTabs)
{
    CTabWidget tabs;
    tabs.AddTab(Page("p0"), "plain", 1);
    ASSERT_TRUE(tabs.Create(*m_parent));
    tabs.AddTab(Page("p1"), "plain too", 1);
    // Tabs without images do not cause a list to be made.
    EXPECT_EQ(ControlImages(tabs), nullptr);

    Orvex::Graphics::CBitmap icon(Platform::Raster::CreateDIBSection(16, 16, 32));
    tabs.AddTab(Page("p2"), "with icon", 1, &icon);
    tabs.AddTab(Page("p3"), "another", 1, &icon);
    const C::ImageListHandle images = ControlImages(tabs);
    ASSERT_NE(images, nullptr);
    // The same bitmap was given to two tabs and counts twice: every tab with an image adds its own
    // entry. The two plain tabs add none.
    EXPECT_EQ(C::ImageList_GetImageCount(images), 2);

    tabs.RemoveAllTabs();
    EXPECT_EQ(ItemCount(tabs), 0);
    EXPECT_EQ(ControlImages(tabs), nullptr);
    // Painting after the list is gone reads nothing of it.
    m_system.InvalidateRect(tabs.GetNativeHandle(), nullptr, true);
    m_system.UpdateWindow(tabs.GetNativeHandle());
}

TEST_F(TabWidgetTest, ImagesOfTabsAddedBeforeCreateReachTheControl)
{
    CTabWidget tabs;
    Orvex::Graphics::CBitmap icon(Platform::Raster::CreateDIBSection(16, 16, 32));
    // The widget must hold on to the image until Create, because there is no control to give it to
    // yet.
    tabs.AddTab(Page("p0"), "with icon", 1, &icon);
    ASSERT_TRUE(tabs.Create(*m_parent));
    const C::ImageListHandle images = ControlImages(tabs);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(C::ImageList_GetImageCount(images), 1);
}

TEST_F(TabWidgetTest, OnlyOwnedPagesGoWithTheTabs)
{
    struct Row
    {
        const char* how;
        bool destroyWidget;
    };
    const Row rows[] = {{"RemoveAllTabs", false}, {"destruction", true}};
    for (const Row& row : rows)
    {
        m_log.clear();
        // Declared before the tab widget, so it outlives it in both rows.
        CRecordingWidget kept(m_log, "kept");
        auto tabs = std::make_unique<CTabWidget>();
        ASSERT_TRUE(tabs->Create(*m_parent));
        tabs->AddTab(Page("owned"), "a", 1);
        // The 0 leaves the page with the test; deleting it would destroy a local object.
        tabs->AddTab(&kept, "b", 0);
        // The page that must survive is the selected one, so it has a window inside the control
        // when the tabs go.
        tabs->SelectTab(1);
        m_log.clear();
        if (row.destroyWidget)
            tabs.reset();
        else
            tabs->RemoveAllTabs();
        // The exact match also shows that nothing was logged for the kept page, neither hiding nor
        // deletion.
        EXPECT_EQ(m_log, Log{"owned deleted"}) << row.how;
        if (tabs != nullptr)
        {
            EXPECT_EQ(tabs->GetTabCount(), 0);
        }
        m_log.clear();
    }
}

TEST_F(TabWidgetTest, AClickOnATabHidesTheOldPageAndMakesAndShowsTheNewOne)
{
    CTabWidget tabs;
    tabs.SetSize(Orvex::Core::C2DSize(280, 150));
    tabs.AddTab(Page("p0"), "General", 1);
    tabs.AddTab(Page("p1"), "Control Input", 1);
    tabs.AddTab(Page("p2"), "Control Output", 1);
    tabs.SelectTab(1);
    ASSERT_TRUE(tabs.Create(*m_parent));
    m_log.clear();

    // The press goes to the control and not to the widget, so the page change must come from the
    // control's notifications.
    ClickTab(tabs, 2);
    EXPECT_EQ(tabs.GetSelectedTab(), 2);
    EXPECT_EQ(m_log, (Log{"p1 hidden", "p2 made", "p2 shown"}));

    // Both notifications answer 0 (a non-zero answer to the first would keep
    // the old tab).
    for (const std::uint32_t code : {C::TCN_SELCHANGING, C::TCN_SELCHANGE})
    {
        // The reflected message is sent by hand to read its answer, which a real click does not
        // reveal.
        C::NMHDR header;
        header.hwndFrom = tabs.GetNativeHandle();
        header.code = code;
        EXPECT_EQ(m_system.Send(tabs.GetNativeHandle(), Orvex::GUI::WidgetMessages::kReflectedNotify, 0,
                                reinterpret_cast<W::LParam>(&header)),
                  0);
    }

    // The arrow keys on the focused control switch tabs the same way.
    m_log.clear();
    // Tab 1 already has its page from creation, so moving back to it logs no second "made".
    m_system.Send(tabs.GetNativeHandle(), W::WM_KEYDOWN, W::VK_LEFT, 1);
    EXPECT_EQ(tabs.GetSelectedTab(), 1);
    EXPECT_EQ(m_log, (Log{"p2 hidden", "p1 shown"}));

    // A control made again opens on the tab the user chose.
    ASSERT_TRUE(tabs.Create(*m_parent));
    EXPECT_EQ(tabs.GetSelectedTab(), 1);
}

} // namespace
} // namespace OrvexTest
