#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"

namespace Orvex::DataModel::Objects
{

// The multi-thread form of the capture object holding a custom property value, the info's default (empty) value when
// new. Its events are locked providers; the lock given at construction (not owned, may be null) is held around every
// write and capture transition.
//
// Writes may come from any thread. The value itself is not atomic: another
// thread reads it only through a multi-thread proxy (which copies it on the
// owner's side) or under the same lock.
class CMTCaptureCustomProperty
    : public TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureCustomProperty(Core::ILock* lock = nullptr);
};

} // namespace Orvex::DataModel::Objects
