#pragma once

#include <cstdint>

// The raster layer's handles: bitmaps, device contexts, regions, fonts and
// brushes, in place of the platform's drawing objects. A handle is an opaque
// pointer; every kind is given back with one call, DeleteObject (Objects.h).
// Stock objects (GetStockBitmap, GetDefaultGuiFont, the system-colour
// brushes) are shared by the process and never deleted.
namespace Platform::Raster
{

struct Object;
struct Bitmap;
struct DeviceContext;
struct Region;
struct Font;
struct Brush;

using ObjectHandle = Object*;
using BitmapHandle = Bitmap*;
using DCHandle = DeviceContext*;
using RegionHandle = Region*;
using FontHandle = Font*;
using BrushHandle = Brush*;

enum class ObjectKind
{
    Bitmap,
    DeviceContext,
    Region,
    Font,
    Brush
};

// A colour as the platform passes it: red in bits 0..7, green 8..15, blue
// 16..23 (r + g * 256 + b * 65536).
using ColorRef = std::uint32_t;
constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;

constexpr ColorRef MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}
constexpr std::uint8_t RedOf(ColorRef c)
{
    return static_cast<std::uint8_t>(c & 0xFFu);
}
constexpr std::uint8_t GreenOf(ColorRef c)
{
    return static_cast<std::uint8_t>((c >> 8) & 0xFFu);
}
constexpr std::uint8_t BlueOf(ColorRef c)
{
    return static_cast<std::uint8_t>((c >> 16) & 0xFFu);
}

// An integer rectangle by its edges, right and bottom exclusive.
struct RectEdges
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct PointInt
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace Platform::Raster
