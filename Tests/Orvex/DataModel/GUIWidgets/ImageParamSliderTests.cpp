/*
 * Checks a slider made of a bar picture and a thumb picture over a parameter. The geometry tests
 * set a value and read back positions, sizes, drawn pixels and redraw requests without a window.
 * The gesture tests host the slider in a window and send pointer, wheel and key input, then
 * compare the value and the number of captures. The remaining tests call the mouse target
 * directly. Most expected numbers come from one 200-pixel bar whose margins of 10 leave an active
 * length of 180 pixels.
 */
#include "KnobFixture.h"
#include "LinearSliderFixture.h"

#include "HeadlessWidgetInput.h"

#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/MessageIds.h"

#include "Support/ScopedAllocationCounter.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The image slider: the bar and thumb geometry of its graphics for every
// orientation, margin and centre, the redraws a value change asks for, and
// its gestures through the headless back end on a real parameter.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider;

// The row of the issue: a 200-pixel bar, margins 10 and 10, a thumb 21 wide
// whose centre (10) lies within the margin before.
const LinearBarLook kRowSlider{C2DSize(200, 20), C2DSize(21, 20), true, 10, 10, C2DPoint(-1, -1)};

// A slider over its own 0..1 parameter, dressed, not hosted.
struct SliderOnParam
{
    explicit SliderOnParam(const LinearBarLook& look) : pictures(look)
    {
        param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
        slider.SetOrientation(look.horizontal);
        pictures.Dress(slider.GetSliderGraphics(), 4);
    }
    C2DPoint ThumbCentre()
    {
        const C2DPoint at = slider.GetSliderGraphics().GetThumbPosition();
        const C2DSize thumb = slider.GetSliderGraphics().GetThumb().GetMaxImageSize();
        const C2DPoint centre = slider.GetSliderGraphics().GetThumbCenter();
        // A centre of -1 stands for the middle of the thumb, rounded down: 10 for a width of 21
        // and 9 for a height of 20. Adding it to the thumb's corner gives the point that marks the
        // value.
        return C2DPoint(at.x + (centre.x == -1 ? (thumb.width - 1) / 2 : centre.x),
                        at.y + (centre.y == -1 ? (thumb.height - 1) / 2 : centre.y));
    }

    // The slider is declared last and so is destroyed first, while the parameter and the pictures
    // it was given still exist.
    Orvex::DataModel::Objects::CCaptureParam param;
    CLinearBarPictures pictures;
    CSkinLinearParamSlider slider{&param, nullptr};
};

