#pragma once

#include "Orvex/Containers/IValueVector.h"
#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/Core/RefCountItemPtr.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A value vector of shared items: storing an item adds a reference to it and
// releases the one it replaces; an empty slot reads as null. Items dropped by a
// shrink are released at once, even while the storage keeps its capacity.
template <typename X>
class TSharedItemsVector : public Containers::IValueVector<Core::IRefCountItem<X>*>
{
public:
    using Item = Core::IRefCountItem<X>;

    std::int32_t GetCount() const override { return m_items.GetCount(); }

    Item* GetValue(std::int32_t index) const override
    {
        return index >= 0 && index < m_items.GetCount() ? m_items[index].Get() : nullptr;
    }

    void SetValue(std::int32_t index, Item* item) override
    {
        if (index >= 0 && index < m_items.GetCount())
            m_items[index].Reset(item);
    }

    // Added slots are empty.
    void SetCount(std::int32_t count) override
    {
        count = count < 0 ? 0 : count;
        for (std::int32_t i = count; i < m_items.GetCount(); ++i)
            m_items[i].Reset();
        const std::int32_t old = m_items.GetCount();
        m_items.SetSize(count, true);
        for (std::int32_t i = old; i < count; ++i)
            m_items[i].Reset();
    }

    // Releases every item; the count stays.
    void ReleaseItems()
    {
        for (std::int32_t i = 0; i < m_items.GetCount(); ++i)
            m_items[i].Reset();
    }

private:
    Core::TDynamicVector<Core::RefCountItemPtr<X>> m_items;
};

} // namespace Orvex::Audio::DSP
