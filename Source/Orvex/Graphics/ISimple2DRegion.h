#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DVector.h"

namespace Orvex::Graphics
{

// A rectangle-based region (update regions, pending invalid areas). GUI
// thread only.
class ISimple2DRegion
{
public:
    // (0, 0, 0, 0) when it cannot be read.
    virtual Orvex::Core::C2DRectangle GetBoundingBox() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void IntersectWith(const Orvex::Core::C2DRectangle& rectangle) = 0;
    virtual void Offset(const Orvex::Core::C2DVector& offset) = 0;
    // The bounding box of the intersection, the region unchanged.
    virtual Orvex::Core::C2DRectangle GetIntersectionBounds(const Orvex::Core::C2DRectangle& rectangle) const = 0;
    virtual ~ISimple2DRegion() = default;
};

} // namespace Orvex::Graphics
