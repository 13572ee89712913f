#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"

#include <cstdint>

namespace Orvex
{
namespace Core
{

// An integer rectangle: top-left corner and size, right and bottom edges at
// x + width and y + height (exclusive). Plain copyable value. Every operation
// computes edges in 64 bits and saturates the stored members at the int32
// range, so rectangles of "unbounded" size (INT32_MAX) are safe to combine.
class C2DRectangle
{
public:
    C2DRectangle() = default;
    C2DRectangle(std::int32_t xValue, std::int32_t yValue, std::int32_t widthValue, std::int32_t heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue)
    {
    }
    C2DRectangle(const C2DPoint& position, const C2DSize& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }
    // Both corners inclusive: width = right - left + 1, height = bottom - top + 1.
    // Not normalised: a bottom-right above or left of the top-left gives a
    // negative size (see Normalize).
    C2DRectangle(const C2DPoint& topLeft, const C2DPoint& bottomRight);

    C2DPoint GetPosition() const { return C2DPoint(x, y); }
    C2DSize GetSize() const { return C2DSize(width, height); }

    // The common part of a and b; width and height 0 (x, y still the larger
    // origins) when they do not meet.
    static C2DRectangle Intersect(const C2DRectangle& a, const C2DRectangle& b);
    C2DRectangle Intersect(const C2DRectangle& other) const { return Intersect(*this, other); }

    // A negative width moves x by the width and makes it positive; the same
    // for the height.
    void Normalize();

    // Cuts off the part covered by `other` when other spans this rectangle's
    // whole width (the top or bottom part is cut) or, failing that, its whole
    // height (the left or right part is cut). Other overlaps change nothing,
    // since the rest would not be a rectangle.
    void Subtract(const C2DRectangle& other);

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline bool operator==(const C2DRectangle& a, const C2DRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline bool operator!=(const C2DRectangle& a, const C2DRectangle& b)
{
    return !(a == b);
}

} // namespace Core
} // namespace Orvex
