/*
 * Checks a knob's picture by comparing pixels of a captured window with the strips it was given.
 * The fixture dresses the knob with one coded strip per state and hosts it in a window. The test
 * then walks the knob through its states by real input, sets the parameter directly at three
 * positions per state, and lets ShowsFrame pump messages, capture the window and look for the
 * first differing pixel. The states build on each other, so the order of the steps matters.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// What the window shows of a 64-frame knob in each state: exactly the
// expected frame of the expected state's strip, pixel for pixel.
namespace OrvexTest
{
namespace
{

namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageParamKnob;

constexpr int kKnobPictureFrameSize = 16;
constexpr int kFrames = 64;

// Each pixel tells its strip, its frame and its place in the frame.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> StateStrip(int state)
{
    // No channel overflows its byte: state 4 at x 15 gives red 215, frame 63 gives green 189 and
    // row 15 gives blue 225. Neighbouring frames differ by 3 in green, so a picture that is one
    // frame off fails.
    return CatalogPicture(Orvex::Core::C2DSize(kKnobPictureFrameSize, kKnobPictureFrameSize * kFrames), [state](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(state * 50 + x) << 16 |
               static_cast<std::uint32_t>(y / kKnobPictureFrameSize * 3) << 8 | static_cast<std::uint32_t>(y % kKnobPictureFrameSize * 15);
    });
}

class KnobPictures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        for (int state = 0; state < 5; ++state)
        {
            m_strips[static_cast<std::size_t>(state)] = StateStrip(state);
            knob.GetKnobGraphics().SetImage(state, *m_strips[static_cast<std::size_t>(state)], nullptr);
        }
        // The size is worked out from strip height and frame count, so both must be set before
        // UpdateSize: 1024 rows over 64 frames give 16.
        knob.GetKnobGraphics().SetImagesCount(kFrames);
        knob.GetKnobGraphics().UpdateSize();
        Host(knob);
    }
    void TearDown() override
    {
        // A failed assertion in the pushed step leaves the test with the button still down, so it
        // is released here.
        Left(false);
        KnobFixtureTest::TearDown();
    }
    // Whether the window shows the frame of the state's strip at the knob.
    ::testing::AssertionResult ShowsFrame(int state, int frame)
    {
        // Pending messages are handled first, so that the capture shows the value and state just
        // set.
        Pump();
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_top, image))
            return ::testing::AssertionFailure() << "no capture";
        const Orvex::Graphics::CDIBBitmap& strip = *m_strips[static_cast<std::size_t>(state)];
        for (int y = 0; y < kKnobPictureFrameSize; ++y)
            for (int x = 0; x < kKnobPictureFrameSize; ++x)
            {
                // The top byte is masked off on both sides, so just red, green and blue are
                // compared.
                const std::uint32_t shown = image.At(kWidgetAt.x + x, kWidgetAt.y + y) & 0xFFFFFFu;
                const std::uint32_t expected = BitmapPixel(strip, x, frame * kKnobPictureFrameSize + y) & 0xFFFFFFu;
                if (shown != expected)
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << y << ": " << std::hex << shown << " instead of " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_strips;
    CGUIImageParamKnob knob{&param, nullptr};
};

TEST_F(KnobPictures, EachStateShowsTheFrameOfItsOwnStrip)
{
    struct Step
    {
        const char* name;
        P::EStateValue state;
        std::function<void()> act;
    };
    // Each action adds to the ones before: the knob is still focused when hovered, and still
    // hovered when pushed.
    const std::vector<Step> steps = {
        {"normal", P::Normal, [] {}},
        {"focused", P::Focused, [this] { knob.SetFocus(true); }},
        {"hovered", P::Hovered, [this] { PointerTo(8, 8); }},
        {"pushed", P::Pushed, [this] { Left(true); }},
        {"disabled", P::Disabled,
         [this] {
             Left(false);
             knob.SetEnabled(false);
         }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_EQ(knob.GetState().GetValue(), step.state);
        // The position is scaled to the last frame index and rounded: 0.5 * 63 = 31.5 shows frame
        // 32, and 1.0 shows 63, not 64.
        for (const auto& [position, frame] : std::vector<std::pair<double, int>>{{0.0, 0}, {0.5, 32}, {1.0, 63}})
        {
            param.SetValue(position);
            EXPECT_TRUE(ShowsFrame(step.state, frame)) << "position " << position;
        }
    }
}

} // namespace
} // namespace OrvexTest
