/*
 * Checks how fonts are described, measured and shared. A LogFont is filled in, turned into a font
 * with CreateFontIndirect and read back through GetFontLogFont, GetFontTextMetrics or a cairo font
 * face. The expected numbers belong to DejaVu Sans, so these tests depend on that font being
 * found.
 */
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>

namespace
{

using namespace Platform::Raster;

LogFont DejaVu(std::int32_t height)
{
    LogFont description;
    description.height = height;
    description.weight = 400;
    CopyFaceName("DejaVu Sans", description.faceName);
    return description;
}

TEST(RasterFonts, FaceNamesAreCutAtWholeCharacters)
{
    struct Case
    {
        std::string face;
        std::size_t kept;
    };
    // At most 31 bytes fit before the terminator. After 30 letters a two-byte character would need
    // 32, so it is dropped whole and 30 remain; after 29 it fits exactly. In the fourth case 28 +
    // 3 = 31, and the second three-byte character goes.
    const Case cases[] = {
        {std::string(30, 'a') + "\xC3\xA9", 30},
        {std::string(29, 'a') + "\xC3\xA9", 31},
        {std::string(40, 'a'), 31},
        {std::string(28, 'a') + "\xE2\x82\xAC\xE2\x82\xAC", 31},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        char field[kFaceNameSize];
        CopyFaceName(c.face.c_str(), field);
        EXPECT_EQ(std::strlen(field), c.kept) << c.face;
        EXPECT_EQ(std::memcmp(field, c.face.data(), c.kept), 0);
    }
}

TEST(RasterFonts, RecordsKeepTheirFieldsAsGiven)
{
    LogFont description = DejaVu(-12);
    description.quality = 5;
    description.italic = 1;
    description.weight = 700;
    FontHandle font = CreateFontIndirect(description);
    ASSERT_NE(font, nullptr);
    LogFont back;
    ASSERT_TRUE(GetFontLogFont(font, back));
    // The negative height comes back as given and is not replaced by the cell height worked out
    // from it.
    EXPECT_EQ(back.height, -12);
    EXPECT_EQ(back.quality, 5);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.weight, 700);
    EXPECT_STREQ(back.faceName, "DejaVu Sans");
    cairo_font_face_t* face = CreateCairoFontFace(font);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cairo_font_face_get_type(face), CAIRO_FONT_TYPE_FT);
    // The caller holds its own reference to the face and must drop it.
    cairo_font_face_destroy(face);
    DeleteObject(font);
}

// DejaVu Sans: 2048 units per em, winAscent 1901, winDescent 483.
TEST(RasterFonts, MetricsFollowTheWindowsAscentAndDescent)
{
    struct Case
    {
        std::int32_t height;
        std::int32_t cell;
        std::int32_t em;
    };
    // A positive height is the whole cell: 20 * 2048 / 2384 = 17.2, an em of 17. A negative one is
    // the em: 20 * 2384 / 2048 = 23.3, a cell of 23.
    const Case cases[] = {{20, 20, 17}, {-20, 23, 20}, {11, 11, 9}, {0, 13, 11}, {-12, 14, 12}};
    for (const Case& c : cases)
    {
        FontHandle font = CreateFontIndirect(DejaVu(c.height));
        ASSERT_NE(font, nullptr);
        TextMetrics metrics;
        ASSERT_TRUE(GetFontTextMetrics(font, metrics));
        EXPECT_EQ(metrics.height, c.cell) << c.height;
        EXPECT_EQ(metrics.height - metrics.internalLeading, c.em) << c.height;
        // Ascent and descent cannot both be rounded to nearest on their own: for -20 they are 18.6
        // and 4.7, which would give 19 + 5 = 24 in a cell of 23.
        EXPECT_EQ(metrics.ascent + metrics.descent, metrics.height);
        DeleteObject(font);
    }
}

TEST(RasterFonts, DefaultGuiFontIsAStockDejaVuSans)
{
    FontHandle font = GetDefaultGuiFont();
    LogFont description;
    ASSERT_TRUE(GetFontLogFont(font, description));
    EXPECT_STREQ(description.faceName, kDefaultGuiFace);
    EXPECT_EQ(description.height, kDefaultGuiHeight);
    EXPECT_EQ(description.weight, 400);
    EXPECT_EQ(description.quality, 4);
    // The stock font survives deletion, and a new context starts with this same handle selected.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(GetFontLogFont(GetDefaultGuiFont(), description));

    DCHandle dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentFont(dc), font);
    DeleteObject(dc);
}

} // namespace
