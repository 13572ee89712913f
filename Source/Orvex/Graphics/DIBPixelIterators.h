#pragma once

#include "Orvex/Core/CRGBColor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The pixel formats of the DIB pixel accessors: each knows its row stride
// and how one pixel is read and written. Rows are top-down in every depth.
namespace Orvex::Graphics
{

// Premultiplied ARGB words; reads give the stored colour bytes (alpha
// ignored), writes are opaque.
struct CDIB32BGRIterator
{
    static std::size_t RowBytes(std::int32_t width) { return 4 * static_cast<std::size_t>(width); }
    static Orvex::Core::CRGBColor Read(const std::uint8_t* row, std::size_t x)
    {
        const std::uint8_t* p = row + 4 * x;
        return Orvex::Core::CRGBColor{p[2], p[1], p[0]};
    }
    static void Write(std::uint8_t* row, std::size_t x, const Orvex::Core::CRGBColor& c)
    {
        const std::uint32_t word = 0xFF000000u + c.red * 65536u + c.green * 256u + c.blue;
        std::memcpy(row + 4 * x, &word, 4);
    }
};

struct CDIB24BGRIterator
{
    static std::size_t RowBytes(std::int32_t width) { return (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3}; }
    static Orvex::Core::CRGBColor Read(const std::uint8_t* row, std::size_t x)
    {
        const std::uint8_t* p = row + 3 * x;
        return Orvex::Core::CRGBColor{p[2], p[1], p[0]};
    }
    static void Write(std::uint8_t* row, std::size_t x, const Orvex::Core::CRGBColor& c)
    {
        std::uint8_t* p = row + 3 * x;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
};

// X1R5G5B5 words. Reads scale each 5-bit field to 0..255, so that a written
// colour reads back as the nearest one the format holds.
struct CDIB16BGRIterator
{
    static std::size_t RowBytes(std::int32_t width)
    {
        return 2 * (static_cast<std::size_t>(width) + static_cast<std::size_t>(width) % 2);
    }
    static std::uint8_t Expand(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
    static Orvex::Core::CRGBColor Read(const std::uint8_t* row, std::size_t x)
    {
        const std::uint32_t v = row[2 * x] | (static_cast<std::uint32_t>(row[2 * x + 1]) << 8);
        return Orvex::Core::CRGBColor{Expand((v >> 10) & 31u), Expand((v >> 5) & 31u), Expand(v & 31u)};
    }
    static void Write(std::uint8_t* row, std::size_t x, const Orvex::Core::CRGBColor& c)
    {
        const std::uint32_t v = (c.red & 0xF8u) * 128u + (c.green & 0xF8u) * 4u + c.blue / 8u;
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    }
};

// Indexes into a grey ramp.
struct CDIB8MonoIterator
{
    static std::size_t RowBytes(std::int32_t width) { return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3}; }
    static Orvex::Core::CRGBColor Read(const std::uint8_t* row, std::size_t x)
    {
        return Orvex::Core::CRGBColor{row[x], row[x], row[x]};
    }
    static void Write(std::uint8_t* row, std::size_t x, const Orvex::Core::CRGBColor& c)
    {
        row[x] = static_cast<std::uint8_t>((c.red + 2 * c.green + c.blue) / 4);
    }
};

} // namespace Orvex::Graphics
