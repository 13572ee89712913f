/*
 * IMAGE elements are loaded from a skin file lying next to a 30 x 20 picture, and the light
 * widgets they create are checked for size and drawing mode. The path goes from the written skin
 * through the factory to the skin UI's list of light widgets, which holds them in document order.
 * Further tests cover the pixel scale and pictures that can't be found.
 */
#include "PictureFiles.h"
#include "SkinUITestSupport.h"

#include "Orvex/Graphics/CImageGraphics.h"
#include "Orvex/GUI/LightWidgets/CBitmapLightWidget.h"
#include "Support/ScopedTempFolder.h"

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DSize;
using Orvex::Graphics::CImageGraphics;
using Orvex::GUI::LightWidgets::CBitmapLightWidget;

// A skin folder with a 30 x 20 picture "a.png".
struct CImageFolder
{
    CImageFolder() { WritePng(temp / "a.png", 30, 20, 0, 0, 30, 20); }
    // Returns the path to load. The skin lies beside the picture, so it can name "a.png" without a
    // folder.
    std::string Write(const std::string& content) const { return temp.WriteFile("skin.xml", content); }

    Halvane::Testing::ScopedTempFolder temp;
};

TEST(SkinUIImage, SizeAndDrawingMode)
{
    // A single given dimension replaces only its own axis, so width 50 gives 50 x 20 and the
    // proportions aren't kept. Stretch wins over repeat when both are set. "true" and "1" switch a
    // mode on, but "yes" doesn't.
    const struct
    {
        const char* attributes;
        C2DSize size;
        int mode;
    } cases[] = {
        {"", {30, 20}, CImageGraphics::kNaturalSize},
        {R"(width="50")", {50, 20}, CImageGraphics::kNaturalSize},
        {R"(height="5")", {30, 5}, CImageGraphics::kNaturalSize},
        // A tile without a width follows its cell: here nothing widens it.
        {R"(repeat="true")", {0, 0}, CImageGraphics::kRepeat},
        {R"(repeat="true" width="50")", {50, 0}, CImageGraphics::kRepeat},
        {R"(repeat="true" width="50" height="7")", {50, 7}, CImageGraphics::kRepeat},
        {R"(repeat="true" stretch="true" width="60" height="40")", {60, 40}, CImageGraphics::kStretch},
        {R"(stretch="1")", {30, 20}, CImageGraphics::kStretch},
        {R"(repeat="yes")", {30, 20}, CImageGraphics::kNaturalSize},
    };
    for (const auto& test : cases)
    {
        // A new folder and fixture for each case, so the list of light widgets holds just this
        // case's image.
        CImageFolder folder;
        CSkinUIFixture fixture;
        const std::string skin =
            folder.Write(std::string(R"(<SKIN><IMAGE image="a.png" )") + test.attributes + "/></SKIN>");
        ASSERT_TRUE(fixture.factory.LoadSkinFile(skin.c_str())) << test.attributes;
        ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U) << test.attributes;
        auto* image = dynamic_cast<CBitmapLightWidget*>(fixture.host.skinUI->lightWidgets[0].get());
        ASSERT_NE(image, nullptr) << test.attributes;
        EXPECT_EQ(image->GetSize(), test.size) << test.attributes;
        EXPECT_EQ(image->GetImageGraphics().GetDrawMode(), test.mode) << test.attributes;
        // The picture keeps its own size whatever the widget's size is.
        EXPECT_EQ(image->GetImageGraphics().GetImageSize(), C2DSize(30, 20)) << test.attributes;
    }
}

TEST(SkinUIImage, NaturalSizeInLayoutUnitsAtThePixelScale)
{
    CImageFolder folder;
    CSkinUIFixture fixture;
    // Set before loading, as pictures are scaled while the skin is read.
    fixture.host.skinUI->scale = 2;
    const std::string skin = folder.Write(R"(<SKIN><IMAGE image="a.png"/><IMAGE image="a.png" width="10"/></SKIN>)");
    ASSERT_TRUE(fixture.factory.LoadSkinFile(skin.c_str()));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    // The picture is loaded at the pixel scale.
    EXPECT_EQ(fixture.host.skinUI->lightWidgets[0]->GetSize(), C2DSize(60, 40));
    // The given width counts in layout units, 10 * 2 = 20 pixels, while the height comes from the
    // picture, 20 * 2 = 40.
    EXPECT_EQ(fixture.host.skinUI->lightWidgets[1]->GetSize(), C2DSize(20, 40));
}

TEST(SkinUIImage, MissingPictureGivesAnEmptyImage)
{
    CImageFolder folder;
    CSkinUIFixture fixture;
    const std::string skin = folder.Write(R"(<SKIN><IMAGE image="none.png"/><IMAGE/></SKIN>)");
    // The load's result isn't looked at. What counts is that both elements, one with an unknown
    // file and one without any, still create a widget.
    fixture.factory.LoadSkinFile(skin.c_str());
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    for (const auto& widget : fixture.host.skinUI->lightWidgets)
        EXPECT_EQ(widget->GetSize(), C2DSize(0, 0));
}

} // namespace
} // namespace SkinUITest
