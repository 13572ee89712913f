/*
 * Checks the drawing helpers and the bitmap operations by reading single pixels back from bitmaps
 * in memory. The Drawing tests go through a surface made for a small target bitmap, and ask cairo
 * directly for the state a helper leaves behind. The BitmapOperations tests need no surface and
 * work from bitmap to bitmap. Expected 32-bit pixels have alpha in the top byte and colours
 * already multiplied by it, so half opaque red is 0x80800000.
 */
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace
{

using namespace Orvex::Graphics;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;

// Walks the pixels as one run of 4-byte words, which fits 32-bit bitmaps only: other depths have
// smaller pixels and may pad their rows.
void Fill(CDIBBitmap& bitmap, std::uint32_t word)
{
    const C2DSize size = bitmap.GetSize();
    for (int i = 0; i < size.width * size.height; ++i)
        std::memcpy(bitmap.GetBits() + 4 * i, &word, 4);
}

// A transparent 32-bit target with a drawing surface, opaque black source,
// line width 1, butt caps.
class Drawing : public ::testing::Test
{
protected:
    Drawing() : target(C2DSize(24, 48), 32), surface(target.CreateDrawSurface())
    {
        // The context comes back as an untyped pointer, so the id and the cast have to agree.
        context = static_cast<cairo_t*>(surface->GetObject(kDrawSurfaceContextId));
        surface->GetSettings().SetLineWidth(1);
    }

    // With an opaque black source on a transparent target, alpha is the share of the pixel that
    // was covered: 255 for all of it, about 128 for half. The flush makes sure that pending
    // drawing has reached the bitmap before it is read.
    std::uint8_t Coverage(int x, int y)
    {
        surface->Flush();
        return OrvexTest::Alpha(OrvexTest::BitmapPixel(target, x, y));
    }

    // Must stay above the surface: members are built in this order and destroyed in reverse, so
    // the bitmap exists before its surface and outlives it.
    CDIBBitmap target;
    std::unique_ptr<IDrawSurface> surface;
    cairo_t* context = nullptr;
};

TEST_F(Drawing, BitmapWithAlphaLeavesTransformAndClipAsTheyWere)
{
    CDIBBitmap red(C2DSize(4, 4), 32);
    Fill(red, 0xFFFF0000u);
    cairo_matrix_t before;
    cairo_get_matrix(context, &before);
    // Copies 2 by 2 pixels to x 5 to 6 and y 6 to 7, so (7, 6) is the first pixel outside. An
    // alpha of 128 turns opaque red into 0x80 in both the alpha and the red byte.
    DrawBitmapWithAlpha(*surface, red, C2DPoint(1, 1), C2DPoint(5, 6), C2DSize(2, 2), 128);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 5, 6), 0x80800000u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 6, 7), 0x80800000u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 7, 6), 0u);
    cairo_matrix_t after;
    cairo_get_matrix(context, &after);
    // A translation left in place would show up in x0.
    EXPECT_EQ(after.x0, before.x0);
    // 24 is the full width of the target, so no narrower clip has stayed behind.
    EXPECT_EQ(surface->GetClipping().GetClipExtents().size.x, 24.0);
    const Orvex::Core::CDoubleRectangle path = surface->GetPath().GetExtents();
    EXPECT_EQ(path.origin.x, 5.0) << "the clip rectangle stays as the path, in device space here";
    // This is the right edge, 5 + 2 = 7, not the width of 2.
    EXPECT_EQ(path.size.x, 7.0);
}

TEST_F(Drawing, ScaledBitmapsCoverTheirDestination)
{
    CDIBBitmap red(C2DSize(10, 10), 32);
    Fill(red, 0xFFFF0000u);
    // The destination starts at (2, 3) and is 20 by 40, so its last pixel is (2 + 20 - 1, 3 + 40 -
    // 1) = (21, 42). That corner must be fully opaque, without fading into the transparent
    // surroundings.
    DrawBitmapScaled(*surface, red, C2DRectangle(0, 0, 10, 10), C2DRectangle(2, 3, 20, 40), 4, 1.0);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 2, 3), 0xFFFF0000u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 21, 42), 0xFFFF0000u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 22, 42), 0u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 21, 43), 0u);

    CDIBBitmap blue(C2DSize(4, 4), 32);
    Fill(blue, 0xFF0000FFu);
    DrawBitmapScaled(*surface, blue, C2DRectangle(0, 0, 0, 4), C2DRectangle(0, 0, 8, 8), 4, 1.0);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 0, 0), 0u) << "an empty source draws nothing";
    DrawBitmapScaled(*surface, blue, C2DRectangle(0, 0, 4, 4), C2DRectangle(0, 0, 2, 2), 3, 0.5);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 1, 1), 0x80000080u);
}