TEST(LinearSliderGeometry, ThumbCentreTravelsFromMarginToMarginAtBothOrientations)
{
    struct Case
    {
        const char* name;
        LinearBarLook look;
        double value;
        C2DPoint centre;
        C2DSize preferred;
        C2DPoint barOrigin;
    };
    // The centre travels over the pixels between the margins: 10 to 189 on the 200-pixel row. On
    // the vertical bar the margin after lies at the top, so the centre runs from 189 up to 20.
    // Where the thumb overhangs the bar, the preferred size grows and the bar's origin moves in,
    // as with 20 - 25 = -5, which gives a height of 205 and an origin of 5.
    const std::vector<Case> cases = {
        {"horizontal at 0", kRowSlider, 0.0, C2DPoint(10, 9), C2DSize(200, 20), C2DPoint(0, 0)},
        {"horizontal at 1", kRowSlider, 1.0, C2DPoint(189, 9), C2DSize(200, 20), C2DPoint(0, 0)},
        {"horizontal at 0.5", kRowSlider, 0.5, C2DPoint(100, 9), C2DSize(200, 20), C2DPoint(0, 0)},
        // Vertical: 0 at the bottom over the margin before (10), 1 at the top
        // under the margin after (20).
        {"vertical at 0",
         {C2DSize(20, 200), C2DSize(20, 21), false, 10, 20, C2DPoint(-1, -1)},
         0.0,
         C2DPoint(9, 189),
         C2DSize(20, 200),
         C2DPoint(0, 0)},
        {"vertical at 1",
         {C2DSize(20, 200), C2DSize(20, 21), false, 10, 20, C2DPoint(-1, -1)},
         1.0,
         C2DPoint(9, 20),
         C2DSize(20, 200),
         C2DPoint(0, 0)},
        // A thumb centre 25 below its top overhangs the top margin (20) by 5,
        // its bottom (35 - 1 - 25 = 9) not the bottom margin (10).
        {"vertical thumb over the top margin",
         {C2DSize(20, 200), C2DSize(20, 35), false, 10, 20, C2DPoint(-1, 25)},
         1.0,
         C2DPoint(9, 25),
         C2DSize(20, 205),
         C2DPoint(0, 5)},
        // A thumb centre 20 right of its left edge beyond the margin before
        // (10): the bar moves right by 10 and the thumb overhangs both ends.
        {"thumb centre beyond the margin before",
         {C2DSize(200, 20), C2DSize(41, 30), true, 10, 10, C2DPoint(-1, -1)},
         0.0,
         C2DPoint(20, 14),
         C2DSize(220, 30),
         C2DPoint(10, 5)},
        {"no thumb picture",
         {C2DSize(200, 20), C2DSize(0, 0), true, 10, 10, C2DPoint(-1, -1)},
         1.0,
         C2DPoint(189, 0),
         C2DSize(200, 20),
         C2DPoint(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SliderOnParam subject(c.look);
        subject.param.SetValue(c.value);
        auto& graphics = subject.slider.GetSliderGraphics();
        EXPECT_EQ(graphics.GetPreferredSize(), c.preferred);
        EXPECT_EQ(subject.slider.GetSize(), c.preferred) << "sized to the preferred size";
        EXPECT_EQ(graphics.GetBarOrigin(), c.barOrigin);
        if (c.look.thumb.width > 0)
            EXPECT_EQ(subject.ThumbCentre(), c.centre);
        else
            EXPECT_EQ(graphics.GetThumbPosition().x, c.centre.x) << "the centre of an empty thumb is its corner";
        // A preferred size larger than the bar means that some area lies beside the bar, where the
        // background has to show: 220x30 around a bar of 200x20, for example.
        const bool overhangs = c.preferred != c.look.bar;
        EXPECT_EQ(graphics.IsTransparent(), overhangs) << "opaque bars show through only beside the bar";
    }
}

TEST(LinearSliderGeometry, DrawnBarFillsUpToTheThumbWhichSitsOnTop)
{
    SliderOnParam subject(kRowSlider);
    subject.param.SetValue(0.5);
    CatalogCanvas canvas(C2DSize(200, 20));
    subject.slider.GetSliderGraphics().Draw(*canvas.surface);
    // At 0.5 the centre is at 100 and the thumb reaches 10 pixels to each side. The probes stand
    // in pairs across its edges, so an error of one pixel shows.
    struct Probe
    {
        int x;
        std::uint32_t word;
    };
    // Filled from the margin before to the thumb, the thumb over 90..110.
    for (const Probe& probe : {Probe{0, kSliderFilledBar}, Probe{89, kSliderFilledBar}, Probe{90, kSliderThumb},
                               Probe{110, kSliderThumb}, Probe{111, kSliderPlainBar}, Probe{199, kSliderPlainBar}})
        EXPECT_EQ(canvas.Pixel(probe.x, 10), probe.word) << "at x " << probe.x;
}

TEST(LinearSliderGeometry, AValueChangeRedrawsBothThumbsAndTheChangedFillOnly)
{
    SliderOnParam subject(kRowSlider);
    subject.param.SetValue(0.25);
    CRedrawRecorder redraws;
    subject.slider.GetSliderGraphics().GetRedrawEvent().Connect(redraws);
    subject.param.SetValue(0.5);
    // The recorder is destroyed before the slider, so it has to leave the slider's event first.
    // Here this also ends the recording before the texts are compared.
    subject.slider.GetSliderGraphics().GetRedrawEvent().DisconnectAll(&redraws);
    std::vector<std::string> texts;
    for (const C2DRectangle& r : redraws.requests)
        texts.push_back(LinearBarRectText(r));
    // The thumb at 45 and at 90; the fill (margin before and run) from 55 to
    // 100 pixels long.
    EXPECT_EQ(texts, (std::vector<std::string>{"45,0 21x20", "90,0 21x20", "0,0 100x20"}));
}

TEST(LinearSliderGeometry, ReverseSwapsTheFilledSideAndRedrawsTheWholeBar)
{
    SliderOnParam subject(kRowSlider);
    subject.param.SetValue(0.25);
    auto& graphics = subject.slider.GetSliderGraphics();
    EXPECT_EQ(graphics.GetBar().GetFilledRectangle().x, 0);
    CRedrawRecorder redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    // The parameter's value stays as it is and only its position turns from 0.25 to 0.75. The
    // filled part changes ends, so redrawing just the stretch between two thumb places would not
    // be enough.
    subject.slider.GetBinding().SetReverse(true);
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
    const C2DRectangle filled = graphics.GetBar().GetFilledRectangle();
    EXPECT_EQ(filled.x + filled.width, 200) << "filled from the right, the minimum's end";
    EXPECT_NEAR(subject.slider.GetBinding().GetNormalizedValue(), 0.75, 1e-12);
    bool wholeBar = false;
    for (const C2DRectangle& r : redraws.requests)
        wholeBar = wholeBar || r == C2DRectangle(0, 0, 200, 20);
    EXPECT_TRUE(wholeBar);
}

TEST(LinearSliderGeometry, FixedPixelRangeStaysThroughResizes)
{
    SliderOnParam subject(kRowSlider);
    // A fixed range is not recomputed: the resize to 300 with margins of 10 would otherwise make
    // it 280. SetPixelRange, in contrast, holds only until the next resize.
    subject.slider.SetFixedPixelRange(500);
    subject.slider.SetSize(C2DSize(300, 20));
    subject.slider.GetSliderGraphics().SetMargins(10, 10);
    EXPECT_DOUBLE_EQ(subject.slider.GetSliderMouseTarget().GetPixelRange(), 500.0);
    EXPECT_DOUBLE_EQ(subject.slider.GetKeyboardControl().GetPixelRange(), 500.0);
}

TEST(LinearSliderGeometry, ResizingTheBarTakesTheActiveLengthAsPixelRange)
{
    SliderOnParam subject(kRowSlider);
    EXPECT_DOUBLE_EQ(subject.slider.GetSliderMouseTarget().GetPixelRange(), 180.0);
    subject.slider.SetPixelRange(500);
    EXPECT_DOUBLE_EQ(subject.slider.GetKeyboardControl().GetPixelRange(), 500.0);
    subject.slider.SetSize(C2DSize(300, 20));
    EXPECT_EQ(subject.slider.GetSliderGraphics().GetBar().GetSize(), C2DSize(300, 20));
    EXPECT_DOUBLE_EQ(subject.slider.GetSliderMouseTarget().GetPixelRange(), 280.0) << "the explicit range is replaced";
    EXPECT_DOUBLE_EQ(subject.slider.GetKeyboardControl().GetPixelRange(), 280.0);

    // Margins that fill the bar leave no range, never a negative one.
    subject.slider.GetSliderGraphics().SetMargins(200, 200);
    // The margins add up to 400 on a bar of 250, a difference of -150, and the range stops at 0. A
    // negative range would turn the direction of a drag around.
    subject.slider.SetSize(C2DSize(250, 20));
    EXPECT_DOUBLE_EQ(subject.slider.GetSliderMouseTarget().GetPixelRange(), 0.0);
}

TEST(LinearSliderGeometry, ImagesFollowHoverAndFocusButNotThePress)
{
    SliderOnParam subject(kRowSlider);
    auto& slider = subject.slider;
    CHeadlessWidgetInput input(slider);
    // The index tells the state: 0 disabled, 1 plain, 2 focused and 3 under the pointer.
    const auto shown = [&slider] { return slider.GetSliderGraphics().GetBar().GetImageIndex(); };
    EXPECT_EQ(shown(), 1);
    input.Focus(true);
    EXPECT_EQ(shown(), 2);
    input.Enter();
    EXPECT_EQ(shown(), 3) << "hover wins over the focus";
    EXPECT_EQ(slider.GetSliderGraphics().GetThumb().GetImageIndex(), 3);
    input.Press(true);
    EXPECT_EQ(shown(), 3) << "the press shows nothing of its own";
    // Button, hover and focus are all released before the slider is disabled, so the last checks
    // start from the plain state.
    input.Press(false);
    input.Leave();
    input.Focus(false);
    slider.SetEnabled(false);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(slider.GetSliderGraphics().GetThumb().GetImageIndex(), 0);
}

class SliderGestures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.3);
        slider.SetOrientation(true);
        pictures.Dress(slider.GetSliderGraphics(), 4);
        Host(slider);
    }
    void TearDown() override
    {
        // Alt is let go here too, so that a test that stopped halfway does not leave it held.
        Hold(W::VK_MENU, false);
        KnobFixtureTest::TearDown();
    }
    void ExpectCaptures(int count)
    {
        // The counts run from the start of the test, so a second gesture expects 2. Equal begins
        // and ends, with the parameter not captured, mean that no capture is left open.
        EXPECT_EQ(begins.Count(), count);
        EXPECT_EQ(ends.Count(), count);
        EXPECT_FALSE(param.IsCaptured());
    }

    CManualTimerProvider timers;
    CLinearBarPictures pictures{kRowSlider};
    CSkinLinearParamSlider slider{&param, &timers};
};

