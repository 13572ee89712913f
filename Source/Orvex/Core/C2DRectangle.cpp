/*
 * Implements rectangle arithmetic on an origin plus a size, where the right and bottom edges, x +
 * width and y + height, lie just outside. Edges are computed in 64 bits, because the sum of two
 * int32 values can overflow, and are saturated when stored back.
 */
#include "Orvex/Core/C2DRectangle.h"

#include "Orvex/Core/GeometryArithmetic.h"

#include <algorithm>

namespace Orvex
{
namespace Core
{

using GeometryArithmetic::Saturate;

// Both corners belong to the rectangle, hence the + 1: corners (2, 3) and (5, 3) give width 4 and
// height 1.
C2DRectangle::C2DRectangle(const C2DPoint& topLeft, const C2DPoint& bottomRight)
    : x(topLeft.x), y(topLeft.y), width(Saturate(static_cast<std::int64_t>(bottomRight.x) - topLeft.x + 1)),
      height(Saturate(static_cast<std::int64_t>(bottomRight.y) - topLeft.y + 1))
{
}

C2DRectangle C2DRectangle::Intersect(const C2DRectangle& a, const C2DRectangle& b)
{
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right =
        std::min(static_cast<std::int64_t>(a.x) + a.width, static_cast<std::int64_t>(b.x) + b.width);
    const std::int64_t bottom =
        std::min(static_cast<std::int64_t>(a.y) + a.height, static_cast<std::int64_t>(b.y) + b.height);
    // Spans 0 to 10 and 6 to 16 give left 6 and width 4. Disjoint inputs give a negative
    // difference, which becomes size 0.
    return C2DRectangle(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        Saturate(std::max<std::int64_t>(right - left, 0)),
                        Saturate(std::max<std::int64_t>(bottom - top, 0)));
}

void C2DRectangle::Normalize()
{
    if (width < 0)
    {
        // The origin must move before the sign flips: x 10 with width -4 becomes x 6 with width 4.
        x = Saturate(static_cast<std::int64_t>(x) + width);
        width = Saturate(-static_cast<std::int64_t>(width));
    }
    if (height < 0)
    {
        y = Saturate(static_cast<std::int64_t>(y) + height);
        height = Saturate(-static_cast<std::int64_t>(height));
    }
}

// Cuts only when the other rectangle spans this one fully on one axis and reaches one of its edges
// on the other. Otherwise the rest would not be a single rectangle, or nothing overlaps, and this
// one stays unchanged.
void C2DRectangle::Subtract(const C2DRectangle& other)
{
    std::int64_t rx = x;
    std::int64_t ry = y;
    std::int64_t rw = width;
    std::int64_t rh = height;
    const std::int64_t ox = other.x;
    const std::int64_t oy = other.y;
    const std::int64_t ow = other.width;
    const std::int64_t oh = other.height;

    if (ox <= rx && ox + ow >= rx + rw)
    {
        if (oy <= ry)
        {
            // Overlap at the top edge: y 0, height 10 minus a span from -2 to 3 gives d = 3, so y
            // 3, height 7. A d of 0 or less means no overlap.
            const std::int64_t d = oy + oh - ry;
            if (d > 0)
            {
                ry += d;
                rh -= d;
            }
        }
        else if (oy + oh >= ry + rh)
        {
            const std::int64_t d = ry + rh - oy;
            if (d > 0)
                rh -= d;
        }
    }
    else if (oy <= ry && oy + oh >= ry + rh)
    {
        if (ox <= rx)
        {
            const std::int64_t d = ox + ow - rx;
            if (d > 0)
            {
                rx += d;
                rw -= d;
            }
        }
        else if (ox + ow >= rx + rw)
        {
            const std::int64_t d = rx + rw - ox;
            if (d > 0)
                rw -= d;
        }
    }

    x = Saturate(rx);
    y = Saturate(ry);
    // A complete cover can cut more than the whole size, so negative results end as 0.
    width = Saturate(std::max<std::int64_t>(rw, 0));
    height = Saturate(std::max<std::int64_t>(rh, 0));
}

} // namespace Core
} // namespace Orvex
