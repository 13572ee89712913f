// The preferences window's picture, headless: the reference the X11 case
// compares with (rewritten from this capture with HALVANE_REGENERATE_FIXTURES=1).
#include "PrefsPictureScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

namespace PrefsTests
{
namespace
{

namespace W = Platform::Windowing;

// Shows the scene's window, captures it headless and allows no channel to differ from the stored
// reference. When fixtures are regenerated, the capture is written first, so the comparison then
// reads back the new file.
TEST(PrefsWindowPicture, TheGeneralPageCapturesAsItsReferencePicture)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    CPrefsPictureScene scene;
    scene.window->Show();
    // Focus is cleared before the queue is drained, so the repaints this causes are done when the
    // capture is taken.
    system.SetFocus({});
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
    W::CapturedImage image;
    ASSERT_TRUE(system.CaptureWindow(scene.window->GetNativeHandle(), image));
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, PrefsWindowReference()));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, PrefsWindowReference()), 0) << PrefsWindowReference();
}

} // namespace
} // namespace PrefsTests
