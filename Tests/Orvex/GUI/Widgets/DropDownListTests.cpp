/*
 * Checks where a drop-down list keeps its items, in what order it reports the steps of a
 * selection, and when it draws. One list logs its handler calls as text, while a counter connected
 * to the selection-changed event counts notifications; clicks and keys sent through the fixture
 * set them off. The items live in the native control, so a list must be created before strings are
 * added to it, and the placing helper keeps that order.
 */
#include "ControlWidgetFixture.h"
#include "RecordingControlWidget.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/CDropDownListWidgetBase.h"
#include "Orvex/GUI/Widgets/IDropDownListEventsHandler.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::Widgets::CDropDownList;
using Orvex::GUI::Widgets::CDropDownListWidgetBase;

// A list whose handler logs the calls with the selection it read.
class CLoggingList final : public CDropDownListWidgetBase, private IDropDownListEventsHandler
{
public:
    IDropDownListEventsHandler* GetEventsHandler() override { return this; }
    std::vector<std::string> log;

private:
    void OnSelEndOk() override { log.push_back("SelEndOk"); }
    void OnSelChange(int index) override { log.push_back("SelChange " + std::to_string(index)); }
    void OnSelEndCancel() override { log.push_back("SelEndCancel"); }
};

class CCounter final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class DropDownListTest : public ControlWidgetTest
{
protected:
    // Used both for placing the list and for working out where to click, so the two cannot drift
    // apart.
    static constexpr W::Point kAt{10, 10};

    // Strings are added only after Create, since earlier ones would be lost. The closing Pump
    // handles what creation left in the queue before the test acts.
    void Place(CDropDownListWidgetBase& list, std::initializer_list<const char*> items)
    {
        list.SetPosition(C2DPoint(kAt.x, kAt.y));
        list.SetSize(C2DSize(120, 23));
        ASSERT_TRUE(list.Create(*m_parent));
        for (const char* item : items)
            list.AddString(item);
        Pump();
    }
    // Drops the list with a click and picks an item with another.
    void Pick(CDropDownListWidgetBase& list, int index)
    {
        // The click lands at (30, 20), inside the field that spans 10 to 130 across and 10 to 33
        // down. The item count lets the fixture divide the dropped list's height into rows and
        // find the one to click.
        PickFromDropDown(W::Point{kAt.x + 20, kAt.y + 10}, list.GetNativeHandle(), list.GetCount(), index);
    }
};

TEST_F(DropDownListTest, ItemsAndSelectionLiveInTheControlAndItemsBeforeCreateAreLost)
{
    CLoggingList list;
    // Without a control there is nowhere to put the string, and -1 reports that.
    EXPECT_EQ(list.AddString("early"), -1);
    Place(list, {});
    EXPECT_EQ(list.GetCount(), 0) << "added before Create: lost";
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    // Reserves room without adding items: the next string still gets index 0.
    list.InitStorage(3, 64);
    EXPECT_EQ(list.AddString("one"), 0);
    EXPECT_EQ(list.AddString("\xC3\xA9t\xC3\xA9"), 1);
    EXPECT_EQ(list.GetCount(), 2);
    list.SetSelectedIndex(1);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    // Eight units hold the three characters and their terminator. Comparing through c_str() stops
    // at the first null, so the unused units do not count.
    std::u16string text(8, u'\0');
    m_system.Send(list.GetNativeHandle(), C::CB_GETLBTEXT, 1, reinterpret_cast<W::LParam>(text.data()));
    EXPECT_EQ(std::u16string(text.c_str()), u"\u00E9t\u00E9");
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_TRUE(list.log.empty()) << "changes from code notify nothing";
}

TEST_F(DropDownListTest, TheHandlerSeesPicksArrowKeysAndCancelsInTheControlsOrder)
{
    CLoggingList list;
    Place(list, {"one", "two", "three"});
    Pick(list, 2);
    EXPECT_EQ(list.log, (std::vector<std::string>{"SelEndOk", "SelChange 2"}));
    list.log.clear();
    Pick(list, 2);
    EXPECT_EQ(list.log, (std::vector<std::string>{"SelEndOk", "SelChange 2"})) << "also for the selected item";

    list.log.clear();
    list.SetFocus(true);
    // The pick left index 2 selected, so Up moves to 1. With the list closed there is no SelEndOk
    // before the change.
    Press(W::VK_UP);
    EXPECT_EQ(list.log, std::vector<std::string>{"SelChange 1"}) << "arrow keys on the closed list";

    list.log.clear();
    ClickAt(W::Point{kAt.x + 20, kAt.y + 10});
    EXPECT_NE(m_system.Send(list.GetNativeHandle(), C::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(m_system.GetFocus(), list.GetNativeHandle());
    // Escape closes the dropped list and leaves the selection at 1, where the arrow key put it.
    Press(W::VK_ESCAPE);
    EXPECT_EQ(list.log, std::vector<std::string>{"SelEndCancel"});
    EXPECT_EQ(list.GetSelectedIndex(), 1);
}

TEST_F(DropDownListTest, SelectionChangedNotifiesForEachChangeButNotForTheEndOfASelection)
{
    CDropDownList list;
    CCounter changes;
    // Connected before the list is created and filled, so a notification from either step would
    // spoil the count of 1 below.
    list.GetSelectionChangedEvent().Connect(changes);
    Place(list, {"one", "two", "three"});
    Pick(list, 2);
    EXPECT_EQ(changes.count, 1) << "SELENDOK then SELCHANGE: one notification";
    list.SetFocus(true);
    Press(W::VK_UP);
    EXPECT_EQ(changes.count, 2);
    ClickAt(W::Point{kAt.x + 20, kAt.y + 10});
    Press(W::VK_ESCAPE);
    EXPECT_EQ(changes.count, 2) << "a cancelled selection notifies nothing";
    list.SetSelectedIndex(0);
    EXPECT_EQ(changes.count, 2) << "nor a selection made by code";
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    // changes is declared after list and is destroyed first, so it is disconnected while both
    // still exist.
    list.GetSelectionChangedEvent().DisconnectAll(&changes);
}

TEST_F(DropDownListTest, AListCreatedHiddenDrawsNothingUntilShownThenRedrawsWhole)
{
    TRecordingControlWidget<CDropDownList> list;
    // Hidden before the control exists. Adding two items and selecting one afterwards must still
    // cause no paint.
    list.Show(false);
    Place(list, {"one", "two"});
    list.SetSelectedIndex(1);
    Pump();
    // Redraw is switched off just once, however many changes follow while the list is hidden.
    ASSERT_EQ(list.Received(C::WM_SETREDRAW).size(), 1u);
    EXPECT_EQ(list.Received(C::WM_SETREDRAW)[0].wParam, 0u);
    EXPECT_TRUE(list.Received(W::WM_PAINT).empty());

    list.received.clear();
    list.Show(true);
    Pump();
    ASSERT_EQ(list.Received(C::WM_SETREDRAW).size(), 1u);
    EXPECT_EQ(list.Received(C::WM_SETREDRAW)[0].wParam, 1u);
    EXPECT_FALSE(list.Received(W::WM_PAINT).empty());
    W::Rect update;
    EXPECT_FALSE(m_system.GetUpdateRect(list.GetNativeHandle(), update)) << "nothing left to paint";

    list.received.clear();
    // There is no Pump before the check, so the message must have reached the control by the time
    // Show returns.
    list.Show(false);
    ASSERT_EQ(list.Received(C::WM_SETREDRAW).size(), 1u);
    EXPECT_EQ(list.Received(C::WM_SETREDRAW)[0].wParam, 0u);
}

} // namespace
} // namespace OrvexTest
