/*
 * Checks drawing through device contexts and the regions that clip it. A context gets a bitmap
 * through SelectObject; pixel calls, fills and blits then move their logical coordinates by the
 * viewport origin and keep to the clip and the bitmap's edges. Results are read back with
 * ReadBitmapPixel or from raw bytes, so the context is not the judge of its own drawing. The blit
 * tests use the pixel reader and writer as the reference for depth conversion and alpha, and the
 * paint tests check that a context over a cairo surface shares its pixels. The region tests need
 * no context.
 */
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

namespace
{

using namespace Platform::Raster;

// Gives each test a fresh context with an 8 x 6 bitmap of 32 bits selected, so device columns run
// from 0 to 7 and rows from 0 to 5.
class RasterDeviceContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(8, 6, 32);
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(bitmap, nullptr);
        // SelectObject returns what was selected before, and a new context starts out with the
        // stock bitmap.
        ASSERT_EQ(SelectObject(dc, bitmap), GetStockBitmap());
    }

    void TearDown() override
    {
        // The context goes first, so it no longer holds the bitmap when that is deleted.
        DeleteObject(dc);
        DeleteObject(bitmap);
    }

    DCHandle dc = nullptr;
    BitmapHandle bitmap = nullptr;
};

TEST_F(RasterDeviceContext, SelectedBitmapOutlivesItsOwnersDeletion)
{
    BitmapHandle other = CreateDIBSection(2, 2, 24);
    EXPECT_EQ(SelectObject(dc, other), bitmap);
    // Deletion succeeds while the context still holds the bitmap; its pixels have to last until it
    // is deselected.
    EXPECT_TRUE(DeleteObject(other));
    // Still selected: drawing through the context stays valid.
    EXPECT_EQ(SetPixel(dc, 1, 1, MakeColorRef(1, 2, 3)), MakeColorRef(1, 2, 3));
    // The returned handle is compared and not used again, because its owner has already deleted
    // it.
    EXPECT_EQ(SelectObject(dc, bitmap), other);
    EXPECT_EQ(SelectObject(dc, BitmapHandle{nullptr}), nullptr);
}

TEST_F(RasterDeviceContext, PixelsAreAddressedThroughTheOrigin)
{
    PointInt previous;
    ASSERT_TRUE(SetViewportOrigin(dc, 2, 3, &previous));
    EXPECT_EQ(previous.x, 0);
    // Device position is logical position plus origin: (1, 1) + (2, 3) = (3, 4).
    SetPixel(dc, 1, 1, MakeColorRef(9, 8, 7));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 3, 4), MakeColorRef(9, 8, 7));
    EXPECT_EQ(GetPixel(dc, 1, 1), MakeColorRef(9, 8, 7));
    // Logical (-3, 0) lands on device column -1. In the next line logical column 6 lands on 8, one
    // past the last. Both report kInvalidColor instead of touching memory.
    EXPECT_EQ(GetPixel(dc, -3, 0), kInvalidColor);
    EXPECT_EQ(SetPixel(dc, 6, 0, 0), kInvalidColor);
}