TEST_F(Drawing, BitmapsAtPointsAndParts)
{
    CDIBBitmap green(C2DSize(3, 3), 32);
    Fill(green, 0xFF00FF00u);
    DrawBitmapAt(*surface, green, C2DPoint(1, 1), 1.0);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 4, 4), 0u);
    DrawBitmapAt(*surface, green, C2DPoint(10, 10), 0.5);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 10, 10), 0x80008000u);
    // The part asks for 5 by 5 pixels from (2, 2), but a 3 by 3 bitmap has only one pixel left
    // there.
    DrawBitmapPart(*surface, green, C2DRectangle(2, 2, 5, 5), C2DPoint(20, 20), 1.0);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 20, 20), 0xFF00FF00u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 21, 20), 0u) << "the part inside the bitmap only";
}

TEST_F(Drawing, PixelLinesCoverWholePixels)
{
    DrawPixelLine(*surface, C2DPoint(0, 5), C2DPoint(9, 5));
    for (int x = 0; x <= 8; ++x)
        EXPECT_EQ(Coverage(x, 5), 255) << x;
    // The line ends at the centre of pixel 9, and a butt cap adds nothing beyond it, so half the
    // pixel is covered. The start at coordinate 0 is covered in full, unlike the start at 10 of
    // the vertical line below.
    EXPECT_NEAR(Coverage(9, 5), 128, 1);
    EXPECT_EQ(Coverage(10, 5), 0);
    EXPECT_EQ(Coverage(4, 4), 0);
    EXPECT_EQ(Coverage(4, 6), 0);

    DrawPixelLine(*surface, C2DPoint(15, 10), C2DPoint(15, 19));
    EXPECT_NEAR(Coverage(15, 10), 128, 1);
    for (int y = 11; y <= 18; ++y)
        EXPECT_EQ(Coverage(15, y), 255) << y;
    EXPECT_NEAR(Coverage(15, 19), 128, 1);
    EXPECT_EQ(Coverage(14, 15), 0);
    EXPECT_EQ(Coverage(16, 15), 0);
}

TEST_F(Drawing, StrokedRectanglesCoverTheirBorderPixels)
{
    StrokeRectangle(*surface, C2DRectangle(0, 0, 10, 10));
    // The border lies inside the rectangle: a width of 10 from 0 ends at pixel 9. Going on to 11
    // shows that nothing spills outside, and the inner pixels show that nothing is filled.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool border = x < 10 && y < 10 && (x == 0 || y == 0 || x == 9 || y == 9);
            EXPECT_EQ(Coverage(x, y), border ? 255 : 0) << x << ", " << y;
        }
    StrokeRectangle(*surface, C2DRectangle(12, 12, 0, 5));
    EXPECT_EQ(Coverage(12, 12), 0);
}