TEST_F(SliderGestures, APressOffTheThumbJumpsThereAndOnItKeepsTheValue)
{
    PointerTo(100, 10);
    Click();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5) << "(100 - 10) / 180";
    ExpectCaptures(1);

    // The thumb now covers 90..110: a press on it keeps the value.
    PointerTo(95, 10);
    Left(true);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    // A drag on the thumb is relative to the press: pressing 5 pixels left of the centre changes
    // nothing, and moving by 18 pixels adds 18 / 180 = 0.1. Taking the pointer's absolute place
    // would give another value.
    PointerTo(95 + 18, 10);
    EXPECT_NEAR(param.GetValue(), 0.6, 1e-12) << "18 pixels of 180";
    Left(false);
    ExpectCaptures(2);
}

TEST_F(SliderGestures, AJumpAndItsDragAreOneCapture)
{
    // At 0.3 the thumb covers 54 to 74, so 28 is off it and the press jumps to (28 - 10) / 180 =
    // 0.1. The drag goes on from there, and 90 pixels add 0.5. The capture begun by the press has
    // to last until the release.
    PointerTo(28, 10);
    Left(true);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.1);
    PointerTo(28 + 90, 10);
    Left(false);
    EXPECT_NEAR(param.GetValue(), 0.6, 1e-12);
    ExpectCaptures(1);
}