TEST_F(RasterDeviceContext, ClipLimitsWritesAndSavedStatesRestoreIt)
{
    RegionHandle left = CreateRectRegion(0, 0, 2, 6);
    RegionHandle right = CreateRectRegion(6, 0, 8, 6);
    // The target may also be one of the operands. The result is two separate columns, 0 to 2 and 6
    // to 8, which is why it counts as complex.
    CombineRegion(left, left, right, RegionCombine::Or);
    const int saved = SaveDC(dc);
    EXPECT_EQ(saved, 1);
    // The selected region is in device coordinates, while the rectangle given to IntersectClipRect
    // below is logical and moves with the origin.
    EXPECT_EQ(SelectClipRegion(dc, left), kComplexRegion);
    OffsetViewportOrigin(dc, 1, 0, nullptr);
    // With the origin at (1, 0) this is device columns 1 to 11 and rows 0 to 3. What remains of
    // the clip is column 1 and columns 6 and 7, in rows 0 to 2.
    IntersectClipRect(dc, 0, 0, 10, 3);

    // Logical column 0 is device column 1, inside the clip. Logical column 2 is device column 3,
    // in the gap between the two parts, and row 4 is below the cut at 3.
    EXPECT_EQ(SetPixel(dc, 0, 0, MakeColorRef(255, 0, 0)), MakeColorRef(255, 0, 0));
    EXPECT_EQ(SetPixel(dc, 2, 0, MakeColorRef(255, 0, 0)), kInvalidColor);
    EXPECT_EQ(SetPixel(dc, 0, 4, MakeColorRef(255, 0, 0)), kInvalidColor);
    RegionHandle copy = CreateRectRegion(0, 0, 0, 0);
    // A result of 1 means that a clip was copied out; 0, as after the restore below, means that
    // the context has none.
    EXPECT_EQ(GetClipRegion(dc, copy), 1);
    RectEdges box;
    EXPECT_EQ(GetRegionBox(copy, box), kComplexRegion);
    EXPECT_EQ(box.bottom, 3);

    // -1 names the latest saved state. It was saved before the clip and the origin were set, so
    // both go back, and the second restore fails because no saved state is left.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetClipRegion(dc, copy), 0);
    PointInt origin;
    GetViewportOrigin(dc, origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_FALSE(RestoreDC(dc, -1));
    DeleteObject(left);
    DeleteObject(right);
    DeleteObject(copy);
}

TEST_F(RasterDeviceContext, BlitConvertsDepthsAndKeepsToTheClip)
{
    DCHandle source = CreateCompatibleDC(dc);
    BitmapHandle picture = CreateDIBSection(4, 4, 24);
    SelectObject(source, picture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            WriteBitmapPixel(picture, x, y, MakeColorRef(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 5));

    // Columns 0 to 2 stay writable. The blit covers target columns 1 to 4, so just its first two
    // columns arrive.
    IntersectClipRect(dc, 0, 0, 3, 6);
    ASSERT_TRUE(BitBlt(dc, 1, 1, 4, 4, source, 0, 0));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 1, 1), MakeColorRef(0, 0, 5));
    // Target (2, 3) less the blit's corner (1, 1) is source (1, 2), whose colour is (10, 20, 5).
    EXPECT_EQ(ReadBitmapPixel(bitmap, 2, 3), MakeColorRef(10, 20, 5));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 3, 1), MakeColorRef(0, 0, 0)) << "outside the clip";
    DeleteObject(source);
    DeleteObject(picture);
}

// Every pair of direct-colour depths gives, byte for byte, what the pixel
// reader and writer give (the common pairs take a shortcut), inside the
// source only.
TEST(RasterBlit, DirectColourDepthsMatchThePixelReaderAndWriter)
{
    for (const std::int32_t fromBits : {16, 24, 32})
    {
        for (const std::int32_t toBits : {16, 24, 32})
        {
            BitmapHandle picture = CreateDIBSection(5, 4, fromBits);
            BitmapHandle target = CreateDIBSection(7, 5, toBits);
            BitmapHandle expected = CreateDIBSection(7, 5, toBits);
            BitmapInfo pictureInfo;
            ASSERT_TRUE(GetBitmapInfo(picture, pictureInfo));
            // Bytes of every value, a 32-bit alpha below 255 included.
            for (std::size_t i = 0; i < pictureInfo.stride * 4; ++i)
                pictureInfo.bits[i] = static_cast<std::uint8_t>(37 * i + 11);
            for (std::int32_t y = 0; y < 5; ++y)
            {
                for (std::int32_t x = 0; x < 7; ++x)
                {
                    const ColorRef under = MakeColorRef(static_cast<std::uint8_t>(9 * x), 200, static_cast<std::uint8_t>(40 * y));
                    WriteBitmapPixel(target, x, y, under);
                    WriteBitmapPixel(expected, x, y, under);
                }
            }
            // Target (2, 1) onwards from source (1, 0): the last source column
            // and row end the copy.
            for (std::int32_t y = 1; y < 5; ++y)
            {
                // The blit asks for 5 x 5 pixels, but from source (1, 0) a 5 x 4 picture has 4
                // columns and 4 rows left. Target columns 2 to 5 and rows 1 to 4 change; the rest
                // keeps the colours written above.
                for (std::int32_t x = 2; x < 6; ++x)
                    WriteBitmapPixel(expected, x, y, ReadBitmapPixel(picture, x - 1, y - 1));
            }
            DCHandle from = CreateCompatibleDC(nullptr);
            DCHandle to = CreateCompatibleDC(nullptr);
            SelectObject(from, picture);
            SelectObject(to, target);
            ASSERT_TRUE(BitBlt(to, 2, 1, 5, 5, from, 1, 0));
            BitmapInfo written;
            BitmapInfo reference;
            ASSERT_TRUE(GetBitmapInfo(target, written) && GetBitmapInfo(expected, reference));
            // Equal depths cannot be compared with the reference: the pixel writer stores an alpha
            // of 255, whereas the blit keeps the source's own fourth byte. The bytes are therefore
            // checked against the picture, from pixel 2 of the target row and pixel 1 of the
            // source row.
            if (fromBits == toBits)
            {
                // The same layout copies its bytes, alpha included.
                for (std::int32_t y = 1; y < 5; ++y)
                    EXPECT_EQ(std::memcmp(written.bits + y * written.stride + 2 * written.bitsPerPixel / 8,
                                          pictureInfo.bits + (y - 1) * pictureInfo.stride + pictureInfo.bitsPerPixel / 8,
                                          4 * static_cast<std::size_t>(written.bitsPerPixel / 8)),
                              0)
                        << fromBits;
            }
            else
            {
                // Whole rows are compared, so a write outside the copied area would show too.
                EXPECT_EQ(std::memcmp(written.bits, reference.bits, written.stride * 5), 0)
                    << fromBits << " to " << toBits << " bits";
            }
            DeleteObject(from);
            DeleteObject(to);
            DeleteObject(picture);
            DeleteObject(target);
            DeleteObject(expected);
        }
    }
}

