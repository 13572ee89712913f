#pragma once

#include "Orvex/Core/GeometryArithmetic.h"

#include <cstdint>

namespace Orvex
{
namespace Core
{

// An integer displacement in pixels. Plain copyable value.
class C2DVector
{
public:
    C2DVector() = default;
    C2DVector(std::int32_t dxValue, std::int32_t dyValue) : dx(dxValue), dy(dyValue) {}

    // Component-wise; INT32_MIN negates to INT32_MAX instead of overflowing.
    C2DVector operator-() const { return C2DVector(GeometryArithmetic::Negate(dx), GeometryArithmetic::Negate(dy)); }

    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

inline bool operator==(const C2DVector& a, const C2DVector& b)
{
    return a.dx == b.dx && a.dy == b.dy;
}

inline bool operator!=(const C2DVector& a, const C2DVector& b)
{
    return !(a == b);
}

} // namespace Core
} // namespace Orvex