TEST_F(SliderGestures, TheResetModifierResetsInsteadOfJumping)
{
    // The default is 0.3, the value 0.9, and a jump to pixel 28 would give 0.1, so the result
    // tells a reset from a jump and from no action.
    param.SetValue(0.9);
    slider.SetResetModifierKey(Orvex::DataModel::GUIWidgets::KnobSteps::ResetModifierFromText(nullptr));
    PointerTo(28, 10);
    Hold(W::VK_MENU, true);
    Click();
    Hold(W::VK_MENU, false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);
    ExpectCaptures(1);
}

TEST_F(SliderGestures, WheelCaptureEndsAtTheFirstQuietTickOrAtOnce)
{
    struct Case
    {
        std::uint32_t delay;
        int capturesAfterNotches;
    };
    // With a delay of 200 both notches share one capture that is still open after them: the first
    // tick finds the second notch in its period, and the next one ends the capture. With 0 each
    // notch has begun and ended its own capture before the ticks.
    for (const Case& c : {Case{200, 0}, Case{0, 2}})
    {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        begins.Reset();
        ends.Reset();
        slider.GetSliderMouseTarget().SetWheelEndCaptureDelay(c.delay);
        PointerTo(150, 10);
        Wheel(1);
        Wheel(1);
        EXPECT_EQ(ends.Count(), c.capturesAfterNotches);
        timers.TickAll();
        timers.TickAll();
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(ends.Count(), begins.Count());
        EXPECT_EQ(begins.Count(), c.delay == 0 ? 2 : 1);
    }
}

TEST_F(SliderGestures, DoubleClickOpensTheFineEditDialogUnlessSwitchedOff)
{
    PointerTo(150, 10);
    // The switched-off case comes first, while no dialog has been opened yet, so the null pointer
    // shows that this double click opened none.
    slider.SetFineEditEnabled(false);
    DoubleClick();
    EXPECT_EQ(slider.GetSliderMouseTarget().GetFineEditDialog(), nullptr);
    slider.SetFineEditEnabled(true);
    DoubleClick();
    EXPECT_NE(slider.GetSliderMouseTarget().GetFineEditDialog(), nullptr);
}

