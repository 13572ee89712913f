/*
 * Drives knob, pad, button, menu, switch and slider controls with simulated input, then checks the
 * parameter values, the begun and ended captures, and the window's pixels. A common base adds the
 * pixel check, relative drags and hand-run timers to the knob fixture; the fixtures built on it
 * call its SetUp first and give their control a size before hosting it. Expected values are worked
 * out from the control's size or pixel range, so a changed SetSize changes the arithmetic in its
 * tests. The pad watches three parameters of its own instead of the inherited one, and the last
 * test builds its controls itself to destroy them mid-drag.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamPad.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The invisible controls through the headless back end on real parameters
// and actions: they behave as their image counterparts over their area and
// the window shows only what lies below them.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleActionButton;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamButton;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamLinearSlider;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamKnob;
using Orvex::DataModel::GUIWidgets::CGUIInvisibleParamPad;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;

class InvisibleControl : public KnobFixtureTest
{
protected:
    void TearDown() override
    {
        // Runs while the widget is still hosted, so a test that stopped half-way has its button
        // and modifier keys let go before the base takes the widget out.
        Left(false);
        for (const W::VirtualKey key : {W::VK_MENU, W::VK_CONTROL, W::VK_SHIFT})
            Hold(key, false);
        KnobFixtureTest::TearDown();
    }
    // Whether the window shows the root's colour all over the widget.
    ::testing::AssertionResult ShowsNothing(const Orvex::GUI::ILightWidget& widget)
    {
        // Pumps first, so that a repaint still pending is in the captured picture.
        Pump();
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_top, image))
            return ::testing::AssertionFailure() << "no capture";
        // The part of the widget inside the window.
        const C2DSize size = widget.GetSize();
        // A widget may reach past the window, and reading there would leave the image. With an
        // image 200 high, a widget 100 high at y 120 is compared for 80 rows.
        const int width = std::min(size.width, image.width - kWidgetAt.x);
        const int height = std::min(size.height, image.height - kWidgetAt.y);
        // 0xC8D2DC is 200, 210, 220, the colour the fixture's root is filled with; the mask drops
        // the top byte, which is no part of the colour. The first differing pixel is reported
        // relative to the widget.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((image.At(kWidgetAt.x + x, kWidgetAt.y + y) & 0xFFFFFFu) != 0xC8D2DCu)
                    return ::testing::AssertionFailure() << "drawn at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
    void DragBy(int dx, int dy)
    {
        // Kept in m_at so that the next press or release happens where the drag ended. Screen y
        // grows downward, so a negative dy drags up.
        m_at = W::Point{m_at.x + dx, m_at.y + dy};
        m_system.InputPointerMove(m_at, Tick());
        Pump();
    }

    // Nothing fires until a test calls TickAll. As a base member it outlives the controls in the
    // derived fixtures, which are given its address.
    CManualTimerProvider timers;
};

class InvisibleKnob : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        SetUpParam(0.0);
        // Has to follow SetUpParam, which puts the value at the minimum; from the middle a drag
        // can go either way.
        param.SetValue(0.5);
        knob.SetSize(C2DSize(40, 40));
        Host(knob);
        PointerTo(20, 20);
    }
    CGUIInvisibleParamKnob knob{&param, &timers};
};

TEST_F(InvisibleKnob, DragsOverItsDefaultLengthAndDrawsNothing)
{
    EXPECT_TRUE(ShowsNothing(knob));
    Left(true);
    // 30 of 60 pixels is half the range, so 0.5 becomes 1.0. The pointer ends at y -10, above the
    // knob, and the drag has to go on out there.
    DragBy(0, -30);
    Left(false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5 + 30.0 / 60.0) << "60 pixels per full range";
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_TRUE(ShowsNothing(knob)) << "not even while pushed";
}

TEST_F(InvisibleKnob, PixelRangeAndOrientationSetTheDrag)
{
    knob.SetPixelRange(200);
    knob.SetOrientation(true);
    param.SetValue(0.0);
    Left(true);
    DragBy(50, 0);
    Left(false);
    // 50 of 200 pixels along the horizontal gives 0.25 from the start at 0.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    // The range set on the knob reaches its keyboard control as well as the mouse.
    EXPECT_DOUBLE_EQ(knob.GetKeyboardControl().GetPixelRange(), 200.0);
}

TEST_F(InvisibleKnob, AltClickResetsAndADoubleClickOpensTheDialog)
{
    Hold(W::VK_MENU, true);
    Click();
    Hold(W::VK_MENU, false);
    // Back from 0.5 to the default given to SetUpParam.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    DoubleClick();
    EXPECT_NE(knob.GetMouseControl().GetFineEditDialog(), nullptr);
}

// A 0..1 axis of the pad with its writes counted.
struct CPadAxis
{
    explicit CPadAxis(double defaultValue)
    {
        param.GetEditableInfo() =
            CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, defaultValue);
        // 0.3 is neither a default of the three axes nor a position the click tests expect, so a
        // write to the axis shows up in its value.
        param.SetValue(0.3);
        // Leaves the fixture's own write out of the count.
        writes.Reset();
    }
    // Declared first: the watchers below are built from its events and are destroyed before it.
    CCaptureParam param;
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
    InfoTest::CEventWatcher writes{param.GetValueWrittenEvent()};
};

class InvisiblePad : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        pad.SetSize(C2DSize(200, 100));
        Host(pad);
    }
    CPadAxis x{0.1};
    CPadAxis y{0.2};
    CPadAxis z{0.9};
    CGUIInvisibleParamPad pad{&x.param, &y.param, &z.param, &timers};
};

TEST_F(InvisiblePad, AClickLandsXAndYOnThePointYUpward)
{
    struct Case
    {
        int px;
        int py;
        double x;
        double y;
    };
    // On the pad of 200 by 100, x is px / 200 and y is 1 - py / 100: the point 150, 75 gives 0.75
    // and 0.25.
    const std::vector<Case> cases = {{100, 50, 0.5, 0.5}, {150, 75, 0.75, 0.25}, {40, 10, 0.2, 0.9}};
    int clicks = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        PointerTo(c.px, c.py);
        Click();
        ++clicks;
        EXPECT_DOUBLE_EQ(x.param.GetValue(), c.x);
        EXPECT_DOUBLE_EQ(y.param.GetValue(), c.y);
        for (const CPadAxis* axis : {&x, &y})
        {
            // The counters run on through the cases, so they are compared with the clicks made so
            // far.
            EXPECT_EQ(axis->begins.Count(), clicks) << "the jump and the drag share one capture";
            EXPECT_EQ(axis->ends.Count(), clicks);
        }
    }
    EXPECT_DOUBLE_EQ(z.param.GetValue(), 0.3);
    EXPECT_TRUE(ShowsNothing(pad));
}

// Through the adapter, as a user's pointer comes: the left column and top
// row belong to the pad, the column past its right edge does not.
TEST_F(InvisiblePad, ClicksOnItsEdgePixels)
{
    struct Case
    {
        const char* name;
        int px;
        int py;
        bool written;
        double x;
        double y;
    };
    // Positions divide by the full width, so the right column gives 199 / 200 = 0.995 and not 1.
    // The coordinates in the last case are placeholders, not read because nothing is written
    // there.
    const std::vector<Case> cases = {
        {"top-left corner", 0, 0, true, 0.0, 1.0},
        {"left column", 0, 50, true, 0.0, 0.5},
        {"right column", 199, 50, true, 0.995, 0.5},
        {"past the right edge", 200, 50, false, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A value that no written case expects, so a missed click cannot pass for a write.
        x.param.SetValue(0.25);
        y.param.SetValue(0.25);
        PointerTo(c.px, c.py);
        Click();
        EXPECT_DOUBLE_EQ(x.param.GetValue(), c.written ? c.x : 0.25);
        EXPECT_DOUBLE_EQ(y.param.GetValue(), c.written ? c.y : 0.25);
    }
    // One capture for each of the three clicks on the pad; the click beside it adds none.
    EXPECT_EQ(x.ends.Count(), 3);
}

TEST_F(InvisiblePad, ADragGoesOnFromTheClickedPointOverTheSize)
{
    PointerTo(100, 50);
    Left(true);
    DragBy(20, -10);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.5 + 20.0 / 200.0);
    EXPECT_DOUBLE_EQ(y.param.GetValue(), 0.5 + 10.0 / 100.0);
    Left(false);

    // At half the size the press is again on the centre, but the same 20 and 10 pixels now move
    // each axis by 0.2 instead of 0.1.
    pad.SetSize(C2DSize(100, 50));
    PointerTo(50, 25);
    Left(true);
    DragBy(20, -10);
    Left(false);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.5 + 20.0 / 100.0) << "the drag length follows the size";
    EXPECT_DOUBLE_EQ(y.param.GetValue(), 0.5 + 10.0 / 50.0);
}

TEST_F(InvisiblePad, WithTheResetModifierNoPositionIsWritten)
{
    PointerTo(150, 20);
    Hold(W::VK_MENU, true);
    Click();
    Hold(W::VK_MENU, false);
    // A plain click at 150, 20 would have given 0.75 and 0.8. The reset also takes Z, which a
    // click leaves alone.
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(y.param.GetValue(), 0.2);
    EXPECT_DOUBLE_EQ(z.param.GetValue(), 0.9);
    // A jump written before the reset would make the count of X and Y two.
    for (const CPadAxis* axis : {&x, &y, &z})
        EXPECT_EQ(axis->writes.Count(), 1) << "the default alone";
}

TEST_F(InvisiblePad, WithoutZTheWheelAndTheDialogDoNothing)
{
    pad.SetZAxisEnabled(false);
    PointerTo(100, 50);
    Wheel(2);
    // Runs the timers by hand, so that a write put off to a timer would be seen before the count
    // is checked.
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(z.writes.Count(), 0);
    DoubleClick();
    Type(u"e");
    EXPECT_EQ(pad.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
}

class InvisibleAction : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        button.SetSize(C2DSize(30, 20));
        Host(button);
        PointerTo(10, 10);
    }
    // Command, action and button are declared in the order they point to each other, so each is
    // destroyed before what it uses.
    InfoTest::CCountingCommand ran;
    Orvex::DataModel::Objects::CAction action{&ran, false};
    CGUIInvisibleActionButton button{&action};
};

TEST_F(InvisibleAction, AClickRunsTheActionAndDrawsNothing)
{
    Click();
    EXPECT_EQ(ran.count, 1);
    EXPECT_TRUE(ShowsNothing(button));
}

TEST_F(InvisibleAction, EnabledWithItsActionDisabledWithoutOne)
{
    // The button itself is not touched: its enabled state has to follow the action both ways.
    action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    Click();
    EXPECT_EQ(ran.count, 0);
    action.SetEnabled(true);
    EXPECT_TRUE(button.IsEnabled());

    CGUIInvisibleActionButton bare;
    EXPECT_FALSE(bare.IsEnabled()) << "built without an action";
    // The action now serves two buttons at once; the local one is destroyed first.
    bare.GetAction().Connect(action);
    EXPECT_TRUE(bare.IsEnabled());
}

class InvisibleMenuButton : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        SetUpParam(0.0, 0.0, 4.0, Orvex::DataModel::Objects::kParamInteger);
        button.SetSize(C2DSize(30, 20));
        Host(button);
        PointerTo(10, 10);
    }
    CGUIInvisibleParamDropDownList button{&param, &timers};
};

TEST_F(InvisibleMenuButton, AClickOpensTheValueMenu)
{
    EXPECT_TRUE(button.IsEnabled());
    Left(true);
    // The release and the keys are queued without pumping, so they are already waiting when the
    // menu comes up. Left(false) would pump before the keys were there.
    m_system.InputPointerButton(m_at, W::PointerButton::Left, false, Tick());
    for (const W::VirtualKey key : {W::VK_DOWN, W::VK_DOWN, W::VK_DOWN, W::VK_RETURN})
    {
        Key(key, true);
        Key(key, false);
    }
    Pump();
    // The first Down selects the entry for 0, so the third one reaches 2.
    EXPECT_EQ(param.GetValue(), 2.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_TRUE(ShowsNothing(button));
}

TEST_F(InvisibleMenuButton, TheWheelStepsWithoutOpening)
{
    Wheel(1);
    // The ticks let a capture held open by a timer after the wheel end before the ends are
    // counted.
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

class InvisibleButton : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        SetUpParam(0.0, 0.0, 1.0, Orvex::DataModel::Objects::kParamBoolean);
        button.SetSize(C2DSize(30, 20));
        Host(button);
        PointerTo(10, 10);
    }
    CGUIInvisibleParamButton button{&param};
};

TEST_F(InvisibleButton, ABooleanTogglesOnEachClickAndNothingIsDrawn)
{
    for (const double expected : {1.0, 0.0, 1.0})
    {
        Left(true);
        EXPECT_TRUE(ShowsNothing(button)) << "not even pushed";
        Left(false);
        // Keeps the next press from being taken as the second half of a double click.
        m_time += 1000;
        EXPECT_EQ(param.GetValue(), expected);
    }
    EXPECT_EQ(begins.Count(), 3);
    EXPECT_EQ(ends.Count(), 3);
}

TEST_F(InvisibleButton, WithoutLoopTheLastPositionStays)
{
    button.SetLoop(false);
    EXPECT_FALSE(button.IsLoop());
    Click();
    // The first click goes from 0 to 1; with looping on, this one would wrap back to 0.
    Click();
    EXPECT_EQ(param.GetValue(), 1.0);
}

class InvisibleToggleSwitch : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        // A continuous parameter: the switch's two positions are its ends.
        SetUpParam(0.0, 0.0, 10.0);
        toggle.SetSize(C2DSize(30, 20));
        Host(toggle);
        PointerTo(10, 10);
    }
    CGUIInvisibleParamToggleSwitch toggle{&param};
};

TEST_F(InvisibleToggleSwitch, HeldAtOneReleasedAtZero)
{
    Left(true);
    // Held means the upper end of the range, which is 10 here and not 1.
    EXPECT_EQ(param.GetValue(), 10.0);
    EXPECT_TRUE(ShowsNothing(toggle));
    Left(false);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

class InvisibleSlider : public InvisibleControl
{
protected:
    void SetUp() override
    {
        InvisibleControl::SetUp();
        SetUpParam(0.0);
        slider.SetSize(C2DSize(20, 80));
        Host(slider);
    }
    // A press at `y`, a drag up by `rise`, the release.
    void PressAndRise(int y, int rise)
    {
        PointerTo(10, y);
        Left(true);
        DragBy(0, -rise);
        Left(false);
        // Without the gap a second call could count as a double click, which opens the edit dialog
        // on this slider.
        m_time += 1000;
    }
    CGUIInvisibleParamLinearSlider slider{&param, &timers};
};

TEST_F(InvisibleSlider, APressJumpsAndTheDragLengthFollowsTheSize)
{
    PressAndRise(60, 20);
    // The press at 60 of 80 jumps to 1 - 60 / 80 = 0.25 and the 20 pixels up add another 0.25.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25 + 20.0 / 80.0);
    EXPECT_EQ(begins.Count(), 1) << "the jump and the drag share one capture";

    slider.SetSize(C2DSize(20, 40));
    PressAndRise(30, 10);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25 + 10.0 / 40.0);
    EXPECT_TRUE(ShowsNothing(slider));
}

TEST_F(InvisibleSlider, APixelRangeHoldsUntilTheNextSizeChange)
{
    slider.SetPixelRange(200);
    PressAndRise(40, 20);
    // The jump still goes by the height, 1 - 40 / 80 = 0.5; the pixel range of 200 scales just the
    // drag.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5 + 20.0 / 200.0);
    // The new height of 60 replaces the 200 set above, for the mouse and the keys alike.
    slider.SetSize(C2DSize(20, 60));
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 60.0);
    EXPECT_DOUBLE_EQ(slider.GetKeyboardControl().GetPixelRange(), 60.0);
}

TEST_F(InvisibleSlider, AFixedPixelRangeHoldsThroughSizeAndOrientationChanges)
{
    slider.SetFixedPixelRange(200);
    slider.SetSize(C2DSize(20, 60));
    slider.SetOrientation(true);
    // Without the fixed range, the length would follow the height of 60 and then, once horizontal,
    // the width of 20.
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 200.0);
    EXPECT_DOUBLE_EQ(slider.GetKeyboardControl().GetPixelRange(), 200.0);
}

TEST_F(InvisibleSlider, HorizontalRunsAlongTheWidth)
{
    slider.SetSize(C2DSize(100, 20));
    slider.SetOrientation(true);
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 100.0);
    PointerTo(25, 10);
    Left(true);
    DragBy(10, 0);
    Left(false);
    // Horizontal values grow to the right: 25 / 100 from the press and 10 / 100 from the drag make
    // 0.35.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25 + 10.0 / 100.0);
}

TEST_F(InvisibleSlider, ADoubleClickOpensTheDialogUnlessItIsOff)
{
    PointerTo(10, 40);
    // Turned off first, so that the null dialog below is not left over from an earlier double
    // click that opened one.
    slider.GetMouseControl().SetFineEditEnabled(false);
    DoubleClick();
    EXPECT_EQ(slider.GetMouseControl().GetFineEditDialog(), nullptr);
    slider.GetMouseControl().SetFineEditEnabled(true);
    DoubleClick();
    EXPECT_NE(slider.GetMouseControl().GetFineEditDialog(), nullptr);
}

class DestroyedMidGesture : public InvisibleControl
{
};

TEST_F(DestroyedMidGesture, TheCaptureEndsWithTheControl)
{
    struct Case
    {
        const char* name;
        // Builds the control inside the loop, so that the test owns it and can destroy it in the
        // middle of the drag.
        std::function<std::unique_ptr<Orvex::GUI::CLightWidget>(CCaptureParam&, CManualTimerProvider&)> make;
    };
    const std::vector<Case> cases = {
        {"invisible knob",
         [](CCaptureParam& p, CManualTimerProvider& t) { return std::make_unique<CGUIInvisibleParamKnob>(&p, &t); }},
        {"invisible slider",
         [](CCaptureParam& p, CManualTimerProvider& t) {
             return std::make_unique<CGUIInvisibleParamLinearSlider>(&p, &t);
         }},
        {"click pad",
         [](CCaptureParam& p, CManualTimerProvider& t) {
             // Y and Z stay null, so the shared parameter is bound to X alone.
             return std::make_unique<CGUIInvisibleParamPad>(&p, nullptr, nullptr, &t);
         }},
        {"joystick, its thumb box over the area",
         [](CCaptureParam& p, CManualTimerProvider& t) {
             auto joystick = std::make_unique<Orvex::DataModel::GUIWidgets::CGUIImageParamJoystick>(&t);
             joystick->GetX().Connect(p);
             // A thumb box over the whole area, so that the press is on it.
             joystick->GetJoystickGraphics().SetThumbSize(Orvex::Core::C2DPoint(200, 200));
             return joystick;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Also resets the counters, so each case expects exactly one begin and one end.
        SetUpParam(0.0);
        std::unique_ptr<Orvex::GUI::CLightWidget> control = c.make(param, timers);
        control->SetSize(C2DSize(40, 40));
        Host(*control);
        PointerTo(20, 20);
        Left(true);
        DragBy(0, -5);
        // Without an open capture here, the check after the reset would prove nothing.
        EXPECT_TRUE(param.IsCaptured());
        control.reset();
        // Otherwise the fixture's TearDown would hand the root a pointer to the destroyed control.
        m_hosted = nullptr;
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(begins.Count(), 1);
        EXPECT_EQ(ends.Count(), 1);
        // The release comes after the control is gone, and leaves the button up for the next case.
        Left(false);
    }
}

} // namespace
} // namespace OrvexTest
