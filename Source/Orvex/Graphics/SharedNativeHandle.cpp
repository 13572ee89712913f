/*
 * Counts the holders of one native handle across threads; each Create or AddReference needs one
 * matching Release, after which that holder must not touch the record.
 */
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

namespace Orvex::Graphics
{

SharedNativeHandle* SharedNativeHandle::Create(NativeObject nativeHandle, bool ownsHandle)
{
    auto* record = new SharedNativeHandle();
    record->handle = nativeHandle;
    record->owned = ownsHandle;
    return record;
}

void SharedNativeHandle::AddReference()
{
    count.fetch_add(1, std::memory_order_relaxed);
    addReferenceEvent.Notify();
}

void SharedNativeHandle::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (handle != nullptr && owned)
        Platform::Raster::DeleteObject(handle);
    delete this;
}

} // namespace Orvex::Graphics
