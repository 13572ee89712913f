// Fontconfig here knows only DejaVuSans.ttf (copied into a temporary font
// folder before the first test), so "DejaVu Serif" falls back to DejaVu Sans
// until DejaVuSerif.ttf is added as a private font.
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/PrivateFonts.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

namespace
{

using namespace Platform::Raster;

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf"}));

const std::string kSerifFile = std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSerif.ttf";

// The family fontconfig matches for a face name now.
std::string MatchedFamily(const char* face)
{
    LogFont description;
    description.height = -12;
    description.weight = 400;
    CopyFaceName(face, description.faceName);
    FontHandle font = CreateFontIndirect(description);
    const std::string family = GetFontMatchedFamily(font);
    DeleteObject(font);
    return family;
}

TEST(PrivateFonts, FilesWithoutAFontAreRefused)
{
    Halvane::Testing::ScopedTempFolder temp;
    const std::string text = temp.WriteFile("notes.ttf", "not a font at all\n");
    for (const std::string& path : {std::string(), temp / "missing.ttf", text, temp.Text()})
        EXPECT_FALSE(AddPrivateFontFile(path.c_str())) << path;
    EXPECT_FALSE(AddPrivateFontFile(nullptr));
    EXPECT_EQ(RemovePrivateFontFile(text.c_str()), 0);
    EXPECT_EQ(RemovePrivateFontFile(nullptr), 0);
}

TEST(PrivateFonts, AddedFaceMatchesUntilRemovedAsOftenAsAdded)
{
    ASSERT_EQ(MatchedFamily("DejaVu Sans"), "DejaVu Sans");
    ASSERT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");

    EXPECT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));

    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");
    EXPECT_EQ(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    // The installed faces are untouched by the rebuild.
    EXPECT_EQ(MatchedFamily("DejaVu Sans"), "DejaVu Sans");
}

// The width cairo gives a line of text in a family, matched by cairo's own
// use of fontconfig (as skins draw text).
double CairoTextWidth(const char* family)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* context = cairo_create(surface);
    cairo_select_font_face(context, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, 40.0);
    cairo_text_extents_t extents;
    cairo_text_extents(context, "Hamburgefonstiv", &extents);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return extents.x_advance;
}

TEST(PrivateFonts, CairoDrawsTextInAnAddedFace)
{
    ASSERT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));
    EXPECT_NE(CairoTextWidth("DejaVu Serif"), CairoTextWidth("DejaVu Sans"));
    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
}

TEST(PrivateFonts, RemovingOneFileKeepsTheOthers)
{
    const std::string mono = std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSansMono.ttf";
    ASSERT_TRUE(AddPrivateFontFile(kSerifFile.c_str()));
    ASSERT_TRUE(AddPrivateFontFile(mono.c_str()));
    EXPECT_NE(RemovePrivateFontFile(kSerifFile.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Serif"), "DejaVu Sans");
    EXPECT_EQ(MatchedFamily("DejaVu Sans Mono"), "DejaVu Sans Mono");
    EXPECT_NE(RemovePrivateFontFile(mono.c_str()), 0);
    EXPECT_EQ(MatchedFamily("DejaVu Sans Mono"), "DejaVu Sans");
}

} // namespace