TEST(LinearSliderClicks, WithoutActiveLengthOrGraphicsThePositionComesFromWhatThereIs)
{
    struct Case
    {
        const char* name;
        LinearBarLook look;
        C2DPoint at;
        double position;
    };
    // Margins of 100 and 100 leave an active length of 0, and the position is then 0.0 instead of
    // the result of a division by zero. In the vertical case y 20 is the upper end of the active
    // length, so the position is 1.0.
    const std::vector<Case> cases = {
        {"margins filling the bar",
         {C2DSize(200, 20), C2DSize(21, 20), true, 100, 100, C2DPoint(-1, -1)},
         C2DPoint(150, 10),
         0.0},
        {"no thumb picture", {C2DSize(200, 20), C2DSize(0, 0), true, 10, 10, C2DPoint(-1, -1)}, C2DPoint(10, 10), 0.0},
        {"vertical, near the top",
         {C2DSize(20, 200), C2DSize(20, 21), false, 10, 20, C2DPoint(-1, -1)},
         C2DPoint(5, 20),
         1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SliderOnParam subject(c.look);
        EXPECT_DOUBLE_EQ(subject.slider.GetSliderMouseTarget().PositionAt(c.at), c.position);
    }

    // Built without graphics (an invisible slider), the widget is the bar.
    SliderOnParam bare(kRowSlider);
    // Without graphics there are no margins, so the whole widget of 200x20 counts: 50 / 200 is
    // 0.25 across. Vertical positions are measured from the bottom, so y 5 of 20 gives 0.75.
    Orvex::DataModel::GUIWidgets::CParamSliderMouseTarget target(nullptr, bare.slider, nullptr,
                                                                 bare.slider.GetBinding(), nullptr);
    target.SetHorizontal(true);
    EXPECT_DOUBLE_EQ(target.PositionAt(C2DPoint(50, 0)), 0.25);
    target.SetHorizontal(false);
    EXPECT_DOUBLE_EQ(target.PositionAt(C2DPoint(0, 5)), 0.75);
}

// The slider's own part of a drag step, from its mouse target to its redraw
// requests; a host window adds its invalid region, which is the window
// layer's.
TEST(LinearSliderClicks, DragStepsAllocateNothing)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocation hooks need a sanitizer build";
    SliderOnParam subject(kRowSlider);
    subject.param.SetValue(0.3);
    CRedrawRecorder redraws;
    // The recorder stores every request, so its room is reserved in advance; otherwise the growth
    // of this vector would be counted as an allocation of the slider.
    redraws.requests.reserve(1000);
    subject.slider.GetSliderGraphics().GetRedrawEvent().Connect(redraws);
    CHeadlessWidgetInput input(subject.slider);
    input.Enter();
    // On the thumb, its centre on 10 + 54 = 64.
    const auto send = [&subject](int x, int step) {
        // A mouse message carries y in the upper and x in the lower 16 bits of its LParam, so y is
        // 10 throughout. A negative step presses, 0 drags and a positive one releases.
        Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_MOUSEMOVE, W::MK_LBUTTON,
                                             static_cast<W::LParam>(10 << 16 | x));
        const Orvex::GUI::CWin32MouseEvent event(native);
        Orvex::GUI::IMouseTarget& target = subject.slider.GetMouseTarget();
        if (step < 0)
            target.OnLeftButtonDown(event);
        else if (step > 0)
            target.OnLeftButtonUp(event);
        else
            target.OnMouseDrag(event);
    };
    // The press and the release stay outside the counted block, so only the drag steps from 65 to
    // 119 have to do without allocations.
    send(64, -1);
    long allocations = 0;
    {
        CScopedAllocationCounter count;
        for (int x = 65; x < 120; ++x)
            send(x, 0);
        allocations = static_cast<long>(count.Count());
    }
    send(119, 1);
    subject.slider.GetSliderGraphics().GetRedrawEvent().DisconnectAll(&redraws);
    EXPECT_EQ(allocations, 0);
    // The 55 steps of one pixel each add 55 / 180 to the starting value; the release at the last
    // drag position adds nothing.
    EXPECT_NEAR(subject.param.GetValue(), 0.3 + 55.0 / 180.0, 1e-12);
    EXPECT_GE(redraws.requests.size(), 55u * 3) << "each step asked for its redraws";
}

TEST(LinearSliderClicks, DestroyedWhileDraggingEndsTheCapture)
{
    // The parameter is declared first because it has to outlive the slider: destroying the slider
    // ends the capture on it, and the test then reads its state.
    Orvex::DataModel::Objects::CCaptureParam param;
    auto slider = std::make_unique<CSkinLinearParamSlider>(&param, nullptr);
    CHeadlessWidgetInput input(*slider);
    input.Enter();
    input.Press(true);
    EXPECT_TRUE(param.IsCaptured());
    slider.reset();
    EXPECT_FALSE(param.IsCaptured());
}

} // namespace
} // namespace OrvexTest
