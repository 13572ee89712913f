/*
 * Checks FillRect against a slow reference that sets one pixel at a time. For each combination of
 * depth, colour table, clip, rectangle, origin and colour, two bitmaps get identical noise; one is
 * filled through a device context and the other by FillPixelByPixel, and then all their bytes must
 * match. Comparing bytes rather than colours also catches damage to padding and to neighbours that
 * share a byte.
 */
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Platform::Raster;

// What a fill stored before fills went by rows: the pixel writer on every
// pixel of the logical rectangle that lands in the bitmap and the clip.
void FillPixelByPixel(BitmapHandle bitmap, const RectEdges& area, PointInt origin, RegionHandle clip, ColorRef color)
{
    BitmapInfo info;
    GetBitmapInfo(bitmap, info);
    // The loop runs in device coordinates, logical edges plus origin, with the right and bottom
    // edges excluded. An empty or swapped rectangle therefore writes nothing.
    for (std::int64_t y = static_cast<std::int64_t>(area.top) + origin.y; y < area.bottom + origin.y; ++y)
        for (std::int64_t x = static_cast<std::int64_t>(area.left) + origin.x; x < area.right + origin.x; ++x)
        {
            if (x < 0 || y < 0 || x >= info.width || y >= info.height)
                continue;
            const auto px = static_cast<std::int32_t>(x);
            const auto py = static_cast<std::int32_t>(y);
            // The clip is tested at the device position, so the origin does not move it. A null
            // clip means no limit, unlike an empty region, which shuts out all pixels.
            if (clip == nullptr || RegionContainsPoint(clip, px, py))
                WriteBitmapPixel(bitmap, px, py, color);
        }
}

// The same noise in every bitmap, padding bytes included: a fill must leave
// every byte it does not own as it was.
void Scramble(BitmapHandle bitmap)
{
    BitmapInfo info;
    GetBitmapInfo(bitmap, info);
    // The fixed seed gives two bitmaps of the same size the same bytes. The top byte of the state
    // is used because the low bits of such a generator repeat after short cycles.
    std::uint32_t state = 0x12345678u;
    for (std::size_t i = 0; i < info.stride * static_cast<std::size_t>(info.height); ++i)
    {
        state = state * 1664525u + 1013904223u;
        info.bits[i] = static_cast<std::uint8_t>(state >> 24);
    }
}

std::vector<std::uint8_t> BytesOf(BitmapHandle bitmap)
{
    BitmapInfo info;
    GetBitmapInfo(bitmap, info);
    // The copy takes whole rows, so padding is part of the comparison.
    return std::vector<std::uint8_t>(info.bits, info.bits + info.stride * static_cast<std::size_t>(info.height));
}

struct SBitmapKind
{
    const char* name;
    std::int32_t bitsPerPixel;
    // Empty asks for the depth's default colour table.
    std::vector<std::uint32_t> palette;
};

// A region from rectangles given as left, top, right, bottom; null for none.
RegionHandle MakeClip(const std::vector<RectEdges>& parts)
{
    // Starting from an empty region, an empty list gives a region that lets nothing through, which
    // is not the same as having no clip.
    RegionHandle region = CreateRectRegion(0, 0, 0, 0);
    for (const RectEdges& part : parts)
        UnionRectIntoRegion(region, part.left, part.top, part.right, part.bottom);
    return region;
}

std::string Label(const SBitmapKind& kind, const char* clip, const RectEdges& r, PointInt origin, ColorRef color)
{
    return std::string(kind.name) + ", clip " + clip + ", rect " + std::to_string(r.left) + "," +
           std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ", origin " +
           std::to_string(origin.x) + "," + std::to_string(origin.y) + ", colour " + std::to_string(color);
}

