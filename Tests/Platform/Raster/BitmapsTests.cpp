/*
 * Checks the raster layer's bitmaps: the row stride formula, the creation limits, the pixel reader
 * and writer, and the bulk transfers to and from 32-bit ARGB memory. The tests tend to change a
 * bitmap one way and look at it another, for instance writing through WriteBitmapPixel and reading
 * raw bytes, or drawing with cairo and reading through ReadBitmapPixel. BitmapInfo links the two
 * views, since its bits point into the bitmap's own memory and its stride is the distance between
 * rows. Each test deletes the bitmaps it creates once their bytes are no longer needed.
 */
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

namespace
{

using namespace Platform::Raster;

TEST(RasterBitmaps, RowStridesPadToThirtyTwoBits)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t bits;
        std::size_t stride;
    };
    // The stride is width times depth, rounded up to 32 bits and given in bytes: 9 pixels of 4
    // bits are 36 bits, which round to 64 and give 8. Depth 2 is not supported and gives 0 instead
    // of a stride.
    const Case cases[] = {{3, 1, 4}, {33, 1, 8}, {3, 4, 4}, {9, 4, 8}, {3, 8, 4}, {5, 8, 8},
                          {3, 16, 8}, {2, 16, 4}, {3, 24, 12}, {1, 24, 4}, {3, 32, 12}, {3, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BitmapRowStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

TEST(RasterBitmaps, RefusesSizesAndDepthsOutOfBounds)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t bits;
    };
    // Both a side limit and an area limit are met here. 20000 x 10 and 10 x 16385 have few pixels
    // but one side over 16384, while 16384 x 4097 has allowed sides and is one row over 2^26
    // pixels. The last three sizes are fine, so their depth alone is the reason for refusal.
    const Case refused[] = {{0, 5, 32}, {5, 0, 32}, {-1, 5, 32}, {20000, 10, 32}, {10, 16385, 8},
                            {16384, 4097, 1}, {4, 4, 0}, {4, 4, 2}, {4, 4, 64}};
    for (const Case& c : refused)
        EXPECT_EQ(CreateDIBSection(c.width, c.height, c.bits), nullptr) << c.width << " x " << c.height << " @ " << c.bits;

    // The largest picture allowed: 2^26 pixels.
    BitmapHandle largest = CreateDIBSection(16384, 4096, 1);
    ASSERT_NE(largest, nullptr);
    DeleteObject(largest);
}

TEST(RasterBitmaps, WritesAndReadsEveryDepth)
{
    struct Case
    {
        std::int32_t bits;
        ColorRef written;
        ColorRef read;
    };
    // What is read back shows the rounding of each depth. With the default table, 8 bits store
    // (10, 20, 30) as grey 20, the mean, where a luminance weighting would give about 18. At 16
    // bits a channel keeps 5 bits: 8, 16 and 24 survive as multiples of 8, and 255 returns as 255
    // rather than 248 because the reader widens 31 to the full range.
    const Case cases[] = {
        {1, MakeColorRef(200, 200, 200), MakeColorRef(255, 255, 255)},
        {1, MakeColorRef(60, 60, 60), MakeColorRef(0, 0, 0)},
        {4, MakeColorRef(17, 17, 17), MakeColorRef(17, 17, 17)},
        {8, MakeColorRef(10, 20, 30), MakeColorRef(20, 20, 20)},
        {16, MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255)},
        {16, MakeColorRef(8, 16, 24), MakeColorRef(8, 16, 24)},
        {24, MakeColorRef(1, 2, 3), MakeColorRef(1, 2, 3)},
        {32, MakeColorRef(1, 2, 3), MakeColorRef(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        BitmapHandle bitmap = CreateDIBSection(5, 3, c.bits);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(WriteBitmapPixel(bitmap, 4, 2, c.written));
        EXPECT_EQ(ReadBitmapPixel(bitmap, 4, 2), c.read) << c.bits;
        // The left neighbour must still be black. At 1 bit it shares a byte with the written
        // pixel, so a writer that stored whole bytes would fail here.
        EXPECT_EQ(ReadBitmapPixel(bitmap, 3, 2), MakeColorRef(0, 0, 0)) << c.bits;
        // Column 5 is one past the width, yet at 8 bits the padded row of 8 bytes has room for it.
        // The bounds check must therefore use the width and not the stride.
        EXPECT_FALSE(WriteBitmapPixel(bitmap, 5, 2, c.written));
        EXPECT_EQ(ReadBitmapPixel(bitmap, -1, 0), kInvalidColor);
        DeleteObject(bitmap);
    }
}

TEST(RasterBitmaps, StoresPixelsInThePlatformsLayout)
{
    BitmapHandle b16 = CreateDIBSection(2, 2, 16);
    BitmapHandle b24 = CreateDIBSection(3, 2, 24);
    BitmapHandle b32 = CreateDIBSection(2, 2, 32);
    BitmapInfo i16;
    BitmapInfo i24;
    BitmapInfo i32;
    // The infos are taken before any pixel is written and stay usable, because bits points at the
    // live pixels and is not a snapshot.
    ASSERT_TRUE(GetBitmapInfo(b16, i16) && GetBitmapInfo(b24, i24) && GetBitmapInfo(b32, i32));

    WriteBitmapPixel(b16, 1, 1, MakeColorRef(255, 255, 255));
    // Row 1 starts one stride in, so rows run from the top down. White is 0x7FFF in little-endian
    // order, five bits a channel with the top bit clear.
    EXPECT_EQ(i16.bits[i16.stride + 2], 0xFF);
    EXPECT_EQ(i16.bits[i16.stride + 3], 0x7F);

    WriteBitmapPixel(b24, 2, 1, MakeColorRef(10, 20, 30));
    // Three pixels take 9 bytes, padded to a stride of 12, so pixel (2, 1) starts at 12 + 2 * 3 =
    // 18. Its bytes are blue, green, red.
    EXPECT_EQ(i24.bits[18], 30);
    EXPECT_EQ(i24.bits[19], 20);
    EXPECT_EQ(i24.bits[20], 10);

    // Filling with 0x11 first proves that the 0xFF in the top byte comes from the pixel writer and
    // was not there before.
    std::memset(i32.bits, 0x11, i32.stride * 2);
    WriteBitmapPixel(b32, 0, 0, MakeColorRef(10, 20, 30));
    std::uint32_t word = 0;
    std::memcpy(&word, i32.bits, 4);
    EXPECT_EQ(word, 0xFF0A141Eu);

    DeleteObject(b16);
    DeleteObject(b24);
    DeleteObject(b32);
}

// Cairo draws into 1-bit bitmaps in place, so the layer reads cairo's bit
// order: a platform DIB's order would read this pixel back shifted.
TEST(RasterBitmaps, OneBitRowsKeepCairosBitOrder)
{
    BitmapHandle bitmap = CreateDIBSection(16, 2, 1);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(bitmap, info));
    // The surface borrows the bitmap's memory and does not own it, so it must be destroyed before
    // the bitmap is deleted.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(info.bits, CAIRO_FORMAT_A1, info.width, info.height, static_cast<int>(info.stride));
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 3, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing until a flush, so the bytes are read directly only after this
    // call.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    // On a little-endian machine cairo stores pixel 3 as 0x08, counting from the lowest bit.
    // Counting from the highest bit would find it at pixel 4, which the next check rules out.
    EXPECT_EQ(ReadBitmapPixel(bitmap, 3, 0), MakeColorRef(255, 255, 255));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 4, 0), MakeColorRef(0, 0, 0));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 3, 1), MakeColorRef(0, 0, 0));
    DeleteObject(bitmap);
}

