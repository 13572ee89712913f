/*
 * Keeps the number twice, in the holder and in an atomic copy for readers, and sends both write
 * paths through Store so the two change together.
 */
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"

#include "Orvex/DataModel/ObjectLockGuard.h"

namespace Orvex::DataModel::Objects
{

CMTCaptureParam::CMTCaptureParam(Core::ILock* lock) : TCaptureObject(lock)
{
    // Seeds the atomic copy from the holder, because Store returns early when the holder already
    // equals 0.0.
    m_current.store(GetHolder().GetValue(), std::memory_order_release);
    Store(0.0);
}

void CMTCaptureParam::LockedSetValue(double value)
{
    ObjectLockGuard guard(GetLock());
    Store(value);
}

char* CMTCaptureParam::GetValueAsString() const
{
    return Kind::ValueToString(GetInfo(), GetValue());
}

void CMTCaptureParam::StoreValue(double value)
{
    const IConstParamInfo& info = GetInfo();
    Store(Kind::LimitToRange(value, info.GetMin(), info.GetMax()));
}

void CMTCaptureParam::Store(double value)
{
    if (GetHolder().IsAssigned() && GetHolder().IsEqual(value))
        return;
    m_current.store(value, std::memory_order_release);
    GetHolder().SetValue(value);
}

} // namespace Orvex::DataModel::Objects
