/*
 * Holds a pixel position that starts at 0, 0 and can be shifted by a vector or by another point.
 * Both forms of += handle each axis separately, so one axis reaching its limit leaves the other's
 * result exact. They change the point in place and return it, so moves can be chained.
 */
#pragma once

#include "Orvex/Core/C2DVector.h"
#include "Orvex/Core/GeometryArithmetic.h"

#include <cstdint>

namespace Orvex
{
namespace Core
{

// An integer position in pixels. Plain copyable value; moves saturate at the
// int32 range.
class C2DPoint
{
public:
    C2DPoint() = default;
    C2DPoint(std::int32_t xValue, std::int32_t yValue) : x(xValue), y(yValue) {}

    C2DPoint& operator+=(const C2DVector& vector)
    {
        x = GeometryArithmetic::Add(x, vector.dx);
        y = GeometryArithmetic::Add(y, vector.dy);
        return *this;
    }

    C2DPoint& operator+=(const C2DPoint& other)
    {
        x = GeometryArithmetic::Add(x, other.x);
        y = GeometryArithmetic::Add(y, other.y);
        return *this;
    }

    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline bool operator==(const C2DPoint& a, const C2DPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(const C2DPoint& a, const C2DPoint& b)
{
    return !(a == b);
}

} // namespace Core
} // namespace Orvex
