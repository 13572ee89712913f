#pragma once

#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"

namespace Orvex::DataModel::Objects
{

// The multi-thread form of the capture object holding a function of two variables, the info's default function when
// new. Its events are locked providers; the lock given at construction (not owned, may be null) is held around every
// write and capture transition.
//
// Writes may come from any thread. The value itself is not atomic: another
// thread reads it only through a multi-thread proxy (which copies it on the
// owner's side) or under the same lock.
class CMTCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureSurface(Core::ILock* lock = nullptr);
};

} // namespace Orvex::DataModel::Objects
