#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <vector>

// Regions: unions of integer rectangles over pixman. Safe from any thread
// for different regions.
namespace Platform::Raster
{

// What region operations answer about the result.
constexpr int kRegionError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

enum class RegionCombine
{
    And = 1,
    Or = 2,
    Xor = 3,
    Diff = 4,
    Copy = 5
};

// The rectangle from (left, top) to (right, bottom), exclusive; swapped
// edges are put in order. Edges are kept within +-2^30.
RegionHandle CreateRectRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
// destination = a op b (Copy takes a alone); any of them may be the same
// region. Answers the result's complexity.
int CombineRegion(RegionHandle destination, RegionHandle a, RegionHandle b, RegionCombine mode);
// region = region or the rectangle (taken as CreateRectRegion takes it), in
// place: no region is made for the rectangle. Answers the complexity.
int UnionRectIntoRegion(RegionHandle region, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom);
int OffsetRegion(RegionHandle region, std::int32_t dx, std::int32_t dy);
// The bounding box (all zero for an empty region) and the complexity.
int GetRegionBox(RegionHandle region, RectEdges& box);
// The region's rectangles, top to bottom, left to right; false for null.
bool GetRegionRects(RegionHandle region, std::vector<RectEdges>& rectangles);
bool RegionContainsPoint(RegionHandle region, std::int32_t x, std::int32_t y);

} // namespace Platform::Raster
