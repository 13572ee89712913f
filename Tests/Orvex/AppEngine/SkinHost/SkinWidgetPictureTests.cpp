/*
 * Captures the skin widget's window as an image and compares it with reference pictures, allowing
 * no difference in any channel. The scene is captured once as created and once after its sub-skin
 * was given another file.
 */
#include "SkinWidgetScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

namespace SkinHostTest
{
namespace
{

namespace W = Platform::Windowing;

W::CapturedImage Capture(const CSkinWidgetScene& scene)
{
    // A changed source is reloaded on the GUI thread, so waiting messages are handled before the
    // picture is taken.
    HalvaneTests::DispatchPendingMessages();
    W::CapturedImage image;
    EXPECT_TRUE(W::WindowSystem::Instance().CaptureWindow(scene.Window(), image));
    return image;
}

void ExpectReference(const W::CapturedImage& image, bool changedSource)
{
    const std::string reference = SkinWidgetReference(changedSource);
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, reference));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, reference), 0) << reference;
}

// The picture the X11 case compares with: the background, the image and the
// sub-skin, then the sub-skin's other file.
TEST(SkinWidgetPicture, BackgroundImageAndSubSkin)
{
    CSkinWidgetScene scene;
    ASSERT_TRUE(scene.Create());
    const W::CapturedImage shown = Capture(scene);
    EXPECT_EQ(shown.width, 90);
    EXPECT_EQ(shown.height, 70);
    ExpectReference(shown, false);
    scene.ChangeSource();
    const W::CapturedImage changed = Capture(scene);
    ExpectReference(changed, true);
    // The new picture must also differ from the first reference, or a reload that did nothing
    // could pass with two equal references.
    EXPECT_GT(HalvaneTests::LargestChannelDifference(changed, SkinWidgetReference(false)), 0);
}

} // namespace
} // namespace SkinHostTest
