/*
 * Checks which frame of a vertical strip an image meter shows for a value, first by the index its
 * drawer reports and then by the pixels of a captured window. The parameter drives a viewer that
 * turns the value into a position from 0 to 1; the frame follows from that position, and the strip
 * from the enabled state. In the last test a timer proxy stands between parameter and viewer, so a
 * second thread can write while this one ticks, paints and compares.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/TestSync.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The image meter's frame and strip for a parameter's value and the
// widget's enabled state, and what the window shows of it.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageParamMeter;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;

constexpr int kMeterFrame = 12;

// Each pixel tells its strip, frame and place.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> MeterStrip(int frames, int strip)
{
    return CatalogPicture(Orvex::Core::C2DSize(kMeterFrame, kMeterFrame * frames), [strip](int x, int y) {
        // The frames are stacked downwards, so y / kMeterFrame is the frame and y % kMeterFrame
        // the row in it. In strip 1 the pixel at x 3, y 50 lies in frame 4, row 2, and its three
        // lower bytes are 93, 28 and 26. With ten frames each part stays below 256 and cannot
        // spill into its neighbour.
        return 0xFF000000u | static_cast<std::uint32_t>(strip * 90 + x) << 16 |
               static_cast<std::uint32_t>(y / kMeterFrame * 7) << 8 |
               static_cast<std::uint32_t>(y % kMeterFrame * 13);
    });
}

void SetUpParam(CCaptureParam& param, double min, double max, double value)
{
    // The range is set before the value, because a clamping parameter would otherwise hold the
    // value to its former range. The last argument makes the minimum the default.
    param.GetEditableInfo() = CParamInfo(Orvex::DataModel::Objects::kParamReal, min, max, min);
    param.SetValue(value);
}

TEST(ImageParamMeter, TheFrameFollowsThePosition)
{
    struct Case
    {
        const char* name;
        int imagesCount;
        int positionsCount; // 0: none given
        bool reverse;
        double value; // of a -10..10 parameter
        int frame;
    };
    // On a range from -10 to 10, -0.01 is the position 0.4995 and still shows the first of two
    // images, while 0.0 is exactly 0.5 and shows the second. The value 1.0 is the position 0.55
    // and gives frame 5 of ten, whatever positions count the viewer has.
    const std::vector<Case> cases = {
        {"2 images, below half", 2, 0, false, -0.01, 0},
        {"2 images, at half", 2, 0, false, 0.0, 1},
        {"10 images, maximum", 10, 0, false, 10.0, 9},
        {"10 images, minimum", 10, 0, false, -10.0, 0},
        {"10 images reversed, maximum", 10, 0, true, 10.0, 0},
        {"10 images reversed, minimum", 10, 0, true, -10.0, 9},
        {"positions beside images", 10, 3, false, 1.0, 5},
        {"images count 0", 0, 0, false, 10.0, 0},
        {"images count negative", -4, 0, false, 10.0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam param;
        SetUpParam(param, -10.0, 10.0, -10.0);
        CGUIImageParamMeter meter(&param);
        // A count of 0 or -4 would give a strip without height, so at least one frame is drawn.
        // The size check below then expects that single frame to be the whole picture.
        const std::unique_ptr<Orvex::Graphics::CDIBBitmap> strip = MeterStrip(std::max(1, c.imagesCount), 1);
        meter.GetMeterGraphics().SetNormalStrip(*strip, nullptr);
        meter.GetMeterGraphics().SetImagesCount(c.imagesCount);
        if (c.positionsCount != 0)
            meter.GetViewer().SetPositionsCount(c.positionsCount);
        meter.GetViewer().SetReverse(c.reverse);
        meter.GetMeterGraphics().UpdateSize();
        param.SetValue(c.value);
        EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetFrameIndex(), c.frame);
        EXPECT_EQ(meter.GetMeterGraphics().GetSize(), Orvex::Core::C2DSize(kMeterFrame, kMeterFrame));
        if (c.positionsCount != 0)
        {
            EXPECT_EQ(meter.GetViewer().GetPositionsCount(), c.positionsCount) << "the viewer takes the count";
            EXPECT_EQ(meter.GetMeterGraphics().GetImagesCount(), c.imagesCount) << "the frame the images";
        }
    }
}

TEST(ImageParamMeter, AnUnboundMeterShowsTheFirstNormalFrame)
{
    CGUIImageParamMeter meter;
    meter.GetMeterGraphics().SetImagesCount(10);
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetFrameIndex(), 0);
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetImageIndex(), 1);
    EXPECT_FALSE(meter.IsMouseSensitive());
}

TEST(ImageParamMeter, ViewerFollowsItsParameterAndItsConfiguration)
{
    CCaptureParam param;
    SetUpParam(param, 0.0, 4.0, 3.0);
    Orvex::DataModel::Controls::CParamViewer viewer;
    InfoTest::CEventWatcher moved{viewer.GetNormalizedValueChangedEvent()};
    EXPECT_EQ(viewer.GetNormalizedValue(), 0.0) << "never connected";
    EXPECT_FALSE(viewer.IsOutOfRange());
    EXPECT_EQ(moved.Count(), 0);

    viewer.Connect(param);
    EXPECT_DOUBLE_EQ(viewer.GetNormalizedValue(), 0.75);
    viewer.SetReverse(true);
    EXPECT_DOUBLE_EQ(viewer.GetNormalizedValue(), 0.25);
    param.SetValue(1.0);
    EXPECT_DOUBLE_EQ(viewer.GetNormalizedValue(), 0.75);
    // One event for each step: connecting moved the position from 0 to 0.75, reversing moved it to
    // 0.25 and the write of 1.0 moved it back to 0.75.
    EXPECT_EQ(moved.Count(), 3);
    param.SetClamp(false);
    for (const double outside : {-1.0, 5.0})
    {
        param.SetValue(outside);
        EXPECT_TRUE(viewer.IsOutOfRange()) << outside;
    }
}

class MeterPictures : public KnobFixtureTest
{
protected:
    static constexpr int kFrames = 10;

    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        meter.GetMeterGraphics().SetImagesCount(kFrames);
        meter.GetMeterGraphics().SetNormalStrip(*m_normal, nullptr);
        meter.GetMeterGraphics().UpdateSize();
        Host(meter);
    }
    ::testing::AssertionResult ShowsFrame(const Orvex::Graphics::CDIBBitmap& strip, int frame)
    {
        // Pending paint messages have to be handled before the capture, or it would show the frame
        // from before the last change. The first differing pixel ends the comparison and is
        // reported.
        Pump();
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_top, image))
            return ::testing::AssertionFailure() << "no capture";
        for (int y = 0; y < kMeterFrame; ++y)
            for (int x = 0; x < kMeterFrame; ++x)
            {
                const std::uint32_t shown = image.At(kWidgetAt.x + x, kWidgetAt.y + y) & 0xFFFFFFu;
                const std::uint32_t expected = BitmapPixel(strip, x, frame * kMeterFrame + y) & 0xFFFFFFu;
                if (shown != expected)
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << y << ": " << std::hex << shown << " instead of " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    // The two strips differ by 90 in one colour byte of every pixel, so the wrong strip cannot
    // pass for the right one. Both are declared before the meter and so outlive it.
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_normal = MeterStrip(kFrames, 1);
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_disabled = MeterStrip(kFrames, 0);
    CGUIImageParamMeter meter{&param};
};

TEST_F(MeterPictures, WithoutADisabledStripTheNormalOneShowsInBothStates)
{
    meter.SetEnabled(false);
    param.SetValue(1.0);
    EXPECT_TRUE(ShowsFrame(*m_normal, 9));
}

TEST_F(MeterPictures, FramesOfTheNormalAndTheDisabledStrip)
{
    meter.GetMeterGraphics().SetDisabledStrip(*m_disabled, nullptr);
    for (const bool enabled : {true, false})
    {
        meter.SetEnabled(enabled);
        // Ten frames have nine steps between them, so 4.0 / 9.0 is the exact place of frame 4.
        for (const auto& [value, frame] : std::vector<std::pair<double, int>>{{0.0, 0}, {4.0 / 9.0, 4}, {1.0, 9}})
        {
            param.SetValue(value);
            EXPECT_TRUE(ShowsFrame(enabled ? *m_normal : *m_disabled, frame)) << "enabled " << enabled << ", " << value;
        }
    }
}

// The model's parameter is written from another thread and reaches the
// meter through a timer proxy ticked on the GUI thread, which also paints.
TEST_F(MeterPictures, FollowsAParameterWrittenFromAnotherThread)
{
    constexpr int kWrites = 1000;
    CManualTimerProvider timers;
    Orvex::DataModel::Objects::CMTCaptureParam target;
    target.GetEditableInfo().SetMax(kWrites - 1);
    Orvex::DataModel::Objects::CCaptureParamTimerProxy proxy(target, timers);
    meter.GetViewer().Connect(proxy);
    HalvaneTests::CWatchdog watchdog;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // As 7 and 1000 have no common factor, the loop writes each value from 0 to 999 once, in
        // jumps: i = 143 gives 1001 % 1000 = 1. The extra write after the loop fixes the final
        // value at the maximum, whose frame is the last one.
        for (int i = 0; i < kWrites; ++i)
            target.SetValue(static_cast<double>((i * 7) % kWrites));
        target.SetValue(kWrites - 1);
        done = true;
    });
    while (!done)
    {
        timers.TickAll();
        Pump();
    }
    writer.join();
    // The last write may have come after the loop's last tick, so one more tick is needed to bring
    // it to the meter.
    timers.TickAll();
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetFrameIndex(), kFrames - 1);
    EXPECT_TRUE(ShowsFrame(*m_normal, kFrames - 1));
    // The proxy, its target and the timers are locals that are destroyed before the fixture's
    // meter, so the viewer has to let go of the proxy here.
    meter.GetViewer().Disconnect();
}

} // namespace
} // namespace OrvexTest