TEST_F(Drawing, FillClipAndLines)
{
    // An opacity above 1 reads back as 1.
    SetSourceColor(*surface, CRGBColor{255, 0, 0}, 1.5);
    double r = 0, g = 0, b = 0, a = 0;
    cairo_pattern_get_rgba(cairo_get_source(context), &r, &g, &b, &a);
    EXPECT_EQ(a, 1.0);
    SetSourceColor(*surface, CRGBColor{0, 0, 255}, 0.25);
    cairo_pattern_get_rgba(cairo_get_source(context), &r, &g, &b, &a);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(b, 1.0);

    SetSourceColor(*surface, CRGBColor{255, 0, 0}, 1.0);
    // A clip can only shrink until the state is restored, so each clipping part saves the state
    // first. The second rectangle below does not meet the first, which leaves the clip empty.
    surface->SaveState();
    ClipToRectangle(*surface, C2DRectangle(2, 2, 4, 4));
    EXPECT_FALSE(IsClipEmpty(*surface));
    EXPECT_EQ(GetClipRectangle(*surface), C2DRectangle(2, 2, 4, 4));
    FillRectangle(*surface, C2DRectangle(0, 0, 10, 10));
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(OrvexTest::BitmapPixel(target, 6, 6), 0u);
    ClipToRectangle(*surface, C2DRectangle(20, 20, 2, 2));
    EXPECT_TRUE(IsClipEmpty(*surface));
    surface->RestoreState();

    surface->SaveState();
    surface->GetTransform().Scale(0.5, 0.5);
    // Clip extents (0.5, 0.5, 9.2, 9.0) in user space.
    surface->GetPath().Rectangle(1, 1, 18.4, 18);
    surface->ClipWithPath();
    const Orvex::Core::CDoubleRectangle extents = surface->GetClipping().GetClipExtents();
    // The origin is cut to a whole number and the size is rounded up, so a width of 9.2 would
    // become 10. The expected values come from the reported extents, not from fixed numbers.
    const C2DRectangle whole = GetClipRectangle(*surface);
    EXPECT_EQ(whole.x, static_cast<int>(extents.origin.x));
    EXPECT_EQ(whole.width, static_cast<int>(std::ceil(extents.size.x)));
    surface->RestoreState();

    // The middle of pixel row 30 is at 30.5, so a line of width 1 fills that row exactly;
    // coordinates given here are not moved to pixel centres.
    DrawLine(*surface, Orvex::Core::CDoublePoint(0, 30.5), Orvex::Core::CDoublePoint(10, 30.5));
    EXPECT_EQ(Coverage(5, 30), 255);
}

TEST(BitmapOperations, PixelColoursAndCopies)
{
    CDIBBitmap source(C2DSize(2, 2), 32);
    Fill(source, 0xFF102030u);
    EXPECT_EQ(GetPixelColor(source, C2DPoint(1, 1)), (CRGBColor{0x10, 0x20, 0x30}));
    // Points outside the bitmap read as black instead of failing, and so does any point of an
    // empty bitmap.
    EXPECT_EQ(GetPixelColor(source, C2DPoint(2, 0)), (CRGBColor{0, 0, 0}));
    EXPECT_EQ(GetPixelColor(source, C2DPoint(-1, 0)), (CRGBColor{0, 0, 0}));
    EXPECT_EQ(GetPixelColor(CDIBBitmap(C2DSize(0, 0), 32), C2DPoint(0, 0)), (CRGBColor{0, 0, 0}));

    CDIBBitmap target(C2DSize(4, 4), 24);
    // The 2 by 2 source covers x and y from 2 to 3 of the target, and its 32-bit pixels are
    // converted to 24 bits on the way.
    CopyBitmapInto(source, target, C2DPoint(2, 2));
    EXPECT_EQ(GetPixelColor(target, C2DPoint(3, 3)), (CRGBColor{0x10, 0x20, 0x30}));
    EXPECT_EQ(GetPixelColor(target, C2DPoint(1, 1)), (CRGBColor{0, 0, 0}));

    // The caller owns the copy. It keeps the depth of its source, and 4 * 1.5 gives 6 pixels a
    // side, so the coloured corner pixel (3, 3) reaches (5, 5).
    std::unique_ptr<IBitmap> scaled(CreateScaledCopy(target, 1.5));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->GetSize(), C2DSize(6, 6));
    EXPECT_EQ(scaled->GetBitsPerPixel(), 24);
    EXPECT_EQ(GetPixelColor(*scaled, C2DPoint(5, 5)), (CRGBColor{0x10, 0x20, 0x30}));
    std::unique_ptr<IBitmap> odd(CreateScaledCopy(CDIBBitmap(C2DSize(3, 1), 32), 0.5));
    EXPECT_EQ(odd->GetSize(), C2DSize(2, 1)) << "1.5 rounds away from zero; 0.5 too";
    // A factor that leaves no pixels gives null, so callers have to check the result.
    EXPECT_EQ(CreateScaledCopy(source, 0.0), nullptr);
}

