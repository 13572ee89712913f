#pragma once

#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/Core/RefCountStorageAccess.h"

#include <cstdint>
#include <utility>

namespace Orvex::Core
{

// Single-thread reference-counted item over a storage policy (OwnedPtr of the
// object, for example). Allocate with new; the last Release deletes it.
template <typename T, typename TPtr>
class RefCountItem : public virtual IRefCountItem<T>
{
public:
    template <typename... Args>
    explicit RefCountItem(Args&&... args) : m_storage(std::forward<Args>(args)...)
    {
    }

    RefCountItem(const RefCountItem&) = delete;
    RefCountItem& operator=(const RefCountItem&) = delete;

    void AddRef() override { ++m_count; }

    void Release() override
    {
        if (m_count-- == 1)
            delete this;
    }

    std::int32_t GetRefCount() const override { return m_count; }
    T Get() const override { return RefCountStorageGet<T>(m_storage); }
    T GetItem() override { return Get(); }
    T GetItem() const override { return Get(); }

protected:
    ~RefCountItem() override = default;

private:
    TPtr m_storage;
    std::int32_t m_count = 1;
};

} // namespace Orvex::Core
