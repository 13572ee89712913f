/*
 * Captures a window holding an edit box, a check box, a drop-down list and a button, and compares
 * its pixels exactly, once with a stored reference picture and once with its own first capture
 * after repeated repaints. Both tests build the scene, then clear the focus and empty the message
 * queue before capturing, so that neither focus nor a pending paint affects the picture.
 */
#include "ControlWidgetFixture.h"
#include "FourControlsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

// A window of the four controls, unfocused, captures as the reference
// picture (rewritten from this capture with HALVANE_REGENERATE_FIXTURES=1).
TEST_F(ControlWidgetTest, AWindowOfTheFourControlsCapturesAsItsReferencePicture)
{
    CFourControlsWindow dialog;
    ASSERT_TRUE(dialog.Create(m_top));
    const W::WindowHandle window = dialog.GetNativeHandle();
    Orvex::GUI::CWidgetBase* root = Orvex::GUI::GetWidgetAdapter(window);
    ASSERT_NE(root, nullptr);
    CFourControlsScene scene;
    ASSERT_TRUE(scene.Create(*root));
    m_system.SetFocus({});
    Pump();
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    // The size is asserted before the rewriting step, so a capture of the wrong size never becomes
    // the reference.
    ASSERT_EQ(image.width, kFourControlsWidth);
    ASSERT_EQ(image.height, kFourControlsHeight);
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, FourControlsReference()));
    }
    // Also runs after a rewrite, and then compares the capture with the picture just written.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, FourControlsReference()), 0) << FourControlsReference();
}

// Thirty full repaints of the window leave every pixel, the check box's
// anti-aliased label among them, as the first paint drew it.
TEST_F(ControlWidgetTest, FullRepaintsOfTheFourControlsLeaveTheirPixelsAsTheFirstPaint)
{
    CFourControlsWindow dialog;
    ASSERT_TRUE(dialog.Create(m_top));
    const W::WindowHandle window = dialog.GetNativeHandle();
    CFourControlsScene scene;
    ASSERT_TRUE(scene.Create(*Orvex::GUI::GetWidgetAdapter(window)));
    m_system.SetFocus({});
    Pump();
    W::CapturedImage first;
    ASSERT_TRUE(m_system.CaptureWindow(window, first));
    const std::vector<const Orvex::GUI::IWidget*> controls{&scene.edit, &scene.check, &scene.list, &scene.button};
    for (int repaint = 0; repaint < 30; ++repaint)
    {
        // The controls are invalidated one by one as well, since invalidating their parent need
        // not reach them.
        m_system.InvalidateRect(window, nullptr, true);
        for (const Orvex::GUI::IWidget* control : controls)
            m_system.InvalidateRect(control->GetNativeHandle(), nullptr, true);
        // Pumping inside the loop makes each round paint by itself; invalidations left to gather
        // could merge into one paint.
        Pump();
    }
    W::CapturedImage last;
    ASSERT_TRUE(m_system.CaptureWindow(window, last));
    // The loop below indexes both pictures by the first one's size, so the sizes must match.
    ASSERT_EQ(last.pixels.size(), first.pixels.size());
    int changed = 0;
    for (std::size_t i = 0; i < first.pixels.size(); ++i)
        changed += first.pixels[i] != last.pixels[i] ? 1 : 0;
    EXPECT_EQ(changed, 0) << "pixels that changed over thirty repaints";
}

} // namespace
} // namespace OrvexTest
