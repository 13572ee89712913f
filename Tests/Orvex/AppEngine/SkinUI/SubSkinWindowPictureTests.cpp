#include "SubSkinWindowScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

// The sub-skin's window opens with the skin as a window of its own, apart
// from the host's, and shows the sub-skin's widgets: the reference picture
// the X11 case compares with (rewritten with HALVANE_REGENERATE_FIXTURES=1).
TEST(SubSkinWindowPicture, OpensApartFromTheHostAndCapturesAsTheReference)
{
    CSubSkinWindowScene scene;
    ASSERT_TRUE(scene.Create()) << ::testing::PrintToString(scene.Messages());
    HalvaneTests::DispatchPendingMessages();
    Orvex::GUI::CGenericWindow* window = scene.SubSkinWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasNativeHandle());
    EXPECT_TRUE(window->IsShown());
    EXPECT_NE(window->GetNativeHandle(), scene.host.window.GetNativeHandle());
    ASSERT_EQ(scene.makers.subSkins.size(), 1U);
    EXPECT_TRUE(scene.makers.subSkins[0]->IsLoaded());

    W::CapturedImage image;
    ASSERT_TRUE(W::WindowSystem::Instance().CaptureWindow(window->GetNativeHandle(), image));
    const std::string reference = SubSkinWindowReference();
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, reference));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, reference), 0) << reference;
}

} // namespace
} // namespace SkinUITest
