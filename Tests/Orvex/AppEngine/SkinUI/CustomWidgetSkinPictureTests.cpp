#include "CustomWidgetSkinScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

W::CapturedImage Capture(W::WindowHandle window)
{
    HalvaneTests::DispatchPendingMessages();
    W::CapturedImage image;
    EXPECT_TRUE(W::WindowSystem::Instance().CaptureWindow(window, image));
    return image;
}

// Whether the capture shows the colour over the whole rectangle.
bool ShowsColour(const W::CapturedImage& image, const W::Rect& area, Platform::Raster::ColorRef colour)
{
    const std::uint32_t rgb = (static_cast<std::uint32_t>(Platform::Raster::RedOf(colour)) << 16) |
                              (static_cast<std::uint32_t>(Platform::Raster::GreenOf(colour)) << 8) |
                              Platform::Raster::BlueOf(colour);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (x < 0 || y < 0 || x >= image.width || y >= image.height || (image.At(x, y) & 0xFFFFFFu) != rgb)
                return false;
    return true;
}

// The window as built, after its string changed and with the tip shown:
// the strip of the three is the reference picture that the X11 cases
// compare the server's pictures with. Rewritten from the captures with
// HALVANE_REGENERATE_FIXTURES=1; also left in the build folder to look at.
TEST(SkinUICustomWidgetPicture, WidgetTextAndTipCaptureAsTheReference)
{
    CShortTipDelay delay;
    CCustomWidgetSkinScene scene;
    ASSERT_TRUE(scene.Show()) << ::testing::PrintToString(scene.Messages());
    W::WindowSystem& system = W::WindowSystem::Instance();

    const W::CapturedImage built = Capture(scene.Window());
    // The application's fill lands at the widget's place: the margin and
    // the fill's inset, nothing around it.
    EXPECT_TRUE(ShowsColour(built, W::Rect{14, 13, 54, 39}, kGaugeColour));
    EXPECT_FALSE(ShowsColour(built, W::Rect{13, 13, 14, 14}, kGaugeColour));
    EXPECT_FALSE(ShowsColour(built, W::Rect{54, 38, 55, 39}, kGaugeColour));

    Orvex::DataModel::ICaptureString* caption = scene.Caption();
    ASSERT_NE(caption, nullptr);
    caption->SetValue(kChangedCaption);
    const W::CapturedImage changed = Capture(scene.Window());
    ASSERT_EQ(changed.width, built.width);
    EXPECT_NE(changed.pixels, built.pixels) << "the caption's change shows nowhere";

    const W::WindowHandle tip = scene.TipWindow();
    ASSERT_TRUE(tip);
    const W::Point point = scene.TipWidgetPoint();
    ASSERT_GE(point.x, 0);
    // The entry switches the tool to the widget's text; the rest starts the
    // delay.
    ASSERT_TRUE(system.InputPointerMove(point, 0));
    HalvaneTests::DispatchPendingMessages();
    ASSERT_TRUE(system.InputPointerMove(W::Point{point.x + 2, point.y + 1}, 0));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!system.IsWindowVisible(tip) && std::chrono::steady_clock::now() < end)
    {
        HalvaneTests::DispatchPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(system.IsWindowVisible(tip));
    const W::CapturedImage shownTip = Capture(tip);
    ASSERT_GT(shownTip.width, 20);

    const W::CapturedImage strip = HalvaneTests::SideBySide({built, changed, shownTip});
    const std::string reference = CustomWidgetSkinReference();
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(strip, reference));
    }
    const std::string copy = std::string(HALVANE_TEST_BUILD_DIR) + "/custom-widget-skin.png";
    EXPECT_TRUE(HalvaneTests::WritePicture(strip, copy)) << copy;
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(strip, reference), 0) << reference;
}

} // namespace
} // namespace SkinUITest