// An opaque 32-bit bitmap's fourth byte is no alpha, whatever cairo left in
// it: a target that keeps alpha gets opaque pixels, as from a 24-bit bitmap;
// another opaque bitmap takes the bytes as they are.
TEST(RasterBlit, OpaqueSourcesCopyOutOpaque)
{
    struct Case
    {
        const char* name;
        std::int32_t toBits;
        // When set, the target comes from CreateOpaqueDIBSection and toBits serves just to choose
        // the check on the fourth byte.
        bool toOpaque;
    };
    const Case cases[] = {
        {"32 bits", 32, false},
        {"opaque 32 bits", 32, true},
        {"24 bits", 24, false},
    };
    BitmapHandle picture = CreateOpaqueDIBSection(3, 2);
    ASSERT_NE(picture, nullptr);
    BitmapInfo pictureInfo;
    ASSERT_TRUE(GetBitmapInfo(picture, pictureInfo));
    EXPECT_TRUE(pictureInfo.opaque);
    EXPECT_EQ(pictureInfo.bitsPerPixel, 32);
    // The fourth bytes become 90, 206, 66, 182, 42 and 158. None is 255, so a byte passed through
    // can be told from one forced to opaque.
    for (std::size_t i = 0; i < pictureInfo.stride * 2; ++i)
        pictureInfo.bits[i] = static_cast<std::uint8_t>(29 * i + 3);
    for (const Case& c : cases)
    {
        BitmapHandle target = c.toOpaque ? CreateOpaqueDIBSection(3, 2) : CreateDIBSection(3, 2, c.toBits);
        DCHandle from = CreateCompatibleDC(nullptr);
        DCHandle to = CreateCompatibleDC(nullptr);
        SelectObject(from, picture);
        SelectObject(to, target);
        ASSERT_TRUE(BitBlt(to, 0, 0, 3, 2, from, 0, 0)) << c.name;
        BitmapInfo written;
        ASSERT_TRUE(GetBitmapInfo(target, written));
        for (std::int32_t y = 0; y < 2; ++y)
        {
            for (std::int32_t x = 0; x < 3; ++x)
            {
                EXPECT_EQ(ReadBitmapPixel(target, x, y), ReadBitmapPixel(picture, x, y)) << c.name;
                const std::uint8_t* in = pictureInfo.bits + y * pictureInfo.stride + 4 * x;
                // A 24-bit target has no fourth byte to check.
                if (c.toBits == 32)
                {
                    EXPECT_EQ(written.bits[y * written.stride + 4 * x + 3], c.toOpaque ? in[3] : 0xFF)
                        << c.name << " at " << x << ", " << y;
                }
            }
        }
        DeleteObject(from);
        DeleteObject(to);
        DeleteObject(target);
    }
    DeleteObject(picture);
    EXPECT_EQ(CreateOpaqueDIBSection(0, 2), nullptr);
}

