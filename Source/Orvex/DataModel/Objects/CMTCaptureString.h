#pragma once

#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"

namespace Orvex::DataModel::Objects
{

// The multi-thread form of the capture object holding a text, kept as a private copy; writing an equal text fires only
// the value-written event. Its events are locked providers; the lock given at construction (not owned, may be null) is
// held around every write and capture transition.
//
// Writes may come from any thread. The value itself is not atomic: another
// thread reads it only through a multi-thread proxy (which copies it on the
// owner's side) or under the same lock.
class CMTCaptureString : public TCaptureObject<IConstStringInfo, CStringInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureString(Core::ILock* lock = nullptr);
};

} // namespace Orvex::DataModel::Objects
