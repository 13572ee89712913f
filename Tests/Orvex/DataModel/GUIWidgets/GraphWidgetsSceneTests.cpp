#include "GraphWidgetsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

namespace
{

namespace W = Platform::Windowing;

void PumpGraphScene()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
}

// The graph widgets painted in a window: the capture is the fixture that the
// X11 test compares with (rewritten from it with
// HALVANE_REGENERATE_FIXTURES=1), and it shows every widget.
TEST(GraphWidgetsScene, CapturesAsTheFixture)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::CapturedImage image;
    {
        OrvexTest::CGraphWidgetsScene scene;
        ASSERT_TRUE(scene.Create(W::WindowHandle()));
        PumpGraphScene();
        ASSERT_TRUE(system.CaptureWindow(scene.Dialog(), image));
    }
    PumpGraphScene();
    ASSERT_EQ(image.width, OrvexTest::GraphWidgetsScene::kWidth);
    ASSERT_EQ(image.height, OrvexTest::GraphWidgetsScene::kHeight);
    // The curve's red, the map's corners, a grid line.
    int red = 0;
    for (int y = 4; y < 85; ++y)
        for (int x = 4; x < 105; ++x)
            red += ((image.At(x, y) >> 16) & 0xFF) > 150 && ((image.At(x, y) >> 8) & 0xFF) < 100 ? 1 : 0;
    EXPECT_GT(red, 40);
    EXPECT_NE(image.At(259, 83) & 0xFFFFFFu, image.At(324, 5) & 0xFFFFFFu);

    const std::string fixture = OrvexTest::GraphWidgetsScene::Fixture();
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, fixture));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, fixture, 0, 0), 0);
}

} // namespace
