#pragma once

// The records behind the raster layer's handles. Shared by the layer's own
// files only.

#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/RasterHandles.h"
#include "Platform/Raster/Regions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <pixman.h>

namespace Platform::Raster
{

// Every record counts references: the owner's (dropped by DeleteObject) and
// one per device context that selects it. The last one frees the record.
struct Object
{
    explicit Object(ObjectKind objectKind) : kind(objectKind) {}
    virtual ~Object() = default;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void AddReference() { references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    const ObjectKind kind;
    bool stock = false;
    std::atomic<bool> deleted{false};
    std::atomic<int> references{1};
};

struct Bitmap final : Object
{
    Bitmap() : Object(ObjectKind::Bitmap) {}
    ~Bitmap() override;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::size_t stride = 0;
    // Null for a bitmap without addressable pixels (the stock bitmap).
    std::uint8_t* bits = nullptr;
    bool ownsBits = false;
    // 32 bits only: the fourth byte carries no alpha (cairo's RGB24), every
    // pixel is opaque.
    bool opaque = false;
    // A paint surface lends its pixels; the bitmap keeps it alive.
    cairo_surface_t* lender = nullptr;
    // A surface reading the pixels in place, kept for the one thread that
    // first kept one (see KeepReadSurface); gone before the pixels are.
    std::atomic<std::thread::id> readSurfaceOwner{};
    std::atomic<cairo_surface_t*> readSurface{nullptr};
    // Colour table entries as 0x00RRGGBB, for 1, 4 and 8 bits per pixel.
    std::vector<std::uint32_t> palette;
};

struct Region final : Object
{
    Region() : Object(ObjectKind::Region) { pixman_region32_init(&area); }
    ~Region() override { pixman_region32_fini(&area); }

    pixman_region32_t area;
};

struct Brush final : Object
{
    Brush() : Object(ObjectKind::Brush) {}

    ColorRef color = 0;
};

struct FontMetricsRecord
{
    double unitsPerEm = 2048.0;
    double winAscent = 0.0;
    double winDescent = 0.0;
};

struct Font final : Object
{
    Font() : Object(ObjectKind::Font) {}
    ~Font() override;

    // The fields asked for, kept as given (the face name cut).
    LogFont fields;

    // The matched face: cairo's font face over the file fontconfig chose.
    cairo_font_face_t* face = nullptr;
    std::string matchedFamily;
    FontMetricsRecord metrics;
};

struct DCState
{
    PointInt origin;
    bool hasClip = false;
    pixman_region32_t clip;
    ColorRef textColor = 0;
    ColorRef backgroundColor = 0xFFFFFFu;
    Font* font = nullptr;
    Brush* brush = nullptr;
};

struct DeviceContext final : Object
{
    DeviceContext();
    ~DeviceContext() override;

    Bitmap* bitmap = nullptr;
    Font* font = nullptr;
    Brush* brush = nullptr;
    PointInt origin;
    bool hasClip = false;
    // Device coordinates.
    pixman_region32_t clip;
    ColorRef textColor = 0;
    ColorRef backgroundColor = 0xFFFFFFu;
    bool windowDC = false;
    std::vector<DCState> saved;
};

// The complexity code of a region's area.
inline int RegionComplexity(const pixman_region32_t& area)
{
    const int count = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&area));
    if (count == 0)
        return kNullRegion;
    return count == 1 ? kSimpleRegion : kComplexRegion;
}

// Stock objects, made once for the process.
Bitmap* StockBitmap();
Brush* StockWhiteBrush();
Font* StockGuiFont();

// Stores what WriteBitmapPixel would for every pixel of the rectangle inside
// the bitmap, a row span at a time.
void FillBitmapRect(Bitmap& bitmap, const RectEdges& area, ColorRef color);

// One row of B, G, R pixels `Step` bytes apart into opaque 32-bit words, and
// back; a fixed step lets the compiler unroll the loop.
template <std::size_t Step>
void RowToARGB32(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    if constexpr (Step == 4)
    {
        // Whole words: the compiler turns this into wide loads and stores.
        for (std::size_t i = 0; i < count; ++i, in += 4, out += 4)
        {
            std::uint32_t word;
            std::memcpy(&word, in, 4);
            word |= 0xFF000000u;
            std::memcpy(out, &word, 4);
        }
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i, in += Step, out += 4)
        {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFF;
        }
    }
}

template <std::size_t Step>
void RowFromARGB32(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    if constexpr (Step == 4)
    {
        RowToARGB32<4>(in, out, count);
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i, in += 4, out += Step)
        {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

} // namespace Platform::Raster