TEST(RasterBitmaps, CopiesToAndFromThirtyTwoBitMemory)
{
    BitmapHandle bitmap = CreateDIBSection(3, 2, 24);
    WriteBitmapPixel(bitmap, 1, 1, MakeColorRef(10, 20, 30));
    std::vector<std::uint8_t> copy(12 * 2, 0);
    ASSERT_TRUE(CopyBitmapToARGB32(bitmap, copy.data(), 12));
    std::uint32_t word = 0;
    // Offset 12 + 4 is row 1, pixel 1: one stride of 12 bytes, then one pixel of 4. The untouched
    // pixel checked next is black but opaque, since a 24-bit source has no alpha to pass on.
    std::memcpy(&word, copy.data() + 12 + 4, 4);
    EXPECT_EQ(word, 0xFF0A141Eu);
    std::memcpy(&word, copy.data(), 4);
    EXPECT_EQ(word, 0xFF000000u);

    // Byte 8 is pixel (2, 0). Its alpha of 0x80 is dropped on the way in and the colour is stored
    // unscaled, so 0x40 stays 0x40.
    word = 0x80402010u;
    std::memcpy(copy.data() + 8, &word, 4);
    ASSERT_TRUE(WriteARGB32ToBitmap(copy.data(), 12, bitmap));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 2, 0), MakeColorRef(0x40, 0x20, 0x10));
    EXPECT_EQ(ReadBitmapPixel(bitmap, 1, 1), MakeColorRef(10, 20, 30));
    // Three pixels need 12 bytes a row, so a stride of 8 is refused.
    EXPECT_FALSE(CopyBitmapToARGB32(bitmap, copy.data(), 8));
    DeleteObject(bitmap);
}

