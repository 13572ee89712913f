#pragma once

#include "Orvex/Graphics/NativeHandles.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Graphics
{

// One native handle (bitmap, font) shared by several objects, with an atomic
// reference count: clones and releases may run on any thread. The last
// release deletes an owned handle and the record.
struct SharedNativeHandle
{
    // A new record, count 1.
    static SharedNativeHandle* Create(NativeObject nativeHandle, bool ownsHandle = true);

    void AddReference();
    void Release();
    std::int32_t GetReferenceCount() const { return count.load(std::memory_order_acquire); }

    bool owned = true;
    // Notified on every added reference; locked, as clones run on any thread.
    Orvex::System::CMTEventProvider addReferenceEvent;
    NativeObject handle = nullptr;
    std::atomic<std::int32_t> count{1};

private:
    SharedNativeHandle() = default;
};

} // namespace Orvex::Graphics
