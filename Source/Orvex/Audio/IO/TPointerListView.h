#pragma once

#include "Orvex/Containers/IConstVector.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::IO
{

// A read-only vector over a list of pointers held elsewhere (the device
// lists of the systems): entry i is the object the i-th pointer names. The
// list is not owned and may change between reads.
template <typename T, typename TItem = T>
class TPointerListView : public Containers::IConstVector<T>
{
public:
    explicit TPointerListView(const std::vector<TItem*>* list = nullptr) : m_list(list) {}

    std::int32_t GetCount() const override { return m_list != nullptr ? static_cast<std::int32_t>(m_list->size()) : 0; }

    const T* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? (*m_list)[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    const std::vector<TItem*>* m_list;
};

} // namespace Orvex::Audio::IO