TEST_F(RasterDeviceContext, BlitWithinOneBitmapCopiesTheOriginalPixels)
{
    BitmapInfo info;
    GetBitmapInfo(bitmap, info);
    for (int x = 0; x < 8; ++x)
        WriteBitmapPixel(bitmap, x, 0, MakeColorRef(static_cast<std::uint8_t>(x), 0, 0));
    // Source and target overlap by all but one column. Copying from left to right in place would
    // spread the 0 of column 0 over the row, while the expected result is 0, 1, 2 and so on,
    // shifted by one.
    ASSERT_TRUE(BitBlt(dc, 1, 0, 7, 1, dc, 0, 0));
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(RedOf(ReadBitmapPixel(bitmap, x, 0)), x - 1);
}

TEST_F(RasterDeviceContext, FillsWithBrushes)
{
    BrushHandle brush = CreateSolidBrush(MakeColorRef(1, 2, 3));
    // The rectangle reaches far past the 8 x 6 bitmap and is cut to columns 6 and 7, rows 4 and 5.
    ASSERT_TRUE(FillRect(dc, RectEdges{6, 4, 20, 20}, brush));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 7, 5), MakeColorRef(1, 2, 3));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 5, 5), MakeColorRef(0, 0, 0));
    // The system brush is borrowed and not deleted here, unlike the solid brush created above.
    ASSERT_TRUE(FillRect(dc, RectEdges{0, 0, 1, 1}, GetSysColorBrush(kColorWindow)));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 0, 0), GetSysColor(kColorWindow));
    EXPECT_EQ(GetSysColorBrush(999), nullptr);
    DeleteObject(brush);
}

TEST(RasterPaintDC, SharesThePaintSurfacesPixels)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 4);
    DCHandle dc = CreatePaintDC(surface);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(IsWindowDC(dc));
    BitmapInfo argbInfo;
    ASSERT_TRUE(GetBitmapInfo(GetCurrentBitmap(dc), argbInfo));
    EXPECT_FALSE(argbInfo.opaque);
    SetPixel(dc, 2, 1, MakeColorRef(10, 20, 30));
    // The surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    std::uint32_t word = 0;
    // One stride plus 8 bytes is row 1, pixel 2. Finding the colour there shows that the context
    // draws into the surface's own memory.
    std::memcpy(&word, cairo_image_surface_get_data(surface) + cairo_image_surface_get_stride(surface) + 8, 4);
    EXPECT_EQ(word, 0xFF0A141Eu);
    // The context keeps the surface alive past the caller's reference.
    cairo_surface_destroy(surface);
    EXPECT_EQ(GetPixel(dc, 2, 1), MakeColorRef(10, 20, 30));
    EXPECT_TRUE(ReleaseDC(dc));

    // Over RGB24 the context's bitmap is an opaque one, as a back buffer is,
    // so drawing into it keeps every pixel opaque.
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 5, 4);
    DCHandle opaqueDC = CreatePaintDC(opaque);
    ASSERT_NE(opaqueDC, nullptr);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(GetCurrentBitmap(opaqueDC), info));
    EXPECT_TRUE(info.opaque);
    // The same address means no copy: whatever is drawn through the context is in the surface at
    // once.
    EXPECT_EQ(info.bits, cairo_image_surface_get_data(opaque));
    EXPECT_TRUE(ReleaseDC(opaqueDC));
    cairo_surface_destroy(opaque);

    // An A8 surface holds coverage and no colour, so no context can be made over it.
    cairo_surface_t* alphaOnly = cairo_image_surface_create(CAIRO_FORMAT_A8, 5, 4);
    EXPECT_EQ(CreatePaintDC(alphaOnly), nullptr);
    cairo_surface_destroy(alphaOnly);
    EXPECT_EQ(CreatePaintDC(nullptr), nullptr);
}

