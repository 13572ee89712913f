/*
 * Wraps a native region and translates between rectangles given by size and native boxes given by
 * edges. Operations with a rectangle build a temporary native region, combine it and delete it
 * again.
 */
#include "Orvex/Graphics/CSimple2DRegion.h"

#include "Orvex/Core/GeometryArithmetic.h"

#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

namespace Orvex::Graphics
{

namespace Raster = Platform::Raster;
using Orvex::Core::C2DRectangle;
using Orvex::Core::GeometryArithmetic::Add;

namespace
{

// The caller owns the returned region. Edges are sums: x 10 with width 5 gives a right edge of 15.
NativeRegion RegionOf(const C2DRectangle& r)
{
    return Raster::CreateRectRegion(r.x, r.y, Add(r.x, r.width), Add(r.y, r.height));
}

C2DRectangle Bounds(NativeRegion region)
{
    Raster::RectEdges box;
    // A failed query yields a default rectangle instead of reading the box.
    if (Raster::GetRegionBox(region, box) == Raster::kRegionError)
        return C2DRectangle();
    return C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

} // namespace

CSimple2DRegion::CSimple2DRegion(const C2DRectangle& rectangle) : m_region(RegionOf(rectangle)) {}

CSimple2DRegion::~CSimple2DRegion()
{
    if (m_owned)
        Raster::DeleteObject(m_region);
}

C2DRectangle CSimple2DRegion::GetBoundingBox() const
{
    return Bounds(m_region);
}

bool CSimple2DRegion::IsEmpty() const
{
    const C2DRectangle box = GetBoundingBox();
    return box.width == 0 || box.height == 0;
}

ISimple2DRegion* CSimple2DRegion::Clone() const
{
    // The copy needs a region handle of its own to receive the result, so it starts from a default
    // rectangle and is then overwritten. Both objects can later delete their handles
    // independently.
    auto* copy = new CSimple2DRegion(C2DRectangle());
    Raster::CombineRegion(copy->m_region, m_region, nullptr, Raster::RegionCombine::Copy);
    return copy;
}

void CSimple2DRegion::IntersectWith(const C2DRectangle& rectangle)
{
    NativeRegion other = RegionOf(rectangle);
    Raster::CombineRegion(m_region, m_region, other, Raster::RegionCombine::And);
    Raster::DeleteObject(other);
}

void CSimple2DRegion::Offset(const Orvex::Core::C2DVector& offset)
{
    Raster::OffsetRegion(m_region, offset.dx, offset.dy);
}

C2DRectangle CSimple2DRegion::GetIntersectionBounds(const C2DRectangle& rectangle) const
{
    NativeRegion other = RegionOf(rectangle);
    // The result goes into the temporary, leaving m_region untouched. A region from (0, 0) to (10,
    // 10) and a 10 x 10 rectangle at (5, 5) give bounds at (5, 5) of size 5 x 5.
    Raster::CombineRegion(other, other, m_region, Raster::RegionCombine::And);
    const C2DRectangle bounds = Bounds(other);
    Raster::DeleteObject(other);
    return bounds;
}

} // namespace Orvex::Graphics
