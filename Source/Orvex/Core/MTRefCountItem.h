#pragma once

#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/Core/RefCountStorageAccess.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace Orvex::Core
{

// Reference-counted item whose count may be changed from several threads (the
// audio and the GUI thread). The storage itself is not locked: it must not be
// changed while shared (the text instance keeps a private, unchanging copy).
template <typename T, typename TPtr>
class MTRefCountItem : public virtual IRefCountItem<T>
{
public:
    template <typename... Args>
    explicit MTRefCountItem(Args&&... args) : m_storage(std::forward<Args>(args)...)
    {
    }

    MTRefCountItem(const MTRefCountItem&) = delete;
    MTRefCountItem& operator=(const MTRefCountItem&) = delete;

    void AddRef() override { m_count.fetch_add(1, std::memory_order_relaxed); }

    // The thread that drops the last reference deletes the item; acq_rel makes
    // every other thread's use of the item happen before the deletion.
    void Release() override
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    std::int32_t GetRefCount() const override { return m_count.load(std::memory_order_acquire); }
    T Get() const override { return RefCountStorageGet<T>(m_storage); }
    T GetItem() override { return Get(); }
    T GetItem() const override { return Get(); }

protected:
    ~MTRefCountItem() override = default;

private:
    TPtr m_storage;
    std::atomic<std::int32_t> m_count{1};
};

} // namespace Orvex::Core
