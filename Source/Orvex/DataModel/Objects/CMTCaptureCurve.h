#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"

namespace Orvex::DataModel::Objects
{

// The multi-thread form of the capture object holding a function of one variable, y = x when new; SetValueFromString
// does nothing. Its events are locked providers; the lock given at construction (not owned, may be null) is held around
// every write and capture transition.
//
// Writes may come from any thread. The value itself is not atomic: another
// thread reads it only through a multi-thread proxy (which copies it on the
// owner's side) or under the same lock.
class CMTCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureCurve(Core::ILock* lock = nullptr);
};

} // namespace Orvex::DataModel::Objects