TEST(BitmapOperations, ImagesCombineWithMasks)
{
    CDIBBitmap image(C2DSize(8, 8), 32);
    Fill(image, 0xFFC86432u);
    CDIBBitmap white(C2DSize(8, 8), 32);
    Fill(white, 0xFFFFFFFFu);
    CDIBBitmap black(C2DSize(8, 8), 32);
    Fill(black, 0xFF000000u);
    // White weighs (255 + 2 * 255 + 255) / 4 = 255 and keeps the pixel as it is. Black weighs 0
    // and clears the colours along with the alpha.
    std::unique_ptr<IBitmap> full(CombineImageWithMask(image, white));
    EXPECT_EQ(OrvexTest::BitmapPixel(*full, 7, 7), 0xFFC86432u);
    std::unique_ptr<IBitmap> none(CombineImageWithMask(image, black));
    EXPECT_EQ(OrvexTest::BitmapPixel(*none, 3, 3), 0u);

    // (R + 2G + B) / 4 of the mask pixel: (0 + 2 * 128 + 0) / 4 = 64.
    CDIBBitmap grey(C2DSize(8, 8), 32);
    Fill(grey, 0xFF008000u);
    std::unique_ptr<IBitmap> partial(CombineImageWithMask(image, grey));
    // The weight of 64 becomes the alpha, and each colour is scaled by 64 / 255 with the fraction
    // dropped: 200 gives 50, 100 gives 25 and 50 gives 12.
    EXPECT_EQ(OrvexTest::BitmapPixel(*partial, 0, 0), (64u << 24) | ((200u * 64 / 255) << 16) |
                                                         ((100u * 64 / 255) << 8) | (50u * 64 / 255));

    // A smaller mask: read at the image's size, the missing part transparent.
    CDIBBitmap small(C2DSize(4, 4), 32);
    Fill(small, 0xFFFFFFFFu);
    // The mask reaches x and y 3, so (3, 3) is the last pixel kept and (4, 3) the first one lost.
    std::unique_ptr<IBitmap> cut(CombineImageWithMask(image, small));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetSize(), C2DSize(8, 8));
    EXPECT_EQ(OrvexTest::BitmapPixel(*cut, 3, 3), 0xFFC86432u);
    EXPECT_EQ(OrvexTest::BitmapPixel(*cut, 4, 3), 0u);
    EXPECT_EQ(OrvexTest::BitmapPixel(*cut, 7, 7), 0u);

    // Other depths are converted first.
    CDIBBitmap rgb(C2DSize(8, 8), 24);
    CopyBitmapInto(image, rgb, C2DPoint(0, 0));
    CDIBBitmap greyMask(C2DSize(8, 8), 8);
    // Eight pixels of one byte fill a row without padding, so 8 * 8 = 64 bytes set the whole mask
    // to full weight.
    std::memset(greyMask.GetBits(), 255, 64);
    std::unique_ptr<IBitmap> converted(CombineImageWithMask(rgb, greyMask));
    EXPECT_EQ(OrvexTest::BitmapPixel(*converted, 5, 5), 0xFFC86432u);
}

TEST(BitmapOperations, AlphaMasksHoldTheImagesAlpha)
{
    CDIBBitmap image(C2DSize(3, 2), 32);
    Fill(image, 0x80402010u);
    const std::uint32_t opaque = 0xFFFFFFFFu;
    // Only the first pixel becomes opaque; the others keep alpha 0x80 = 128, so a mask that mixed
    // up positions would show.
    std::memcpy(image.GetBits(), &opaque, 4);
    std::unique_ptr<IBitmap> mask(CreateAlphaMask(image));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetBitsPerPixel(), 8);
    EXPECT_EQ(mask->GetBits()[0], 255);
    EXPECT_EQ(mask->GetBits()[1], 128);
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 4, so the second row starts at byte
    // 4.
    EXPECT_EQ(mask->GetBits()[4 + 2], 128) << "second row, after a padded first";

    CDIBBitmap transparent(C2DSize(5, 5), 32);
    std::unique_ptr<IBitmap> zero(CreateAlphaMask(transparent));
    // Five one-byte pixels are padded to 8 bytes, hence the 8 * y. The padding itself is not
    // checked.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(zero->GetBits()[8 * y + x], 0);
}

} // namespace
