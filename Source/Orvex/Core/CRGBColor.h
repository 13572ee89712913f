#pragma once

#include <cstdint>

namespace Orvex::Core
{

// A colour as three bytes in red, green, blue order (skin colours, read from
// markup as "#RRGGBB").
struct CRGBColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline bool operator==(const CRGBColor& a, const CRGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline bool operator!=(const CRGBColor& a, const CRGBColor& b)
{
    return !(a == b);
}

} // namespace Orvex::Core
