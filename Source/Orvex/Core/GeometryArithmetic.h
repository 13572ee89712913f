#pragma once

#include <cstdint>
#include <limits>

// Saturating int32 arithmetic for the 2D geometry types: edges of very large
// rectangles (a layout's "no maximum" is INT32_MAX) must not overflow.
namespace Orvex
{
namespace Core
{
namespace GeometryArithmetic
{

inline std::int32_t Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

inline std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return Saturate(static_cast<std::int64_t>(a) + b);
}

inline std::int32_t Negate(std::int32_t a)
{
    return Saturate(-static_cast<std::int64_t>(a));
}

} // namespace GeometryArithmetic
} // namespace Core
} // namespace Orvex