TEST(RasterRegions, CombineOffsetAndList)
{
    RegionHandle a = CreateRectRegion(10, 10, 30, 15);
    RegionHandle b = CreateRectRegion(0, 0, 15, 15);
    RegionHandle out = CreateRectRegion(0, 0, 0, 0);
    RectEdges box;
    EXPECT_EQ(GetRegionBox(out, box), kNullRegion);
    // The overlap of columns 10 to 30 with 0 to 15, in rows 10 to 15, is the single rectangle 10
    // to 15.
    EXPECT_EQ(CombineRegion(out, a, b, RegionCombine::And), kSimpleRegion);
    GetRegionBox(out, box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 15);
    // The union is an L shape, wider in rows 10 to 15 than above, so it takes more than one
    // rectangle. Taking b from a next leaves the plain rectangle from column 15 to 30.
    EXPECT_EQ(CombineRegion(out, a, b, RegionCombine::Or), kComplexRegion);
    EXPECT_EQ(CombineRegion(out, a, b, RegionCombine::Diff), kSimpleRegion);
    GetRegionBox(out, box);
    EXPECT_EQ(box.left, 15);
    EXPECT_EQ(CombineRegion(out, a, a, RegionCombine::Xor), kNullRegion);
    // Copy uses the first operand alone and accepts null for the second. And does not, as the
    // error near the end shows.
    EXPECT_EQ(CombineRegion(out, a, nullptr, RegionCombine::Copy), kSimpleRegion);
    EXPECT_EQ(OffsetRegion(out, 5, -5), kSimpleRegion);
    std::vector<RectEdges> rects;
    ASSERT_TRUE(GetRegionRects(out, rects));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 15);
    EXPECT_EQ(rects[0].top, 5);
    EXPECT_TRUE(RegionContainsPoint(out, 15, 5));
    // After the move the region spans columns 15 to 35. The right edge is exclusive, so column 35
    // is outside.
    EXPECT_FALSE(RegionContainsPoint(out, 35, 5));
    EXPECT_EQ(CombineRegion(out, a, nullptr, RegionCombine::And), kRegionError);
    for (RegionHandle r : {a, b, out})
        DeleteObject(r);
}

// Adding a rectangle in place gives what a union with a rectangle region
// gives, swapped and empty rectangles included.
TEST(RasterRegions, UnionRectInPlaceMatchesCombine)
{
    struct Case
    {
        const char* name;
        RectEdges added;
    };
    // The swapped case has the overlapping case's edges in opposite order, and the empty one has
    // no width. What they should add is not spelled out: it is whatever CreateRectRegion makes of
    // the same numbers.
    const Case cases[] = {
        {"inside", {12, 11, 20, 14}},
        {"apart", {40, 0, 50, 5}},
        {"overlapping", {25, 12, 35, 30}},
        {"swapped edges", {35, 30, 25, 12}},
        {"empty", {5, 5, 5, 9}},
    };
    for (const Case& c : cases)
    {
        RegionHandle inPlace = CreateRectRegion(10, 10, 30, 15);
        RegionHandle combined = CreateRectRegion(10, 10, 30, 15);
        RegionHandle rectangle = CreateRectRegion(c.added.left, c.added.top, c.added.right, c.added.bottom);
        const int expected = CombineRegion(combined, combined, rectangle, RegionCombine::Or);
        EXPECT_EQ(UnionRectIntoRegion(inPlace, c.added.left, c.added.top, c.added.right, c.added.bottom), expected)
            << c.name;
        std::vector<RectEdges> got;
        std::vector<RectEdges> want;
        // The rectangles are compared one by one in order, so both ways must also split the area
        // alike, not merely cover the same pixels.
        ASSERT_TRUE(GetRegionRects(inPlace, got) && GetRegionRects(combined, want));
        ASSERT_EQ(got.size(), want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].left == want[i].left && got[i].top == want[i].top && got[i].right == want[i].right &&
                        got[i].bottom == want[i].bottom)
                << c.name << " rectangle " << i;
        for (RegionHandle r : {inPlace, combined, rectangle})
            DeleteObject(r);
    }
    EXPECT_EQ(UnionRectIntoRegion(nullptr, 0, 0, 1, 1), kRegionError);
}

} // namespace
