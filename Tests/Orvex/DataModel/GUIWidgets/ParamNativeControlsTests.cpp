/*
 * Binds a native check box and a drop-down list to a parameter and checks both directions: a value
 * set from outside must show in the control, and a click, pick or key must reach the parameter.
 * What the user's action does is read from a log that keeps captures and written values in order.
 * Values set by the test land in the same log, so tests clear it after their setup. The fixture
 * places the controls at one fixed point, which the pointer positions are worked out from.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/VirtualKeys.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/GUI/Widgets/RecordingControlWidget.h"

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
using Orvex::DataModel::GUIWidgets::CGUISysParamCheckBox;
using Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;

// A 0..1 parameter whose captures and writes are logged in order, as a host
// recording automation sees them.
struct CRecordingParam
{
    // The probes are installed last, so the log starts empty despite the SetValue above them. They
    // capture this, so the object must stay where it was built.
    CRecordingParam()
    {
        param.GetEditableInfo() = CParamInfo(kParamReal, 0.0, 1.0, 0.0);
        param.SetValue(0.0);
        begin.SetProbe([this] { log.push_back("begin"); });
        end.SetProbe([this] { log.push_back("end"); });
        // std::to_string gives six decimals, so 0.75 becomes "0.750000" and the first four
        // characters "0.75". Values from 10 up would lose a decimal.
        written.SetProbe([this] { log.push_back(std::to_string(param.GetValue()).substr(0, 4)); });
    }
    void Clear() { log.clear(); }

    CCaptureParam param;
    std::vector<std::string> log;
    InfoTest::CEventWatcher begin{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher end{param.GetEndCaptureEvent()};
    InfoTest::CEventWatcher written{param.GetValueWrittenEvent()};
};

class ParamNativeControlsTest : public ControlWidgetTest
{
protected:
    // The top left corner of the placed control; click points are offsets from it.
    static constexpr W::Point kAt{10, 10};

    void Place(Orvex::GUI::CWidget& widget, C2DSize size)
    {
        widget.SetPosition(C2DPoint(kAt.x, kAt.y));
        widget.SetSize(size);
        ASSERT_TRUE(widget.Create(*m_parent));
        Pump();
    }
    std::vector<std::string> Items(const CGUISysParamDropDownList& list) const
    {
        std::vector<std::string> items;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            // CB_GETLBTEXT is given no buffer length, so an item's text and its terminator must
            // fit in these 32 units.
            std::u16string text(32, u'\0');
            m_system.Send(list.GetNativeHandle(), C::CB_GETLBTEXT, static_cast<W::WParam>(i),
                          reinterpret_cast<W::LParam>(text.data()));
            // The buffer is cut at the first terminator, and each UTF-16 unit is narrowed to one
            // char, which keeps ASCII text intact.
            items.emplace_back(text.begin(), text.begin() + static_cast<long>(std::u16string(text.c_str()).size()));
        }
        return items;
    }
    // The model parameter's own text for a value.
    std::string TextOf(double value) const
    {
        // A separate parameter with the same info formats the value, so the model keeps its own
        // value and nothing is logged.
        CCaptureParam reference;
        reference.GetEditableInfo() = m_model.param.GetInfo();
        reference.SetValue(value);
        char* text = reference.GetValueAsString();
        std::string result(text);
        delete[] text;
        return result;
    }
    void PickItem(CGUISysParamDropDownList& list, int index)
    {
        // With the corner at (10, 10) the click falls on (30, 20), inside the 120 by 23 lists that
        // the tests place.
        PickFromDropDown(W::Point{kAt.x + 20, kAt.y + 10}, list.GetNativeHandle(), list.GetCount(), index);
    }

    CRecordingParam m_model;
};

TEST_F(ParamNativeControlsTest, CheckBoxIsCheckedStrictlyAboveOneHalf)
{
    CGUISysParamCheckBox box(&m_model.param);
    Place(box, C2DSize(60, 20));
    struct Case
    {
        double value;
        bool checked;
    };
    // From 0.5001 on, every case flips the state of the one before, so a box that missed an update
    // would fail.
    for (const Case& c : {Case{0.5, false}, Case{0.5001, true}, Case{0.0, false}, Case{1.0, true}})
    {
        m_model.param.SetValue(c.value);
        EXPECT_EQ(box.IsChecked(), c.checked) << c.value;
    }
}

TEST_F(ParamNativeControlsTest, CheckBoxClickWritesTheNewStateInOneCapture)
{
    CGUISysParamCheckBox box(&m_model.param);
    Place(box, C2DSize(60, 20));
    m_model.param.SetValue(1.0);
    ASSERT_TRUE(box.IsChecked());
    // Drops the entry that setting 1.0 left, so the log holds the click alone.
    m_model.Clear();
    ClickAt(W::Point{kAt.x + 5, kAt.y + 5});
    // The write has to lie between the begin and the end, and a checked box turns to 0.
    EXPECT_EQ(m_model.log, (std::vector<std::string>{"begin", "0.00", "end"}));
    EXPECT_FALSE(box.IsChecked());

    m_model.Clear();
    ClickAt(W::Point{kAt.x + 5, kAt.y + 5}, 5000);
    EXPECT_EQ(m_model.log, (std::vector<std::string>{"begin", "1.00", "end"}));
    EXPECT_TRUE(box.IsChecked());
}

TEST_F(ParamNativeControlsTest, CheckBoxOfADisabledBindingShowsTheUnchangedParameterAfterAClick)
{
    CGUISysParamCheckBox box(&m_model.param);
    Place(box, C2DSize(60, 20));
    // This disables the binding, not the widget itself. The click must then neither write nor
    // leave the box showing a state the parameter does not have.
    box.GetControl().SetEnabled(false);
    ClickAt(W::Point{kAt.x + 5, kAt.y + 5});
    EXPECT_EQ(m_model.param.GetValue(), 0.0);
    EXPECT_FALSE(box.IsChecked());
}

TEST_F(ParamNativeControlsTest, CheckBoxSendsNothingForAChangeThatStaysOnOneSide)
{
    TRecordingControlWidget<CGUISysParamCheckBox> box(&m_model.param);
    Place(box, C2DSize(60, 20));
    m_model.param.SetValue(0.2);
    // Forgets the messages from creation and the first value, so only the later changes are
    // counted.
    box.received.clear();
    m_model.param.SetValue(0.3);
    EXPECT_TRUE(box.Received(C::BM_SETCHECK).empty());
    // 0.2 and 0.3 both lie below one half and need no message; 0.8 crosses it and needs exactly
    // one.
    m_model.param.SetValue(0.8);
    EXPECT_EQ(box.Received(C::BM_SETCHECK).size(), 1u);
}

TEST_F(ParamNativeControlsTest, CheckBoxConnectedLaterFollowsItsParameter)
{
    CGUISysParamCheckBox box;
    Place(box, C2DSize(60, 20));
    ClickAt(W::Point{kAt.x + 5, kAt.y + 5});
    EXPECT_FALSE(box.IsChecked()) << "without a parameter the box shows position 0";
    // The value is set before the binding knows the parameter, so Connect itself has to bring the
    // state over.
    m_model.param.SetValue(0.9);
    box.GetControl().Connect(m_model.param);
    EXPECT_TRUE(box.IsChecked());
}

TEST_F(ParamNativeControlsTest, ListItemsAreThePositionTextsAndTheSelectionIsTheNearestItem)
{
    CGUISysParamDropDownList list(&m_model.param);
    list.GetControl().SetPositionsCount(5);
    Place(list, C2DSize(120, 23));
    EXPECT_EQ(Items(list),
              (std::vector<std::string>{TextOf(0.0), TextOf(0.25), TextOf(0.5), TextOf(0.75), TextOf(1.0)}));

    m_model.Clear();
    struct Case
    {
        double value;
        int index;
    };
    // With five positions the index is the value times 4, rounded: 0.6 gives 2.4 and item 2, 0.63
    // gives 2.52 and item 3.
    for (const Case& c : {Case{0.6, 2}, Case{0.63, 3}, Case{0.0, 0}, Case{1.0, 4}})
    {
        m_model.param.SetValue(c.value);
        EXPECT_EQ(list.GetSelectedIndex(), c.index) << c.value;
    }
    // The four entries are the test's own SetValue calls; a list that wrote its selection back
    // would add more.
    EXPECT_EQ(m_model.log.size(), 4u) << "outside changes are not written back";
}

TEST_F(ParamNativeControlsTest, ListPickIsOneCaptureAndArrowKeysWriteThenEnd)
{
    CGUISysParamDropDownList list(&m_model.param);
    list.GetControl().SetPositionsCount(5);
    Place(list, C2DSize(120, 23));
    m_model.Clear();
    PickItem(list, 3);
    // Item 3 of five stands for 3 / 4 = 0.75.
    EXPECT_EQ(m_model.log, (std::vector<std::string>{"begin", "0.75", "end"}));
    EXPECT_EQ(list.GetSelectedIndex(), 3);

    m_model.Clear();
    list.SetFocus(true);
    // The list is still on item 3 from the pick, so one step up is item 2, and 2 / 4 = 0.5.
    Press(W::VK_UP);
    // The value, then an end that finds no capture of the binding open.
    EXPECT_EQ(m_model.log, (std::vector<std::string>{"0.50"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    EXPECT_FALSE(list.GetControl().IsCaptured());
}

// One position: one item, index 0, and a pick writes position 0 rather than
// dividing by zero items between.
TEST_F(ParamNativeControlsTest, ListOverOnePositionHasOneItemThatWritesPositionZero)
{
    // A range that starts at 2 tells position 0 apart from the value 0, and starting at 5.0 makes
    // the pick a visible change.
    m_model.param.GetEditableInfo() = CParamInfo(kParamReal, 2.0, 8.0, 2.0);
    m_model.param.SetValue(5.0);
    CGUISysParamDropDownList list(&m_model.param);
    list.GetControl().SetPositionsCount(1);
    Place(list, C2DSize(120, 23));
    ASSERT_EQ(list.GetCount(), 1);
    // The only item is selected even though the value, 5.0, is not the one it stands for.
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_EQ(Items(list), std::vector<std::string>{TextOf(2.0)});
    m_model.Clear();
    PickItem(list, 0);
    EXPECT_EQ(m_model.param.GetValue(), 2.0);
    EXPECT_EQ(m_model.log, (std::vector<std::string>{"begin", "2.00", "end"}));
}

TEST_F(ParamNativeControlsTest, ListRefillsWhenThePositionsChangeAndKeepsItemsWithoutPositions)
{
    CGUISysParamDropDownList list(&m_model.param);
    list.GetControl().SetPositionsCount(3);
    Place(list, C2DSize(120, 23));
    EXPECT_EQ(list.GetCount(), 3);
    // Cleared here so that the empty log at the end speaks for both later changes of the position
    // count.
    m_model.Clear();
    list.GetControl().SetPositionsCount(4);
    EXPECT_EQ(list.GetCount(), 4);
    list.GetControl().SetPositionsCount(-1);
    EXPECT_EQ(list.GetCount(), 4) << "a continuous axis has no items to show";
    EXPECT_TRUE(m_model.log.empty()) << "filling selects without writing";
}

TEST_F(ParamNativeControlsTest, ListWithoutFillItemsKeepsItsOwnItems)
{
    CGUISysParamDropDownList list(&m_model.param, false);
    list.GetControl().SetPositionsCount(5);
    Place(list, C2DSize(120, 23));
    // The five positions add no items, because the second constructor argument turned filling off.
    EXPECT_EQ(list.GetCount(), 0);
    list.AddString("low");
    list.AddString("high");
    m_model.param.SetValue(0.9);
    // The nearest of the five positions would be 4, as 0.9 x 4 = 3.6, an index this list does not
    // have. The selection lands on the last of its two own items.
    EXPECT_EQ(list.GetSelectedIndex(), 1);
}

} // namespace
} // namespace OrvexTest
