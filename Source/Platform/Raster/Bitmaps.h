#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

// Bitmap records: 1, 4, 8, 16, 24 or 32 bits per pixel, rows top-down, each
// row padded to 32 bits. 32 bits is premultiplied B, G, R, A (cairo's ARGB32);
// 24 bits B, G, R; 16 bits X1R5G5B5 little-endian; 8, 4 and 1 bits index a
// colour table (default: a grey ramp of 256 entries, 16 grey entries, and
// black and white). 1-bit rows keep cairo's A1 layout: pixel x is bit
// (x mod 8) of byte x / 8, least significant bit first, so that cairo can
// draw into them in place. Safe from any thread for different bitmaps.
namespace Platform::Raster
{

constexpr std::int32_t kMaxBitmapSide = 16384;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

bool IsSupportedBitDepth(std::int32_t bitsPerPixel);
// Bytes per row for a supported depth and a width within the bounds; 0
// otherwise.
std::size_t BitmapRowStride(std::int32_t width, std::int32_t bitsPerPixel);
// Whether a bitmap of that size is allowed: both sides in 1..16,384 and at
// most 2^26 pixels.
bool IsAllowedBitmapSize(std::int32_t width, std::int32_t height);

// A new bitmap with zeroed pixels, or null for a size out of bounds or an
// unsupported depth. A palette, when given, replaces the default colour table
// (0x00RRGGBB entries, at most 2^bitsPerPixel of them).
BitmapHandle CreateDIBSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                              const std::uint32_t* palette = nullptr, std::size_t paletteCount = 0);

// An opaque bitmap of 32 bits per pixel whose fourth byte carries no alpha
// (cairo's RGB24 layout), zeroed (black): it holds what a 24-bit bitmap
// holds, but cairo draws into it in place instead of through a converted
// copy. Copies out of it store opaque pixels. Null for a size out of bounds.
BitmapHandle CreateOpaqueDIBSection(std::int32_t width, std::int32_t height);

// A bitmap to draw into alongside the context: always 32 bits with
// addressable pixels, so every route through the bridge works on memory.
BitmapHandle CreateCompatibleBitmap(DCHandle dc, std::int32_t width, std::int32_t height);

struct BitmapInfo
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::size_t stride = 0;
    // Null when the pixels cannot be addressed (the stock bitmap).
    std::uint8_t* bits = nullptr;
    std::size_t paletteCount = 0;
    // 32 bits whose fourth byte is no alpha (see CreateOpaqueDIBSection).
    bool opaque = false;
};

// False for null.
bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo& info);
// Entry `index` of the colour table (0x00RRGGBB); false outside it.
// The surface kept by KeepReadSurface, for the thread that kept it only;
// null for every other thread and before one is kept. Borrowed: it lives as
// long as the bitmap.
cairo_surface_t* KeptReadSurface(BitmapHandle bitmap);
// Keeps a reference to a surface that reads the bitmap's pixels in place, for
// the calling thread, once per bitmap: false when a surface is kept already
// (by this or another thread). Only its owner thread hands it out, so it may
// flush and mark it dirty between uses without a lock; it is destroyed with
// the bitmap, before the pixels.
bool KeepReadSurface(BitmapHandle bitmap, cairo_surface_t* surface);
bool GetBitmapPaletteEntry(BitmapHandle bitmap, std::size_t index, std::uint32_t& entry);

// One pixel as a colour: kInvalidColor outside the bitmap or without pixels.
// 32-bit pixels answer their stored (premultiplied) colour bytes.
ColorRef ReadBitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y);
// Writes the nearest colour the depth can hold (the nearest table entry for
// indexed depths, opaque for 32 bits); false outside or without pixels.
bool WriteBitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y, ColorRef color);

// Whole-bitmap transfers to and from 32-bit premultiplied memory of the
// bitmap's size (stride at least 4 x width): the copy is opaque; the write
// back stores each pixel's colour bytes through the pixel writer.
bool CopyBitmapToARGB32(BitmapHandle bitmap, std::uint8_t* destination, std::size_t destinationStride);
bool WriteARGB32ToBitmap(const std::uint8_t* source, std::size_t sourceStride, BitmapHandle bitmap);
// The same for one rectangle of the bitmap (clipped to it), in memory laid
// out as for the whole bitmap: only the rectangle's pixels are read or
// written, so a partial repaint converts only what it may change.
bool CopyBitmapRectToARGB32(BitmapHandle bitmap, const RectEdges& area, std::uint8_t* destination,
                            std::size_t destinationStride);
bool WriteARGB32RectToBitmap(const std::uint8_t* source, std::size_t sourceStride, BitmapHandle bitmap,
                             const RectEdges& area);

// The stock bitmap that a new memory device context holds: 1 x 1, 1 bit,
// without addressable pixels.
BitmapHandle GetStockBitmap();

} // namespace Platform::Raster
