#pragma once

#include "Platform/Windowing/Message.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Platform::Windowing
{

struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
};

// Right and bottom are exclusive, as in every rectangle the window procedures
// see.
struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    Rect Offset(std::int32_t dx, std::int32_t dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Intersect(const Rect& other) const
    {
        Rect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
        return result.IsEmpty() ? Rect{} : result;
    }

    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// A point packed as mouse messages carry it: x in the low 16 bits, y in the
// next 16, each signed.
inline LParam PointToParam(Point point)
{
    return static_cast<LParam>((static_cast<std::uint32_t>(point.x) & 0xFFFFu) |
                               ((static_cast<std::uint32_t>(point.y) & 0xFFFFu) << 16));
}
inline Point PointFromParam(LParam param)
{
    return Point{static_cast<std::int16_t>(param & 0xFFFF), static_cast<std::int16_t>((param >> 16) & 0xFFFF)};
}

// A region as disjoint rectangles: what a window's update area is kept as.
// Pixels are never touched here; back ends clip with it.
using RectList = std::vector<Rect>;

// The smallest rectangle around every rectangle of the list; empty for none.
Rect BoundingRect(const RectList& rects);
// Adds `rect` to a list of disjoint rectangles, keeping them disjoint.
void AddRect(RectList& rects, const Rect& rect);
// Removes `rect` from every rectangle of the list.
void SubtractRect(RectList& rects, const Rect& rect);

} // namespace Platform::Windowing
