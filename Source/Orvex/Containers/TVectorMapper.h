#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Containers
{

// A vector whose entries name an element of other vectors: entry i answers
// element `index` of its vector. Used to restrict, reorder or spread channels
// without copying them. Entries are set directly; a read-only source yields
// null from the writable GetAt. An entry without a vector, or naming an index
// its vector lacks, gives null. Resizing within the capacity does not allocate.
// Belongs to one thread.
template <typename T>
class TVectorMapper : public IVector<T>
{
public:
    std::int32_t GetCount() const override { return m_items.GetCount(); }

    const T* GetAt(std::int32_t index) const override
    {
        if (index < 0 || index >= m_items.GetCount())
            return nullptr;
        const Item& item = m_items[index];
        return item.source != nullptr ? item.source->GetAt(item.index) : nullptr;
    }

    T* GetAt(std::int32_t index) override
    {
        if (index < 0 || index >= m_items.GetCount())
            return nullptr;
        const Item& item = m_items[index];
        return item.writable != nullptr ? item.writable->GetAt(item.index) : nullptr;
    }

    // Entries kept by a resize keep their target (the storage keeps them when it
    // moves); added entries name nothing until set.
    void SetSize(std::int32_t count, bool keep = true)
    {
        const std::int32_t old = keep ? m_items.GetCount() : 0;
        m_items.SetSize(count, false);
        for (std::int32_t i = old < 0 ? 0 : old; i < m_items.GetCount(); ++i)
            m_items[i] = Item();
    }

    void SetItem(std::int32_t position, IVector<T>& vector, std::int32_t index)
    {
        if (position >= 0 && position < m_items.GetCount())
            m_items[position] = Item{&vector, &vector, index};
    }

    void SetItem(std::int32_t position, const IConstVector<T>& vector, std::int32_t index)
    {
        if (position >= 0 && position < m_items.GetCount())
            m_items[position] = Item{&vector, nullptr, index};
    }

private:
    struct Item
    {
        const IConstVector<T>* source = nullptr;
        IVector<T>* writable = nullptr;
        std::int32_t index = 0;
    };

    Core::TDynamicVector<Item> m_items;
};

} // namespace Orvex::Containers
