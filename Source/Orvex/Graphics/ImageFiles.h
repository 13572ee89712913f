#pragma once

#include "Orvex/Graphics/NativeHandles.h"

#include <cstddef>
#include <cstdint>

// Picture files as 32-bit premultiplied native bitmaps (rows top-down), with
// whether the picture has transparent pixels. Every reader is bounded: a
// picture larger than the raster layer's bitmaps, a truncated or malformed
// file gives null, and a file opened is closed on every path. The caller owns
// the bitmap. hasAlpha may be null. Safe from any thread.
namespace Orvex::Graphics
{

// By the extension of the last path component, compared in lower case:
// ".png" the PNG reader, ".svg" the SVG rasteriser at scale 1 (hasAlpha
// true), anything else (no extension too) the BMP loader.
NativeBitmap LoadImageFile(const char* path, bool* hasAlpha);

NativeBitmap LoadPNGFile(const char* path, bool* hasAlpha);
// The PNG reader over memory (what LoadPNGFile reads from a file).
NativeBitmap DecodePNGData(const std::uint8_t* data, std::size_t size, bool* hasAlpha);

} // namespace Orvex::Graphics
