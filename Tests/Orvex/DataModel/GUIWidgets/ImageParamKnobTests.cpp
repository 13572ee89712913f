/*
 * Drives a knob with mouse, wheel and keys and checks the parameter's value together with the
 * begin and end of its captures. Most gestures run on a hosted knob whose parameter starts at 0
 * with a default of 0.3, with a timer provider that ticks by hand. A full sweep takes 60 pixels,
 * and a tenth of that speed applies while Shift is held. Two tests send wheel events straight to a
 * knob that has no window, and the last three check frame choice, size and pixel range without
 * input.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IKeyEvent.h"
#include "Orvex/Graphics/CDIBBitmap.h"

#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The image knob's gestures through the headless back end on a real
// parameter, and the frame it shows.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageParamKnob;

constexpr int kKnobSize = 20;

// A strip of `frames` square frames, each frame's pixels telling its index.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> KnobStrip(int frames, int state = 1)
{
    return CatalogPicture(Orvex::Core::C2DSize(kKnobSize, kKnobSize * frames), [state](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(state * 40) << 16 |
               static_cast<std::uint32_t>(y / kKnobSize * 4) << 8 | static_cast<std::uint32_t>(x * 5);
    });
}

class KnobGestures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.3);
        // One strip for every state, as a skin with only "image" gives.
        for (int state = 0; state < 5; ++state)
            knob.GetKnobGraphics().SetImage(state, *m_strip, nullptr);
        knob.GetKnobGraphics().UpdateSize();
        // Continuous, as a skin's "positions_count" of -1 makes it.
        knob.GetBinding().SetPositionsCount(-1);
        Host(knob);
        PointerTo(10, 10);
    }
    // A test may end with Shift still held, as the fine-mode drag does, so the key is released
    // before the base fixture goes down.
    void TearDown() override
    {
        Hold(W::VK_SHIFT, false);
        KnobFixtureTest::TearDown();
    }
    // Presses in the middle and drags by dy pixels (up is negative).
    void DragBy(int dy) { PointerTo(10, 10 + dy); }
    // The counts run from the start of the test, so a later call passes the running total. Equal
    // begins and ends with no capture open mean that every capture so far was closed.
    void ExpectCaptures(int count)
    {
        EXPECT_EQ(begins.Count(), count);
        EXPECT_EQ(ends.Count(), count);
        EXPECT_FALSE(param.IsCaptured());
    }
    // A null dialog gives a default rectangle instead of a call through the null pointer.
    W::Rect DialogRect(Orvex::DataModel::GUIWidgets::CGUISysParamFineEditDialog* dialog)
    {
        W::Rect rect;
        if (dialog != nullptr)
            m_system.GetWindowRect(dialog->GetNativeHandle(), rect);
        return rect;
    }

    // Declared before the knob, so it is destroyed after it: a knob with a pending wheel timer
    // still removes that timer while it is being destroyed.
    CManualTimerProvider timers;
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_strip = KnobStrip(2);
    CGUIImageParamKnob knob{&param, &timers};
};

TEST_F(KnobGestures, DragMeasuresFromTheAnchorInOneCapture)
{
    Left(true);
    EXPECT_EQ(knob.GetState().GetValue(), Orvex::DataModel::GUIWidgets::PushableWidget::Pushed);
    // The pointer is now far outside the 20-pixel knob, and the drag must still follow it.
    DragBy(-60);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    DragBy(-90);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    // The value comes from the distance to the press point: 30 / 60 = 0.5. Adding up moves from
    // the clamped 1.0 would give 1.0 - 60 / 60 = 0.
    DragBy(-30);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5) << "the overshoot is not remembered";
    Left(false);
    EXPECT_NE(knob.GetState().GetValue(), Orvex::DataModel::GUIWidgets::PushableWidget::Pushed);
    ExpectCaptures(1);
}

TEST_F(KnobGestures, ShiftMidDragReanchorsInFineMode)
{
    Left(true);
    DragBy(-30);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    Hold(W::VK_SHIFT, true);
    // The pointer stays where it is, so this move shows the knob Shift without any travel. The
    // anchor becomes 0.5 at 30 pixels up.
    DragBy(-30);
    // 60 pixels beyond the new anchor at a tenth of the speed add 60 / 600 = 0.1. Measured from
    // the first anchor, the whole drag would come to 90 / 600 = 0.15.
    DragBy(-90);
    Left(false);
    EXPECT_NEAR(param.GetValue(), 0.6, 1e-12);
    ExpectCaptures(1);
}

TEST_F(KnobGestures, DirectionAndPixelRangeZeroLeaveTheValue)
{
    struct Case
    {
        const char* name;
        bool horizontal;
        int pixelRange;
        int dx;
        int dy;
    };
    const std::vector<Case> cases = {
        {"vertical drag on a horizontal knob", true, 60, 0, -30},
        {"horizontal drag on a vertical knob", false, 60, 30, 0},
        {"pixel range 0", false, 0, 0, -30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The drags go up or right, the directions that raise a value, so a wrongly followed drag
        // would show. A lowering drag from 0 would be clamped and prove nothing.
        param.SetValue(0.0);
        knob.SetHorizontal(c.horizontal);
        knob.SetPixelRange(c.pixelRange);
        PointerTo(10, 10);
        Left(true);
        PointerTo(10 + c.dx, 10 + c.dy);
        Left(false);
        EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
        if (c.pixelRange == 0)
        {
            Wheel(1);
            Press(W::VK_UP);
            EXPECT_DOUBLE_EQ(param.GetValue(), 0.0) << "wheel and keys have no step either";
        }
    }
}

TEST_F(KnobGestures, HorizontalKnobFollowsX)
{
    knob.SetHorizontal(true);
    Left(true);
    PointerTo(10 + 30, 10);
    Left(false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
}

TEST_F(KnobGestures, FivePositionsStepByAQuarterAndPageClamps)
{
    // Five positions leave four gaps, so one step is 1 / 4.
    knob.GetBinding().SetPositionsCount(5);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    Press(W::VK_UP);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    // From 0.5 a page up ends exactly at the top, so a page is at least two steps here and is cut
    // off at 1.0.
    Press(W::VK_PRIOR);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    Press(W::VK_LEFT);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.75);
}

TEST_F(KnobGestures, ReverseWheelRaisesTowardTheUser)
{
    knob.GetBinding().SetPositionsCount(5);
    knob.GetMouseControl().SetReverseWheel(true);
    Wheel(-1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
}

TEST_F(KnobGestures, WheelCaptureEndsAtTheFirstTickAfterAQuietPeriod)
{
    knob.GetBinding().SetPositionsCount(5);
    // Ticks at 200 and 400 ms; notches at 0 and 100 ms.
    Wheel(1);
    Wheel(1);
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0].periodMs, 200);
    timers.TickAll();
    EXPECT_TRUE(param.IsCaptured()) << "a notch came within the first period";
    timers.TickAll();
    ExpectCaptures(1);
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);

    // A single notch followed by one tick already ends its capture, so the notch that starts the
    // timer does not count as activity within the period. Above it was the second notch that kept
    // the capture open past the first tick.
    Wheel(1);
    timers.TickAll();
    ExpectCaptures(2);
}

TEST_F(KnobGestures, WithoutDelayOrProviderEachNotchIsACapture)
{
    knob.GetBinding().SetPositionsCount(5);
    knob.GetMouseControl().SetWheelEndCaptureDelay(0);
    Wheel(1);
    Wheel(1);
    ExpectCaptures(2);
    EXPECT_TRUE(timers.timers.empty());

    // Bound to the same parameter, so the value goes on from 0.5 and the captures from 2. The two
    // notches below bring them to 1.0 and 4.
    CGUIImageParamKnob bare(&param, nullptr);
    bare.GetBinding().SetPositionsCount(5);
    knob.GetMouseControl().SetWheelEndCaptureDelay(200);
    // Straight to the control: the bare knob is not hosted.
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_MOUSEWHEEL, W::WParam(W::WHEEL_DELTA) << 16, 0);
    Orvex::GUI::CWin32MouseWheelEvent notch(native);
    bare.GetMouseControl().OnMouseWheel(notch);
    bare.GetMouseControl().OnMouseWheel(notch);
    ExpectCaptures(4);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
}

TEST_F(KnobGestures, ResetClicksWriteTheDefaultInOneCaptureAndNeverPush)
{
    struct Case
    {
        const char* name;
        W::VirtualKey modifier;
        std::int32_t resetModifier;
        W::PointerButton button;
    };
    // A modifier of 0 holds no key, so the right click resets by itself. Alt resets with the reset
    // modifier left at 0, while Ctrl is tried with 3.
    const std::vector<Case> cases = {
        {"Alt-click", W::VK_MENU, 0, W::PointerButton::Left},
        {"Ctrl-click with \"ctrl\"", W::VK_CONTROL, 3, W::PointerButton::Left},
        {"right click", 0, 0, W::PointerButton::Right},
    };
    int captures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        param.SetValue(0.9);
        knob.GetMouseControl().SetResetModifier(c.resetModifier);
        int pushes = 0;
        // Created anew for each case, so its count starts at zero, while the captures add up over
        // the cases.
        InfoTest::CEventWatcher pushed{knob.GetState().GetPushedChangedEvent()};
        if (c.modifier != 0)
            Hold(c.modifier, true);
        Click(c.button);
        if (c.modifier != 0)
            Hold(c.modifier, false);
        pushes = pushed.Count();
        EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);
        EXPECT_EQ(pushes, 0);
        ExpectCaptures(++captures);
    }
}

TEST_F(KnobGestures, PlusAndMinusFollowTheReversalButArrowsNever)
{
    knob.GetBinding().SetPositionsCount(5);
    // Under reversal the position is 1 minus the value. From 0.5, plus moves the position down a
    // quarter and so the value up to 0.75.
    knob.GetBinding().SetReverse(true);
    param.SetValue(0.5);
    Type(u"+");
    EXPECT_DOUBLE_EQ(knob.GetBinding().GetNormalizedValue(), 0.25) << "the position lowers";
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.75) << "the value rises";
    Type(u"-");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    // The arrow raises the position whatever the reversal, from 0.5 to 0.75, which puts the value
    // at 0.25.
    Press(W::VK_UP);
    EXPECT_DOUBLE_EQ(knob.GetBinding().GetNormalizedValue(), 0.75);
}

TEST_F(KnobGestures, DResetsAndTheDialogOpensAtTheMouseOrTheKnob)
{
    param.SetValue(0.8);
    Type(u"d");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);

    // Each dialog covers what lies right of and below its corner.
    PointerTo(12, 10);
    DoubleClick();
    auto* first = knob.GetMouseControl().GetFineEditDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DialogRect(first).left, Screen(12, 10).x);
    EXPECT_EQ(DialogRect(first).top, Screen(12, 10).y);
    // The handle is kept because the first dialog is gone once the second opens, and its pointer
    // must not be used after that.
    const W::WindowHandle firstWindow = first->GetNativeHandle();
    // Up and to the left of the first corner, where the open dialog does not cover the knob.
    PointerTo(3, 4);
    DoubleClick();
    auto* second = knob.GetMouseControl().GetFineEditDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(DialogRect(second).left, Screen(3, 4).x);
    EXPECT_EQ(DialogRect(second).top, Screen(3, 4).y);
    EXPECT_FALSE(m_system.IsWindow(firstWindow)) << "the second replaces the first";

    knob.SetFocus(true);
    Pump();
    Type(u"E");
    auto* byKey = knob.GetKeyboardControl().GetFineEditDialog();
    ASSERT_NE(byKey, nullptr);
    // Opened by key, the dialog takes the knob's own top left corner and ignores where the pointer
    // rests.
    EXPECT_EQ(DialogRect(byKey).left, Screen(0, 0).x);
    EXPECT_EQ(DialogRect(byKey).top, Screen(0, 0).y);
}

TEST_F(KnobGestures, FineEditOffOpensNothing)
{
    // Mouse and keyboard have separate switches and separate dialogs, so both are turned off and
    // both are checked.
    knob.GetMouseControl().SetFineEditEnabled(false);
    knob.GetKeyboardControl().SetFineEditEnabled(false);
    Type(u"e");
    DoubleClick();
    EXPECT_EQ(knob.GetKeyboardControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(knob.GetMouseControl().GetFineEditDialog(), nullptr);
}

TEST_F(KnobGestures, KeyCaptureEndsOnReleaseOfShiftOrWithTheFocus)
{
    Hold(W::VK_SHIFT, true);
    Hold(W::VK_UP, true);
    EXPECT_TRUE(param.IsCaptured());
    // A plain step is one pixel's worth, 1 / 60, and Shift divides it by ten.
    EXPECT_NEAR(param.GetValue(), 1.0 / 600.0, 1e-12) << "a fine step";
    // The arrow is still down here: letting go of Shift alone must close the capture.
    Hold(W::VK_SHIFT, false);
    ExpectCaptures(1);
    Hold(W::VK_UP, false);

    Hold(W::VK_UP, true);
    EXPECT_TRUE(param.IsCaptured());
    // An empty handle takes the focus away from the window while the arrow is held, so no key
    // release reaches the knob to end the capture.
    m_system.SetFocus({});
    Pump();
    ExpectCaptures(2);
    Hold(W::VK_UP, false);
}

TEST_F(KnobGestures, DisabledDefaultKeysPassEveryKeyOn)
{
    knob.GetKeyboardControl().SetEnabled(false);
    int reached = 0;
    CCallArgCommand<const Orvex::GUI::IKeyEvent&, std::function<void(const Orvex::GUI::IKeyEvent&)>> count(
        [&reached](const Orvex::GUI::IKeyEvent&) { ++reached; });
    knob.GetKeyDownEvent(nullptr).Connect(count);
    Press(W::VK_UP);
    Type(u"d");
    // The command and its counter are locals while the knob belongs to the fixture, so the link
    // must be cut before they go out of scope.
    knob.GetKeyDownEvent(nullptr).DisconnectAll(&count);
    // A reset by "d" would have written 0.3 and the arrow would have raised the value, so 0 shows
    // that neither acted.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(begins.Count(), 0);
    EXPECT_GE(reached, 2);
}

TEST_F(KnobGestures, DestroyedWithAPendingWheelTimerEndsTheCapture)
{
    auto doomed = std::make_unique<CGUIImageParamKnob>(&param, &timers);
    doomed->GetBinding().SetPositionsCount(5);
    // The high word of the first parameter holds the wheel distance, here one notch away from the
    // user. The window handle is empty because this knob is not hosted.
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_MOUSEWHEEL, W::WParam(W::WHEEL_DELTA) << 16, 0);
    Orvex::GUI::CWin32MouseWheelEvent notch(native);
    doomed->GetMouseControl().OnMouseWheel(notch);
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_TRUE(param.IsCaptured());
    // With no tick to end it, the capture has to be closed by the destructor, which must also take
    // the timer out of the provider.
    doomed.reset();
    EXPECT_TRUE(timers.timers.empty());
    ExpectCaptures(1);
}

// The frame shown: the position rounded to the nearest frame.
TEST(ImageParamKnobFrames, FrameFollowsThePositionAndFewerThanOneImageIsOneFrame)
{
    struct Case
    {
        int images;
        double position;
        int frame;
    };
    // The index is the position times the last index, rounded: 0.5 * 63 = 31.5 gives 32. Counts of
    // 1, 0 and -3 all leave one frame, so the index stays 0 and nothing is divided by zero.
    const std::vector<Case> cases = {
        {64, 0.5, 32}, {64, 0.0, 0}, {64, 1.0, 63}, {1, 0.7, 0}, {0, 1.0, 0}, {-3, 1.0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.images << " images at " << c.position);
        Orvex::DataModel::Objects::CCaptureParam param;
        param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
        CGUIImageParamKnob knob(&param, nullptr);
        knob.GetKnobGraphics().SetImagesCount(c.images);
        // Continuous, so that a position such as 0.7 is not rounded to a step before the frame is
        // chosen.
        knob.GetBinding().SetPositionsCount(-1);
        param.SetValue(c.position);
        EXPECT_EQ(knob.GetKnobGraphics().GetDrawer().GetFrameIndex(), c.frame);
        EXPECT_GE(knob.GetKnobGraphics().GetFramesCount(), 1);
    }
}

TEST(ImageParamKnobFrames, StripHeightIsDividedByTheFramesCount)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    CGUIImageParamKnob knob(&param, nullptr);
    const auto strip = CatalogPicture(Orvex::Core::C2DSize(40, 100), [](int, int) { return 0xFF102030u; });
    knob.GetKnobGraphics().SetImagesCount(3);
    knob.GetKnobGraphics().SetImage(1, *strip, nullptr);
    knob.GetKnobGraphics().UpdateSize();
    // 100 / 3 is cut to 33 whole rows, so the last row of the strip belongs to no frame.
    EXPECT_EQ(knob.GetSize(), Orvex::Core::C2DSize(40, 33));

    knob.GetKnobGraphics().SetImagesCount(0);
    knob.GetKnobGraphics().UpdateSize();
    EXPECT_EQ(knob.GetSize(), Orvex::Core::C2DSize(40, 100)) << "no images count: the whole strip is one frame";
}

TEST(ImageParamKnobFrames, PixelRangeReachesDragAndKeys)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    CGUIImageParamKnob knob(&param, nullptr);
    // One call on the knob must reach both controls, or a drag and a key step would use different
    // scales.
    knob.SetPixelRange(200);
    EXPECT_DOUBLE_EQ(knob.GetMouseControl().GetPixelRange(), 200.0);
    EXPECT_DOUBLE_EQ(knob.GetKeyboardControl().GetPixelRange(), 200.0);
}

} // namespace
} // namespace OrvexTest
