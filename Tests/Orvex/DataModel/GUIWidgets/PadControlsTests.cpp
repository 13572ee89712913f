/*
 * Moves a simulated pointer, wheel and keyboard over three hosted pads and checks the values,
 * writes and captures on the parameters bound to them. The fixtures declare those parameters
 * before the pad, so they outlive it, and host the pad before any input. The scratch pad changes
 * values by the distance dragged, the XY pad maps the pointer's place straight to values, and the
 * zoom selector turns a dragged rectangle into a zoom and an offset per axis. Counted capture
 * begins and ends show that a whole gesture is one capture.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Orvex/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Platform/Windowing/MessageIds.h"

#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

// The scratch pad, the XY pad and the zoom selector through the headless
// back end on real parameters.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIParamMouseCoordinates;
using Orvex::DataModel::GUIWidgets::CGUIXYZoomSelector;
using Orvex::DataModel::GUIWidgets::CParamScratchPad;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;

// A real parameter with its captures counted.
struct CAxisParam
{
    CAxisParam(double value, double defaultValue, double min = 0.0, double max = 1.0)
    {
        // The range is set before the value, so the value meets its own limits. The watchers are
        // already connected by then, so the write made here is cleared from the count.
        param.GetEditableInfo() = CParamInfo(kParamReal, min, max, defaultValue);
        param.SetValue(value);
        writes.Reset();
    }
    CCaptureParam param;
    // The watchers hook into events of param, which therefore stays declared above them: built
    // first, destroyed last.
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
    InfoTest::CEventWatcher writes{param.GetValueWrittenEvent()};
};

class ScratchPad : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        pad.GetX().Connect(x.param);
        pad.GetY().Connect(y.param);
        pad.GetZ().Connect(z.param);
        // As the skin's default "reverse_mouse_wheel" "true" sets it.
        pad.GetMouseControl().SetReverseWheel(true);
        pad.SetSize(Orvex::Core::C2DSize(80, 60));
        Host(pad);
        PointerTo(40, 30);
    }
    void TearDown() override
    {
        // The Shift-drag case ends with Shift still held, so it is let go here for every case.
        Hold(W::VK_SHIFT, false);
        KnobFixtureTest::TearDown();
    }
    double X() const { return x.param.GetValue(); }
    double Y() const { return y.param.GetValue(); }
    double Z() const { return z.param.GetValue(); }

    CAxisParam x{0.2, 0.1};
    CAxisParam y{0.2, 0.7};
    CAxisParam z{0.25, 0.9};
    CManualTimerProvider timers;
    CParamScratchPad pad{&timers};
};

TEST_F(ScratchPad, DragMovesXAndYByDistanceFromTheAnchorInOneCapture)
{
    // In this drag 40 pixels are worth the full range: 20 to the right add 0.5 to x, and 10 upward
    // add 0.25 to y.
    Left(true);
    PointerTo(60, 20);
    EXPECT_DOUBLE_EQ(X(), 0.7);
    EXPECT_DOUBLE_EQ(Y(), 0.45);
    // 60 pixels would give 1.7 and are held at 1.0. The next move is again measured from the press
    // at column 40, so column 60 gives 0.7 once more.
    PointerTo(100, 20);
    EXPECT_DOUBLE_EQ(X(), 1.0);
    PointerTo(60, 20);
    EXPECT_DOUBLE_EQ(X(), 0.7) << "the overshoot is not remembered";
    Left(false);
    EXPECT_DOUBLE_EQ(Z(), 0.25) << "a drag never moves z";
    for (const CAxisParam* axis : {&x, &y})
    {
        EXPECT_EQ(axis->begins.Count(), 1);
        EXPECT_EQ(axis->ends.Count(), 1);
    }
    EXPECT_EQ(z.begins.Count(), 0);
}

TEST_F(ScratchPad, ShiftMidDragReanchorsInFineMode)
{
    Left(true);
    PointerTo(50, 30);
    EXPECT_DOUBLE_EQ(X(), 0.45);
    // Shift sets a new anchor at column 50 and value 0.45. From there 40 pixels add 0.1, where the
    // normal rate would add 1.0.
    Hold(W::VK_SHIFT, true);
    PointerTo(51, 30);
    PointerTo(90, 30);
    Left(false);
    EXPECT_NEAR(X(), 0.55, 1e-12);
}

TEST_F(ScratchPad, WheelMovesOnlyZTowardTheUserRaisingIt)
{
    pad.GetZ().SetPositionsCount(5);
    Wheel(-1);
    EXPECT_DOUBLE_EQ(Z(), 0.5);
    Hold(W::VK_SHIFT, true);
    Wheel(-1);
    Hold(W::VK_SHIFT, false);
    EXPECT_DOUBLE_EQ(Z(), 0.75) << "a position whatever the fine mode";
    EXPECT_DOUBLE_EQ(X(), 0.2);
    EXPECT_DOUBLE_EQ(Y(), 0.2);
    // A wheel has no release, so the capture is ended by timer ticks, and both notches fall into
    // one capture.
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(z.begins.Count(), 1);
    EXPECT_EQ(z.ends.Count(), 1);
}

TEST_F(ScratchPad, KeysStepTheirAxes)
{
    pad.GetZ().SetReverse(true);
    const double zPosition = pad.GetZ().GetNormalizedValue();
    // Page Up is worth five steps of 1/40 and an arrow key one, so y becomes 0.325 and x 0.175.
    Press(W::VK_PRIOR);
    EXPECT_DOUBLE_EQ(Y(), 0.2 + 5.0 / 40.0);
    Press(W::VK_LEFT);
    EXPECT_DOUBLE_EQ(X(), 0.2 - 1.0 / 40.0);
    Type(u"+");
    EXPECT_LT(pad.GetZ().GetNormalizedValue(), zPosition) << "z's position lowers";
    EXPECT_GT(Z(), 0.25);
}

TEST_F(ScratchPad, ResetGesturesWriteTheThreeDefaultsEachInOneCapture)
{
    struct Case
    {
        const char* name;
        W::VirtualKey modifier;
        W::PointerButton button;
    };
    const std::vector<Case> cases = {
        {"Alt-press", W::VK_MENU, W::PointerButton::Left},
        {"right click", 0, W::PointerButton::Right},
    };
    // The watchers are not reset between gestures, so the expected count grows by one with each.
    int captures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (CAxisParam* axis : {&x, &y, &z})
            axis->param.SetValue(0.5);
        if (c.modifier != 0)
            Hold(c.modifier, true);
        Click(c.button);
        if (c.modifier != 0)
            Hold(c.modifier, false);
        ++captures;
        EXPECT_DOUBLE_EQ(X(), 0.1);
        EXPECT_DOUBLE_EQ(Y(), 0.7);
        EXPECT_DOUBLE_EQ(Z(), 0.9);
        for (const CAxisParam* axis : {&x, &y, &z})
        {
            EXPECT_EQ(axis->begins.Count(), captures);
            EXPECT_EQ(axis->ends.Count(), captures);
        }
        EXPECT_NE(pad.GetState().GetValue(), Orvex::DataModel::GUIWidgets::PushableWidget::Pushed);
    }
}

TEST_F(ScratchPad, WithoutZFineEditOpensNothing)
{
    // What the skin does without "z_param_id".
    pad.SetFineEditEnabled(false);
    DoubleClick();
    Type(u"E");
    EXPECT_EQ(pad.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
}

TEST_F(ScratchPad, EOpensZsDialogAtThePadsCentre)
{
    Type(u"e");
    auto* dialog = pad.GetKeyboardControl().GetFineEditDialog();
    ASSERT_NE(dialog, nullptr);
    W::Rect rect;
    // The dialog's top left corner, not its middle, lies on the centre point of the 80 x 60 pad.
    m_system.GetWindowRect(dialog->GetNativeHandle(), rect);
    EXPECT_EQ(rect.left, Screen(40, 30).x);
    EXPECT_EQ(rect.top, Screen(40, 30).y);
}

TEST_F(ScratchPad, LosingTheFocusWithArrowUpHeldEndsYsCapture)
{
    Hold(W::VK_UP, true);
    EXPECT_TRUE(y.param.IsCaptured());
    // The key is still down when the focus goes, so no key release can have ended the capture.
    m_system.SetFocus({});
    Pump();
    EXPECT_FALSE(y.param.IsCaptured());
    Hold(W::VK_UP, false);
}

class XYPad : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        pad.GetX().Connect(x.param);
        pad.GetY().Connect(y.param);
        // These sizes make size less one a round divisor: column 25 of 0 to 100 is 0.25, and row
        // 15 of 0 to 60 is 0.75, as y grows upward.
        pad.SetSize(Orvex::Core::C2DSize(101, 61));
        Host(pad);
    }
    CAxisParam x{0.3, 0.0};
    CAxisParam y{0.3, 0.0};
    CGUIParamMouseCoordinates pad;
};

TEST_F(XYPad, PointerPositionIsTheValueWithoutCapture)
{
    // The corner pixel and the left column are the pad's, as the adapter
    // brings the pointer.
    PointerTo(0, 0);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(y.param.GetValue(), 1.0);

    struct Case
    {
        int px;
        int py;
        double x;
        double y;
    };
    const std::vector<Case> cases = {
        {50, 30, 0.5, 0.5},
        {0, 30, 0.0, 0.5},
        {100, 60, 1.0, 0.0},
        {25, 15, 0.25, 0.75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        PointerTo(c.px, c.py);
        EXPECT_DOUBLE_EQ(x.param.GetValue(), c.x);
        EXPECT_DOUBLE_EQ(y.param.GetValue(), c.y);
    }
    // The columns run from 0 to 100 and the rows from 0 to 60, so both points below lie one pixel
    // outside.
    const int written = x.writes.Count();
    PointerTo(101, 30);
    PointerTo(50, 61);
    EXPECT_EQ(x.writes.Count(), written) << "past the right or bottom edge writes nothing";
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.25) << "the last position inside stays";
    EXPECT_EQ(x.begins.Count() + y.begins.Count(), 0);

    pad.GetX().SetReverse(true);
    PointerTo(100, 30);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.0) << "reversed, the right column is the minimum";
}

TEST_F(XYPad, AOnePixelAxisIsNeverWritten)
{
    // With one pixel the divisor, size less one, is 0, so that axis is left alone: at 1 x 40 only
    // y is written, at 40 x 1 only x.
    for (const Orvex::Core::C2DSize size : {Orvex::Core::C2DSize(1, 40), Orvex::Core::C2DSize(40, 1)})
    {
        pad.SetSize(size);
        Orvex::GUI::CWin32NativeEvent move(W::WindowHandle(), W::WM_MOUSEMOVE, 0, PointParameter(0, 0));
        pad.GetMouseTarget().OnMouseMove(Orvex::GUI::CWin32MouseEvent(move));
    }
    EXPECT_EQ(x.writes.Count(), 1) << "only the 40-pixel width";
    EXPECT_EQ(y.writes.Count(), 1) << "only the 40-pixel height";
}

class ZoomSelector : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        selector.SetSize(Orvex::Core::C2DSize(201, 101));
        Host(selector);
    }
    void Select(Orvex::Core::C2DPoint from, Orvex::Core::C2DPoint to)
    {
        PointerTo(from.x, from.y);
        Left(true);
        PointerTo(to.x, to.y);
        Left(false);
        m_time += 1000;
    }

    CAxisParam x{0.0, 0.0};
    CAxisParam y{0.0, 0.0};
    CAxisParam xZoom{1.0, 1.0, 1.0, 100.0};
    CAxisParam xOffset{0.0, 0.0};
    CAxisParam yZoom{1.0, 1.0, 1.0, 100.0};
    CAxisParam yOffset{0.0, 0.0};
    CGUIXYZoomSelector selector{&x.param, &y.param, &xZoom.param, &xOffset.param, &yZoom.param, &yOffset.param};
};

TEST_F(ZoomSelector, DraggedRectangleFillsTheViewCentred)
{
    PointerTo(50, 25);
    Left(true);
    PointerTo(149, 74);
    // Both end pixels count: 149 - 50 + 1 = 100 wide and 74 - 25 + 1 = 50 high.
    EXPECT_EQ(selector.GetSelectorGraphics().GetSelectionRectangle(), Orvex::Core::C2DRectangle(50, 25, 100, 50));
    Left(false);
    // The zoom is the view over the selection: 201 / 100 and 101 / 50. The offset is (zoom x
    // centre - 0.5) / (zoom - 1); with the centre at 0.5, x gives 0.505 / 1.01 = 0.5.
    EXPECT_NEAR(xZoom.param.GetValue(), 2.01, 1e-12);
    EXPECT_NEAR(yZoom.param.GetValue(), 2.02, 1e-12);
    EXPECT_NEAR(xOffset.param.GetValue(), 0.5, 1e-12);
    EXPECT_NEAR(yOffset.param.GetValue(), 0.5, 1e-12);
    EXPECT_EQ(selector.GetSelectorGraphics().GetSelectionRectangle().GetSize(), Orvex::Core::C2DSize(0, 0))
        << "hidden after the release";
    for (const CAxisParam* axis : {&xZoom, &yZoom, &xOffset, &yOffset})
    {
        EXPECT_EQ(axis->begins.Count(), 1);
        EXPECT_EQ(axis->ends.Count(), 1);
    }
}

TEST_F(ZoomSelector, RightToLeftSelectsTheDistanceLessOne)
{
    // From 149 back to 50 the distance is 99 and the width 98, where the same columns dragged
    // rightward give 100.
    Select({149, 25}, {50, 74});
    EXPECT_NEAR(xZoom.param.GetValue(), 201.0 / 98.0, 1e-12);
}

TEST_F(ZoomSelector, ReleasePastTheEdgeClampsWhereTheRangeEnds)
{
    // The release at 400 is held at column 200, so 101 columns are selected.
    Select({100, 25}, {400, 74});
    EXPECT_NEAR(xZoom.param.GetValue(), 201.0 / 101.0, 1e-12) << "zoom 1: the last column";

    CAxisParam zoomed{2.0, 1.0, 1.0, 100.0};
    selector.GetXZoom().Connect(zoomed.param);
    selector.GetX().SetZoom(2.0);
    // At zoom 2 the limit is column 400, so 350 counts in full: 251 columns scale the present zoom
    // to about 1.6.
    Select({100, 25}, {350, 74});
    EXPECT_NEAR(zoomed.param.GetValue(), 2.0 * 201.0 / 251.0, 1e-12) << "zoom 2: up to column 2 x (W - 1)";
    // The local parameter ends with this test, before the selector, so the selector goes back to
    // the fixture's own.
    selector.GetXZoom().Connect(xZoom.param);
}

TEST_F(ZoomSelector, ClickWithoutMovingKeepsTheZooms)
{
    // Taken as a selection, one pixel would ask for a zoom of 201. At zoom 1 the offset's divisor,
    // zoom - 1, is 0, so no offset is written.
    Select({60, 30}, {60, 30});
    EXPECT_DOUBLE_EQ(xZoom.param.GetValue(), 1.0);
    EXPECT_EQ(xOffset.writes.Count(), 0) << "no offset at zoom 1";
}

TEST_F(ZoomSelector, ResetGesturesWriteTheFourDefaults)
{
    for (const bool alt : {false, true})
    {
        SCOPED_TRACE(alt ? "Alt-click" : "right click");
        // Each round first moves the four values off their defaults, so the reset has something to
        // undo.
        Select({50, 25}, {149, 74});
        if (alt)
        {
            Hold(W::VK_MENU, true);
            Click();
            Hold(W::VK_MENU, false);
        }
        else
        {
            Click(W::PointerButton::Right);
        }
        EXPECT_DOUBLE_EQ(xZoom.param.GetValue(), 1.0);
        EXPECT_DOUBLE_EQ(yZoom.param.GetValue(), 1.0);
        EXPECT_DOUBLE_EQ(xOffset.param.GetValue(), 0.0);
        EXPECT_DOUBLE_EQ(yOffset.param.GetValue(), 0.0);
        EXPECT_FALSE(xZoom.param.IsCaptured());
        EXPECT_EQ(selector.GetSelectorGraphics().GetSelectionRectangle().GetSize(), Orvex::Core::C2DSize(0, 0));
    }
}

TEST_F(ZoomSelector, OffsetFollowsTheZoomTheParameterHolds)
{
    // The drag asks for 2.01 but the parameter stops at 1.5, and the expected offset uses the
    // stored value: (0.75 - 0.5) / 0.5 = 0.5.
    CAxisParam limited{1.0, 1.0, 1.0, 1.5};
    selector.GetXZoom().Connect(limited.param);
    Select({50, 25}, {149, 74});
    EXPECT_DOUBLE_EQ(limited.param.GetValue(), 1.5);
    EXPECT_NEAR(xOffset.param.GetValue(), (1.5 * 0.5 - 0.5) / 0.5, 1e-12);
    selector.GetXZoom().Connect(xZoom.param);
}

} // namespace
} // namespace OrvexTest