// Every depth, with the default and an uneven colour table, under no clip,
// rectangles and holes, for spans that start and end inside, across and on
// the edges of bytes and of the bitmap: the bytes are the pixel writer's.
TEST(RasterFill, RowFillsStoreWhatThePixelWriterStores)
{
    // Six colours are fewer than 4 or 8 bits can index, and they are not in order of brightness,
    // so the fill has to pick the same table entry as the pixel writer.
    const std::vector<std::uint32_t> uneven = {0x102030u, 0xF0E0D0u, 0x00FF00u, 0x7F0000u, 0x0000C0u, 0x808080u};
    const SBitmapKind kinds[] = {
        {"1 bit", 1, {}},         {"1 bit, white first", 1, {0xFFFFFFu, 0x000000u}},
        {"4 bits", 4, {}},        {"4 bits, uneven table", 4, uneven},
        {"8 bits", 8, {}},        {"8 bits, uneven table", 8, uneven},
        {"16 bits", 16, {}},      {"24 bits", 24, {}},
        {"32 bits", 32, {}},
    };
    const struct
    {
        const char* name;
        // Tells no clip from an empty one, since parts is empty for both.
        bool clipped;
        std::vector<RectEdges> parts;
    } clips[] = {
        {"none", false, {}},
        {"rectangle", true, {{2, 1, 21, 7}}},
        {"two rectangles", true, {{0, 0, 9, 3}, {13, 2, 37, 9}}},
        {"frame with a hole", true, {{1, 1, 30, 2}, {1, 2, 5, 7}, {26, 2, 30, 7}, {1, 7, 30, 8}}},
        {"partly outside", true, {{-10, -10, 11, 4}, {30, 5, 90, 40}}},
        {"empty", true, {}},
    };
    // At 1 bit, columns 7 to 9 straddle a byte edge, 9 to 15 stay inside one byte, and 1 to 8 end
    // exactly on an edge. {4, 4, 4, 8} is empty and {10, 5, 2, 1} has swapped edges; neither may
    // change a byte.
    const RectEdges rectangles[] = {
        {3, 1, 30, 8},     {-5, -2, 50, 20}, {5, 2, 6, 3},  {7, 0, 9, 9},  {9, 3, 15, 4},
        {0, 0, 37, 1},     {36, 8, 37, 9},   {4, 4, 4, 8},  {10, 5, 2, 1}, {1, 0, 8, 9},
        {17, 2, 33, 6},
    };
    // The second origin moves the corner pixel at column 36 to 39, outside the bitmap, and shifts
    // the other spans to new places within their bytes.
    const PointInt origins[] = {{0, 0}, {3, -1}};
    const ColorRef colours[] = {MakeColorRef(200, 40, 90), MakeColorRef(10, 250, 5), MakeColorRef(0, 0, 0)};

    for (const SBitmapKind& kind : kinds)
        for (const auto& clip : clips)
            for (const RectEdges& rectangle : rectangles)
                for (const PointInt origin : origins)
                    for (const ColorRef colour : colours)
                    {
                        // 37 columns: every depth below 32 bits pads its rows.
                        BitmapHandle filled = CreateDIBSection(37, 9, kind.bitsPerPixel, kind.palette.data(),
                                                               kind.palette.size());
                        BitmapHandle reference = CreateDIBSection(37, 9, kind.bitsPerPixel, kind.palette.data(),
                                                                  kind.palette.size());
                        ASSERT_NE(filled, nullptr);
                        ASSERT_NE(reference, nullptr);
                        Scramble(filled);
                        Scramble(reference);
                        RegionHandle region = clip.clipped ? MakeClip(clip.parts) : nullptr;

                        DCHandle dc = CreateCompatibleDC(nullptr);
                        SelectObject(dc, filled);
                        SetViewportOrigin(dc, origin.x, origin.y, nullptr);
                        // A null region leaves the context without a clip. The region is in device
                        // coordinates, as in the reference, so setting the origin first does not
                        // shift it.
                        SelectClipRegion(dc, region);
                        BrushHandle brush = CreateSolidBrush(colour);
                        // Success is expected even where the clip or the rectangle leaves nothing
                        // to paint.
                        EXPECT_TRUE(FillRect(dc, rectangle, brush));
                        FillPixelByPixel(reference, rectangle, origin, region, colour);

                        EXPECT_EQ(BytesOf(filled), BytesOf(reference))
                            << Label(kind, clip.name, rectangle, origin, colour);
                        DeleteObject(brush);
                        // The context is deleted before the bitmap that is selected into it.
                        DeleteObject(dc);
                        if (region != nullptr)
                            DeleteObject(region);
                        DeleteObject(filled);
                        DeleteObject(reference);
                    }
}

} // namespace
