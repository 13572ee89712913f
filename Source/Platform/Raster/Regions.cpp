/*
 * Keeps integer regions as pixman 32-bit regions and answers questions about them. Rectangle edges
 * are sorted and clamped before they reach pixman, and an empty rectangle adds no area.
 * CreateRectRegion hands out a Region made with new, which none of the other functions frees. The
 * functions that combine, grow or move a region answer the complexity of its area afterwards, or
 * kRegionError for a null handle. Queries on a null handle answer kRegionError or false.
 */
#include "Platform/Raster/Regions.h"

#include "Platform/Raster/RasterRecords.h"

#include <algorithm>
#include <cstdint>

namespace Platform::Raster
{

namespace
{

// Held in 64 bits so that values widened before the comparison keep their true size: the magnitude
// of -2^31 has no 32-bit form, but in 64 bits it compares as greater than 2^30.
constexpr std::int64_t kEdgeLimit = std::int64_t{1} << 30;

// Values past the limit land on it: 2000000000 becomes 1073741824.
std::int32_t ClampEdge(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp(value, -kEdgeLimit, kEdgeLimit));
}

} // namespace

RegionHandle CreateRectRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const std::int32_t l = ClampEdge(std::min(left, right));
    const std::int32_t r = ClampEdge(std::max(left, right));
    const std::int32_t t = ClampEdge(std::min(top, bottom));
    const std::int32_t b = ClampEdge(std::max(top, bottom));
    auto* region = new Region();
    // Clamping can empty a rectangle: edges 1500000000 and 2000000000 both become 2^30, so r
    // equals l. The area then stays as Region's constructor left it.
    if (r > l && b > t)
        pixman_region32_init_rect(&region->area, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t));
    return region;
}

int UnionRectIntoRegion(RegionHandle region, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom)
{
    if (region == nullptr)
        return kRegionError;
    const std::int32_t l = ClampEdge(std::min(left, right));
    const std::int32_t r = ClampEdge(std::max(left, right));
    const std::int32_t t = ClampEdge(std::min(top, bottom));
    const std::int32_t b = ClampEdge(std::max(top, bottom));
    // An empty rectangle leaves the region as it is and still answers its complexity.
    if (r > l && b > t)
    {
        pixman_box32_t box{l, t, r, b};
        // Already inside: nothing to rebuild.
        if (pixman_region32_contains_rectangle(&region->area, &box) != PIXMAN_REGION_IN &&
            pixman_region32_union_rect(&region->area, &region->area, l, t, static_cast<unsigned>(r - l),
                                       static_cast<unsigned>(b - t)) == 0)
            return kRegionError;
    }
    return RegionComplexity(region->area);
}

int CombineRegion(RegionHandle destination, RegionHandle a, RegionHandle b, RegionCombine mode)
{
    if (destination == nullptr || a == nullptr || (mode != RegionCombine::Copy && b == nullptr))
        return kRegionError;
    // The result is built apart from the operands, so destination may also be a or b, and a failed
    // set operation returns before destination is touched.
    pixman_region32_t result;
    pixman_region32_init(&result);
    bool ok = true;
    switch (mode)
    {
    case RegionCombine::And:
        ok = pixman_region32_intersect(&result, &a->area, &b->area) != 0;
        break;
    case RegionCombine::Or:
        ok = pixman_region32_union(&result, &a->area, &b->area) != 0;
        break;
    case RegionCombine::Diff:
        ok = pixman_region32_subtract(&result, &a->area, &b->area) != 0;
        break;
    case RegionCombine::Xor:
    {
        // Xor is the union less the intersection: [0,10) and [5,15) give [0,15) less [5,10), so
        // [0,5) and [10,15) remain. A failed step skips the later ones, but both temporaries are
        // still released.
        pixman_region32_t both;
        pixman_region32_t either;
        pixman_region32_init(&both);
        pixman_region32_init(&either);
        ok = pixman_region32_intersect(&both, &a->area, &b->area) != 0 &&
             pixman_region32_union(&either, &a->area, &b->area) != 0 &&
             pixman_region32_subtract(&result, &either, &both) != 0;
        pixman_region32_fini(&both);
        pixman_region32_fini(&either);
        break;
    }
    case RegionCombine::Copy:
        ok = pixman_region32_copy(&result, &a->area) != 0;
        break;
    }
    if (!ok)
    {
        pixman_region32_fini(&result);
        return kRegionError;
    }
    pixman_region32_copy(&destination->area, &result);
    pixman_region32_fini(&result);
    return RegionComplexity(destination->area);
}

int OffsetRegion(RegionHandle region, std::int32_t dx, std::int32_t dy)
{
    if (region == nullptr)
        return kRegionError;
    // pixman keeps edges in 32 bits: refuse a move that would leave the range.
    if (std::abs(static_cast<std::int64_t>(dx)) > kEdgeLimit || std::abs(static_cast<std::int64_t>(dy)) > kEdgeLimit)
        return kRegionError;
    pixman_region32_translate(&region->area, dx, dy);
    return RegionComplexity(region->area);
}

int GetRegionBox(RegionHandle region, RectEdges& box)
{
    // Cleared before the null check, so the caller gets zeros on an error too.
    box = RectEdges();
    if (region == nullptr)
        return kRegionError;
    if (pixman_region32_not_empty(&region->area))
    {
        const pixman_box32_t* extents = pixman_region32_extents(&region->area);
        box.left = extents->x1;
        box.top = extents->y1;
        box.right = extents->x2;
        box.bottom = extents->y2;
    }
    return RegionComplexity(region->area);
}

bool GetRegionRects(RegionHandle region, std::vector<RectEdges>& rectangles)
{
    rectangles.clear();
    if (region == nullptr)
        return false;
    int count = 0;
    // The boxes belong to the pixman region, so they are copied out and not freed. An empty region
    // gives true with no rectangles.
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region->area, &count);
    for (int i = 0; i < count; ++i)
        rectangles.push_back(RectEdges{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return true;
}

bool RegionContainsPoint(RegionHandle region, std::int32_t x, std::int32_t y)
{
    // Right and bottom edges are outside: a region from 0 to 10 contains x = 9 but not x = 10.
    return region != nullptr && pixman_region32_contains_point(&region->area, x, y, nullptr) != 0;
}

} // namespace Platform::Raster
