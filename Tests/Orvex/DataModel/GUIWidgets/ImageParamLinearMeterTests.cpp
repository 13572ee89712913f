/*
 * Checks a meter that displays a parameter and does not change it. Two tests work on the meter
 * alone, one switching its states and reading the chosen picture entry, the other drawing it to a
 * canvas and probing single pixels. The last lays the meter over a button in a window, with a
 * separate parameter for each, so that the values tell which of the two took a click.
 */
#include "KnobFixture.h"
#include "LinearSliderFixture.h"

#include "HeadlessWidgetInput.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"

#include <gtest/gtest.h>

// The linear meter: its two picture entries, its fill following the
// parameter, and the mouse passing through it to what lies below.
namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeter;

// Margins of 4 at both ends match the centre row of the 9-pixel thumb, so the thumb stays within
// the bar's 100 rows at either limit.
const LinearBarLook kMeterLook{C2DSize(20, 100), C2DSize(20, 9), false, 4, 4, C2DPoint(-1, -1)};

TEST(LinearMeter, DisabledShowsEntryZeroAndEveryOtherStateEntryOne)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    CGUIImageParamLinearMeter meter(&param);
    CLinearBarPictures pictures(kMeterLook);
    pictures.Dress(meter.GetMeterGraphics(), 2);
    CHeadlessWidgetInput input(meter);
    const auto shown = [&meter] { return meter.GetMeterGraphics().GetBar().GetImageIndex(); };
    EXPECT_EQ(shown(), 1);
    input.Focus(true);
    input.Enter();
    EXPECT_EQ(shown(), 1) << "hover and focus have no pictures of their own";
    input.Leave();
    input.Focus(false);
    meter.SetEnabled(false);
    EXPECT_EQ(shown(), 0);
    // The thumb has its own pictures and must switch along with the bar.
    EXPECT_EQ(meter.GetMeterGraphics().GetThumb().GetImageIndex(), 0);
}

TEST(LinearMeter, FillFollowsTheParameterFromTheBottom)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
    CGUIImageParamLinearMeter meter(&param);
    CLinearBarPictures pictures(kMeterLook);
    pictures.Dress(meter.GetMeterGraphics(), 2);
    // The thumb (centre 4) fits the margins: the meter is the bar's size.
    EXPECT_EQ(meter.GetSize(), C2DSize(20, 100));
    // The travel is 95 - 4 = 91 rows, so the centre lies at 95 - 0.75 * 91 = 26.75, rounded to 27.
    param.SetValue(0.75);
    CatalogCanvas canvas(C2DSize(20, 100));
    meter.GetMeterGraphics().Draw(*canvas.surface);
    // Centre travels 95 (bottom) to 4 (top): 0.75 puts it at 27.
    EXPECT_EQ(meter.GetMeterGraphics().GetThumbPosition().y + 4, 27);
    // Rows 99 and 40 lie below the thumb, which covers rows 23 to 31, and show the filled bar. Row
    // 10 lies above it and shows the plain one.
    EXPECT_EQ(canvas.Pixel(10, 99), kSliderFilledBar);
    EXPECT_EQ(canvas.Pixel(10, 40), kSliderFilledBar);
    EXPECT_EQ(canvas.Pixel(10, 27), kSliderThumb);
    EXPECT_EQ(canvas.Pixel(10, 10), kSliderPlainBar);
}

class LinearMeterOverAButton : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        shown.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
        // The button below, two frames of the meter's size.
        pictures.Dress(meter.GetMeterGraphics(), 2);
        for (int state = 0; state < 5; ++state)
            button.GetButtonGraphics().SetImage(state, *m_strip, nullptr);
        button.GetButtonGraphics().UpdateSize();
        Host(button);
        meter.SetPosition(Orvex::Core::C2DPoint(kWidgetAt.x, kWidgetAt.y));
        // Added after the button and at the same place, so the meter lies on top and would be the
        // first to meet the pointer.
        m_root.AddChild(&meter, false, nullptr);
        Pump();
        PointerTo(10, 10);
    }
    void TearDown() override
    {
        // The meter is a member of this class and is destroyed before the base fixture's root, so
        // the root must let go of it first.
        m_root.RemoveChild(&meter);
        KnobFixtureTest::TearDown();
    }

    Orvex::DataModel::Objects::CCaptureParam shown;
    CGUIImageParamLinearMeter meter{&shown};
    CLinearBarPictures pictures{kMeterLook};
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_strip =
        CatalogPicture(C2DSize(20, 200), [](int, int) { return 0xFF405060u; });
    Orvex::DataModel::GUIWidgets::CGUIImageParamButton button{&param};
};

TEST_F(LinearMeterOverAButton, TheMousePassesThroughUnlessMadeSensitiveAndTheValueNeverChanges)
{
    // A value in the middle would show a change in either direction, where 0 or 1 could hide one
    // behind the clamp.
    shown.SetValue(0.5);
    Click();
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0) << "the button below took the click";

    meter.SetMouseSensitive(true);
    // One pixel of travel gives a real mouse move after the switch, before the next click.
    PointerTo(11, 10);
    Click();
    Click(Platform::Windowing::PointerButton::Right);
    // The wheel is tried as well, since a knob or slider would change its value on it.
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0) << "the meter took the clicks";
    EXPECT_DOUBLE_EQ(shown.GetValue(), 0.5);
    EXPECT_FALSE(shown.IsCaptured());
}

} // namespace
} // namespace OrvexTest
