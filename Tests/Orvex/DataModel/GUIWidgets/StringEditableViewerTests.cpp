/*
 * Clicks on a hosted string field, or passes mouse events straight to its handler, and checks the
 * windows, captures and text that result. The fixture binds one captured string to the field and
 * watches its begin and end events, so the counts add up over a whole test. Window handles are
 * noted after each click, which lets a test tell a closed window from the open one. Handlers built
 * over a recording target show what is passed on to the next target.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/MessageIds.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/GUI/LightWidgetDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The text field: a click edits the string in one window at the mouse, a
// right press resets it, and the field's own mouse handling still hears
// every click.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIStringEditableViewer;
using Orvex::DataModel::Objects::CCaptureString;

class TextField : public KnobFixtureTest
{
protected:
    // The base set-up runs first because Host needs the window system it prepares. The field has
    // its size before it is hosted.
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        text.SetValue("take 3");
        field.SetSize(Orvex::Core::C2DSize(80, 20));
        Host(field);
    }
    void TearDown() override
    {
        KnobFixtureTest::TearDown();
    }
    W::Rect DialogRect()
    {
        W::Rect rect;
        if (field.GetMouseEvents().GetDialog() != nullptr)
            m_system.GetWindowRect(field.GetMouseEvents().GetDialog()->GetNativeHandle(), rect);
        return rect;
    }
    int OpenDialogs()
    {
        int open = 0;
        // Handles of closed windows stay in the list, so the sum counts just those that are still
        // windows. Two clicks that leave one window give 0 + 1 = 1.
        for (const W::WindowHandle window : m_dialogs)
            open += m_system.IsWindow(window) ? 1 : 0;
        return open;
    }
    void ClickAtField(int x, int y)
    {
        // The pointer is moved before the click because the window opens at the mouse position.
        PointerTo(x, y);
        Click();
        if (field.GetMouseEvents().GetDialog() != nullptr)
            m_dialogs.push_back(field.GetMouseEvents().GetDialog()->GetNativeHandle());
    }

    // The watchers and the field below are built from this string, so it must be declared before
    // them; it is then also destroyed after them.
    CCaptureString text;
    InfoTest::CEventWatcher textBegins{text.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher textEnds{text.GetEndCaptureEvent()};
    CGUIStringEditableViewer field{&text, true, false};
    std::vector<W::WindowHandle> m_dialogs;
};

TEST_F(TextField, TwoClicksLeaveOneWindowAtTheSecondPosition)
{
    // Each window covers what lies right of and below its corner.
    ClickAtField(60, 12);
    const W::Rect first = DialogRect();
    EXPECT_EQ(first.left, Screen(60, 12).x);
    EXPECT_EQ(first.top, Screen(60, 12).y);
    // The point (10, 5) lies left of and above the first corner (60, 12), so the open window does
    // not cover it and the click reaches the field.
    ClickAtField(10, 5);
    EXPECT_EQ(OpenDialogs(), 1);
    EXPECT_EQ(DialogRect().left, Screen(10, 5).x);
    EXPECT_EQ(DialogRect().top, Screen(10, 5).y);
    EXPECT_TRUE(text.IsCaptured()) << "the open window holds the capture";
    EXPECT_EQ(textBegins.Count(), 2);
    EXPECT_EQ(textEnds.Count(), 1) << "the first window ended its own";
}

// Records what reaches it.
class CMouseRecorder final : public Orvex::GUI::CMouseTarget
{
public:
    void OnLeftClick(const Orvex::GUI::IMouseEvent&) override { calls.push_back(probe ? probe() : "click"); }
    void OnRightButtonDown(const Orvex::GUI::IMouseEvent&) override { calls.push_back("right down"); }

    // Runs at the moment of the click, so the recorded text tells the state then and not at the
    // end of the test.
    std::function<std::string()> probe;
    std::vector<std::string> calls;
};

TEST_F(TextField, ClicksGoOnOnceAfterTheWindowOpened)
{
    // The field's own handling comes next: each click once, the window open.
    CMouseRecorder next;
    CGUIStringEditableViewer::CMouseEvents events(&next, field);
    // The probe refers to the handler, which itself needs the recorder, so it can be set only
    // after both exist.
    next.probe = [&events] { return events.GetDialog() != nullptr ? "click, window open" : "click, no window"; };
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONUP, 0, PointParameter(3, 4));
    const Orvex::GUI::CWin32MouseEvent click(native);
    events.OnLeftClick(click);
    events.OnLeftClick(click);
    EXPECT_EQ(next.calls, (std::vector<std::string>{"click, window open", "click, window open"}));
}

TEST_F(TextField, ARightPressResetsInOneCaptureAndGoesNoFurther)
{
    CMouseRecorder next;
    CGUIStringEditableViewer::CMouseEvents events(&next, field);
    // Connected after the fixture stored "take 3", so only the reset is counted.
    InfoTest::CEventWatcher changed{text.GetValueChangedEvent()};
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_RBUTTONDOWN, 0, PointParameter(3, 4));
    events.OnRightButtonDown(Orvex::GUI::CWin32MouseEvent(native));
    EXPECT_STREQ(text.GetValue(), "") << "no default text: the empty text";
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(textBegins.Count(), 1);
    EXPECT_EQ(textEnds.Count(), 1);
    EXPECT_TRUE(next.calls.empty());

    text.GetEditableInfo().SetDefault("untitled");
    Button(W::PointerButton::Right, false);
    PointerTo(5, 5);
    Button(W::PointerButton::Right, true);
    Button(W::PointerButton::Right, false);
    EXPECT_STREQ(text.GetValue(), "untitled");
    // The counts include the first reset: one capture from the direct call and one from the hosted
    // press make 2.
    EXPECT_EQ(textBegins.Count(), 2);
    EXPECT_EQ(textEnds.Count(), 2);
}

TEST_F(TextField, AnUnboundFieldStillOpensTheWindow)
{
    field.GetViewer().Disconnect();
    ClickAtField(10, 5);
    ASSERT_NE(field.GetMouseEvents().GetDialog(), nullptr);
    EXPECT_EQ(OpenDialogs(), 1);
    // The watchers still listen to the string, so zero shows that the window took no capture on
    // it.
    EXPECT_EQ(textBegins.Count(), 0);
}

} // namespace
} // namespace OrvexTest
