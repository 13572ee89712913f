#pragma once

#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>

namespace Orvex::DataModel::Objects
{

// A parameter that one thread writes while others listen or read. Its events
// are locked providers; the lock given at construction (not owned, may be
// null, shared by several objects) is held around every write with its
// notifications and every capture transition, never around reads.
//
// Any thread may call any operation. GetValue reads an atomic copy, so it
// never sees a torn double and never blocks. SetValue always clamps to the
// info's range (a NaN stores the maximum; with min above max every write
// stores the maximum); LockedSetValue never clamps. Writing a double
// allocates nothing; listeners run on the writing thread, inside the object
// lock first and the event's own lock second.
class CMTCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureParam(Core::ILock* lock = nullptr);

    double GetValue() const override { return m_current.load(std::memory_order_acquire); }
    void LockedSetValue(double value) override;
    char* GetValueAsString() const override;

protected:
    void StoreValue(double value) override;

private:
    // Publishes the value before the holder notifies, so listeners on any
    // thread read the new value.
    void Store(double value);

    std::atomic<double> m_current{0.0};
};

} // namespace Orvex::DataModel::Objects
