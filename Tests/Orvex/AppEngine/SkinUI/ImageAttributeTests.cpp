/*
 * Small PNG files with known opaque areas are written to a temporary folder and then loaded
 * through the handler's image attributes. Size and hit tests on the resulting catalog reveal which
 * file was used, at what scale and with which mouse mask. The parser's current folder has to be
 * set before a lookup, as the attributes name the files relative to it. The last test carries the
 * same lookup over to the state pictures of a pushable control.
 */
#include "PictureFiles.h"
#include "SkinUITestSupport.h"

#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CImageCatalog.h"
#include "Support/ScopedTempFolder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Pictures in a folder that the parser reads the skin from.
struct CPictureFolderFixture : CSkinUIFixture
{
    // The folder member already exists when the body runs, so its path can be given to the parser.
    // Names such as "p.png" are then found there.
    CPictureFolderFixture() { parser.SetCurrentFolder(folder.Path().string().c_str()); }
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }

    Halvane::Testing::ScopedTempFolder folder;
};

TEST(SkinUIImageAttributes, PicturesLoadAtTheElementsPixelScale)
{
    CPictureFolderFixture fixture;
    fixture.host.skinUI->scale = 2.0;
    // The numbers after the path are the picture's size and then the opaque rectangle: 4 x 2
    // pixels, opaque from x 2 on, which leaves the left half transparent.
    WritePng(fixture.Path("p.png"), 4, 2, 2, 0, 2, 2);
    Orvex::Graphics::CImageCatalog catalog(2);
    EXPECT_TRUE(fixture.Handler().SetImageFromAttributes(catalog, Attributes({{"image", "p.png"}}), {"image"}, 0));
    // At scale 2 the 4 x 2 picture becomes 8 x 4, so the transparent half covers x 0 to 3. That is
    // why x 1 misses and x 6 hits below.
    EXPECT_EQ(catalog.GetImageSize(0), C2DSize(8, 4));
    EXPECT_TRUE(catalog.HasAlpha(0));
    // The picture's transparent half lets the mouse through.
    EXPECT_FALSE(catalog.HitTest(0, C2DPoint(1, 1), 0.2F, C2DPoint()));
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(6, 1), 0.2F, C2DPoint()));

    // A file that can't be found makes the call return false and leaves its catalog entry empty.
    EXPECT_FALSE(fixture.Handler().SetImageFromAttributes(catalog, Attributes({{"image", "none.png"}}), {"image"}, 1));
    EXPECT_EQ(catalog.GetImage(1), nullptr);
}

TEST(SkinUIImageAttributes, AMouseMaskFileDecidesWhereTheMouseHits)
{
    CPictureFolderFixture fixture;
    // The picture is opaque all over, so a miss on its left half can only come from the mask.
    WritePng(fixture.Path("m.png"), 4, 2, 0, 0, 4, 2);
    // Opaque everywhere, white (and so taking the mouse) on the right half
    // only: its light, not its coverage, counts.
    WritePng(fixture.Path("m_mouse_mask.png"), 4, 2, 2, 0, 2, 2, 1.0, 1.0, 1.0, true);
    const struct
    {
        const char* flag;
        bool leftHits;
    } cases[] = {{nullptr, false}, {"opaque_mouse_mask", true}, {"ignore_mouse_mask_file", true}};
    for (const auto& test : cases)
    {
        // No attribute names the mask: it is found by its file name, "m.png" leading to
        // "m_mouse_mask.png".
        auto attributes = Attributes({{"image", "m.png"}});
        if (test.flag != nullptr)
            attributes.SetAttribute(test.flag, "true");
        Orvex::Graphics::CImageCatalog catalog(1);
        ASSERT_TRUE(fixture.Handler().SetImageFromAttributes(catalog, attributes, {"image"}, 0));
        const char* label = test.flag != nullptr ? test.flag : "mask file";
        EXPECT_EQ(catalog.HitTest(0, C2DPoint(0, 0), 0.2F, C2DPoint()), test.leftHits) << label;
        // The right half takes the mouse in each case, which shows that the flags change the left
        // half only.
        EXPECT_TRUE(catalog.HitTest(0, C2DPoint(3, 1), 0.2F, C2DPoint())) << label;
    }
}

