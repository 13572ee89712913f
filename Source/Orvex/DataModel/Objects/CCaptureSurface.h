#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"

namespace Orvex::DataModel::Objects
{

// A model object holding a function of two variables, held and compared as
// curves are.
class CCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, Core::CEventProvider>
{
public:
    // Takes the function pointer itself with the given ownership; without one
    // the value stays a clone of the info's default function.
    explicit CCaptureSurface(Math::IBinaryFunction* function = nullptr, bool owned = true);
};

} // namespace Orvex::DataModel::Objects