// Partial transfers read and write exactly the rectangle (clipped to the
// bitmap) and, at every depth, give the pixel reader's and writer's colours.
TEST(RasterBitmaps, RectangleTransfersTouchOnlyTheirPixels)
{
    constexpr std::int32_t kWidth = 6;
    constexpr std::int32_t kHeight = 4;
    constexpr std::size_t kStride = 4 * kWidth;
    // In order: wholly inside, larger than the bitmap on three sides, cut down to the single pixel
    // (5, 0), and wholly outside. The last one moves nothing, yet the transfers still report
    // success.
    const RectEdges areas[] = {{1, 1, 4, 3}, {-3, -2, 2, 9}, {5, 0, 20, 1}, {7, 0, 9, 2}};
    const auto inside = [](const RectEdges& area, std::int32_t x, std::int32_t y) {
        return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    };
    // The memory is addressed in bitmap coordinates: pixel (x, y) of the bitmap lies at the same
    // (x, y) in memory, not relative to the rectangle's corner.
    const auto wordAt = [](const std::vector<std::uint8_t>& memory, std::int32_t x, std::int32_t y) {
        std::uint32_t word = 0;
        std::memcpy(&word, memory.data() + static_cast<std::size_t>(y) * kStride + 4 * static_cast<std::size_t>(x), 4);
        return word;
    };
    for (const std::int32_t bits : {1, 4, 8, 16, 24, 32})
    {
        for (const RectEdges& area : areas)
        {
            BitmapHandle bitmap = CreateDIBSection(kWidth, kHeight, bits);
            BitmapHandle expected = CreateDIBSection(kWidth, kHeight, bits);
            ASSERT_NE(bitmap, nullptr);
            for (std::int32_t y = 0; y < kHeight; ++y)
            {
                for (std::int32_t x = 0; x < kWidth; ++x)
                {
                    const ColorRef color = MakeColorRef(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y),
                                                        static_cast<std::uint8_t>(255 - 30 * x));
                    WriteBitmapPixel(bitmap, x, y, color);
                    WriteBitmapPixel(expected, x, y, color);
                }
            }
            // The 0xAB filler marks memory that the copy must leave alone.
            std::vector<std::uint8_t> memory(kStride * kHeight, 0xAB);
            ASSERT_TRUE(CopyBitmapRectToARGB32(bitmap, area, memory.data(), kStride));
            for (std::int32_t y = 0; y < kHeight; ++y)
            {
                for (std::int32_t x = 0; x < kWidth; ++x)
                {
                    // The expected word comes from the pixel reader and not from the colour
                    // written, because low depths have already rounded that colour.
                    const ColorRef pixel = ReadBitmapPixel(bitmap, x, y);
                    const std::uint32_t opaque = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(pixel)) << 16) |
                                                 (static_cast<std::uint32_t>(GreenOf(pixel)) << 8) | BlueOf(pixel);
                    EXPECT_EQ(wordAt(memory, x, y), inside(area, x, y) ? opaque : 0xABABABABu)
                        << bits << " bits at " << x << ", " << y;
                }
            }

            // Every pixel of the memory another colour; only the rectangle
            // reaches the bitmap, as the pixel writer would store it.
            for (std::int32_t y = 0; y < kHeight; ++y)
            {
                for (std::int32_t x = 0; x < kWidth; ++x)
                {
                    const std::uint32_t word = 0x80000000u | (static_cast<std::uint32_t>(200 - 20 * y) << 16) |
                                               (static_cast<std::uint32_t>(30 * x) << 8) | 0x55u;
                    std::memcpy(memory.data() + static_cast<std::size_t>(y) * kStride + 4 * static_cast<std::size_t>(x),
                                &word, 4);
                    if (inside(area, x, y))
                        WriteBitmapPixel(expected, x, y,
                                         MakeColorRef(static_cast<std::uint8_t>(word >> 16),
                                                      static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)));
                }
            }
            ASSERT_TRUE(WriteARGB32RectToBitmap(memory.data(), kStride, bitmap, area));
            BitmapInfo written;
            BitmapInfo reference;
            ASSERT_TRUE(GetBitmapInfo(bitmap, written) && GetBitmapInfo(expected, reference));
            // Comparing whole rows covers the pixels outside the rectangle as well, since both
            // bitmaps began with the same colours.
            EXPECT_EQ(std::memcmp(written.bits, reference.bits, written.stride * kHeight), 0) << bits << " bits";
            DeleteObject(bitmap);
            DeleteObject(expected);
        }
    }
    BitmapHandle bitmap = CreateDIBSection(kWidth, kHeight, 24);
    std::vector<std::uint8_t> memory(kStride * kHeight);
    // The rectangle ends at column 4 and would fit in 20 bytes a row, but the stride must hold the
    // bitmap's full width of 24 bytes.
    EXPECT_FALSE(CopyBitmapRectToARGB32(bitmap, areas[0], memory.data(), kStride - 4));
    EXPECT_FALSE(WriteARGB32RectToBitmap(memory.data(), kStride - 4, bitmap, areas[0]));
    EXPECT_FALSE(CopyBitmapRectToARGB32(nullptr, areas[0], memory.data(), kStride));
    EXPECT_FALSE(CopyBitmapRectToARGB32(GetStockBitmap(), areas[0], memory.data(), kStride));
    DeleteObject(bitmap);
}

TEST(RasterBitmaps, StockBitmapHasNoPixelsAndSurvivesDeletion)
{
    BitmapHandle stock = GetStockBitmap();
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(stock, info));
    EXPECT_EQ(info.bits, nullptr);
    // Deleting a stock object reports success and leaves it in place, so callers need not tell
    // stock handles from their own.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(GetBitmapInfo(GetStockBitmap(), info));
    EXPECT_EQ(ReadBitmapPixel(stock, 0, 0), kInvalidColor);
}

} // namespace