// The handler keeps what each lookup resolved to for the build: a lookup in
// another folder, with another attribute named after the same part or with
// another flag still finds its own files.
TEST(SkinUIImageAttributes, RepeatedLookupsFindTheirOwnFiles)
{
    CPictureFolderFixture fixture;
    // The two files called "p.png" differ in size (4 x 2 and 6 x 3) and in their left part
    // (transparent and opaque), so each result shows which one was read.
    WritePng(fixture.Path("p.png"), 4, 2, 2, 0, 2, 2);
    WritePng(fixture.Path("opaque.png"), 4, 2, 0, 0, 4, 2, 1.0, 1.0, 1.0, true);
    std::filesystem::create_directory(fixture.folder.Path() / "other");
    WritePng(fixture.Path("other/p.png"), 6, 3, 0, 0, 6, 3);
    const std::string first = fixture.folder.Path().string();
    const std::string second = (fixture.folder.Path() / "other").string();
    const struct
    {
        // A reference, so the strings it names must outlive the table.
        const std::string& folder;
        std::vector<std::pair<std::string, std::string>> attributes;
        C2DSize size;
        bool leftHits;
    } cases[] = {
        {first, {{"thumb_image", "p.png"}}, {4, 2}, false},
        {second, {{"thumb_image", "p.png"}}, {6, 3}, true},
        {first, {{"thumb_image", "p.png"}}, {4, 2}, false},
        {first, {{"thumb_image", "p.png"}, {"thumb_image_mouse_mask", "opaque.png"}}, {4, 2}, true},
        {first, {{"thumb_image", "p.png"}, {"image_scaling", "2"}}, {8, 4}, false},
    };
    // One fixture serves all cases, since a new handler would have no earlier lookups to confuse.
    // The third case repeats the first after the other folder was used. The fourth adds an opaque
    // mask, so the transparent left half hits. In the last, a scaling of 2 turns 4 x 2 into 8 x 4.
    for (const auto& test : cases)
    {
        fixture.parser.SetCurrentFolder(test.folder.c_str());
        Orvex::Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : test.attributes)
            attributes.SetAttribute(name.c_str(), value.c_str());
        // A new catalog for each case, so no picture is left over from the one before.
        Orvex::Graphics::CImageCatalog catalog(1);
        const std::string label = test.folder + " " + ::testing::PrintToString(test.attributes);
        ASSERT_TRUE(fixture.Handler().SetImageFromAttributes(catalog, attributes, {"thumb_image"}, 0)) << label;
        EXPECT_EQ(catalog.GetImageSize(0), test.size) << label;
        EXPECT_EQ(catalog.HitTest(0, C2DPoint(0, 0), 0.2F, C2DPoint()), test.leftHits) << label;
    }
}

TEST(SkinUIImageAttributes, StateImagesOfAPushableControl)
{
    CPictureFolderFixture fixture;
    // There are files for the normal, hovered and pushed states only. The pushed one has the
    // normal size but a single opaque pixel.
    WritePng(fixture.Path("k.png"), 4, 2, 0, 0, 4, 2);
    WritePng(fixture.Path("k_hover.png"), 6, 3, 0, 0, 6, 3);
    WritePng(fixture.Path("k_pushed.png"), 4, 2, 0, 0, 1, 1);
    // The state is built on the widget and the graphics on the state, so they must be declared in
    // this order.
    Orvex::GUI::LightWidgets::CGraphicsLightWidget widget(new Orvex::Graphics::C2DEmptyGraphics(true, true), true);
    Orvex::DataModel::GUIWidgets::CPushableWidgetState state(widget);
    Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics graphics(state);
    EXPECT_TRUE(fixture.Handler().ApplyStateImages(graphics, Attributes({{"image", "k.png"}})));
    const auto& catalog = graphics.GetDrawer().GetCatalog();
    ASSERT_EQ(catalog.GetCount(), 5);
    // Disabled, normal, focused, hovered, pushed: a state without a file of
    // its own shows the normal picture.
    for (int index = 0; index < 5; ++index)
        EXPECT_NE(catalog.GetImage(index), nullptr) << index;
    EXPECT_TRUE(catalog.IsSameImage(0, 1));
    EXPECT_TRUE(catalog.IsSameImage(2, 1));
    EXPECT_FALSE(catalog.IsSameImage(3, 1));
    EXPECT_FALSE(catalog.IsSameImage(4, 1));
    // The size is that of the hovered picture, the largest of the three, not that of the normal
    // one.
    EXPECT_EQ(graphics.GetSize(), C2DSize(6, 3));

    // Without a picture no state gets one.
    Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics empty(state);
    // A missing picture isn't a failure here, unlike in SetImageFromAttributes, which returns
    // false for it.
    EXPECT_TRUE(fixture.Handler().ApplyStateImages(empty, Attributes({{"image", "none.png"}})));
    for (int index = 0; index < empty.GetDrawer().GetCatalog().GetCount(); ++index)
        EXPECT_EQ(empty.GetDrawer().GetCatalog().GetImage(index), nullptr) << index;
}

} // namespace
} // namespace SkinUITest
