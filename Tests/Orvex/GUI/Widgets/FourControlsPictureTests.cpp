#include "ControlWidgetFixture.h"
#include "FourControlsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"

#include <cairo.h>
#include <gtest/gtest.h>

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
    ASSERT_EQ(image.width, kFourControlsWidth);
    ASSERT_EQ(image.height, kFourControlsHeight);
    if (RegeneratingFixtures())
    {
        cairo_surface_t* surface = SurfaceOf(image);
        ASSERT_EQ(cairo_surface_write_to_png(surface, FourControlsReference().c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    EXPECT_EQ(LargestChannelDifference(image, FourControlsReference()), 0) << FourControlsReference();
}

} // namespace
} // namespace OrvexTest
