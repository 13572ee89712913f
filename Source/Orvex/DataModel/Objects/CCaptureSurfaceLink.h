#pragma once

#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Copies one model surface into another; the target keeps its own copy.
class CCaptureSurfaceLink : public TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>
{
public:
    explicit CCaptureSurfaceLink(IConstCaptureSurface* source = nullptr, ICaptureSurface* target = nullptr)
        : TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>(source, target)
    {
    }
};

} // namespace Orvex::DataModel::Objects
