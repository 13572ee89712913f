#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/TDynamicVector.h"

#include <algorithm>
#include <cstdint>

namespace Orvex::Containers
{

// A window into another vector of TImpl, exposed as an IVector of TItf; the
// vector is not owned. A count of -1 reaches to the end of the vector. The
// window never reaches past the vector's current end: GetCount is clamped and
// an index outside the window gives null.
template <typename TImpl, typename TItf, typename TArray = Core::TDynamicVector<TImpl>>
class TVectorAdapter : public IVector<TItf>
{
public:
    explicit TVectorAdapter(TArray* array = nullptr, std::int32_t first = 0, std::int32_t count = -1)
        : m_array(array), m_first(first), m_count(count)
    {
    }

    void SetWindow(TArray* array, std::int32_t first, std::int32_t count)
    {
        m_array = array;
        m_first = first;
        m_count = count;
    }

    // Hot: an audio block asks for its streams through these, and they then
    // share the block's code pages.
    [[gnu::hot]] std::int32_t GetCount() const override { return Count(); }

    [[gnu::hot]] TItf* GetAt(std::int32_t index) override
    {
        return IsValid(index) ? static_cast<TItf*>(&(*m_array)[m_first + index]) : nullptr;
    }

    [[gnu::hot]] const TItf* GetAt(std::int32_t index) const override
    {
        return IsValid(index) ? static_cast<const TItf*>(&(*m_array)[m_first + index]) : nullptr;
    }

private:
    std::int32_t Count() const
    {
        if (m_array == nullptr || m_first < 0)
            return 0;
        const std::int32_t available = std::max<std::int32_t>(0, m_array->GetCount() - m_first);
        return m_count < 0 ? available : std::min(m_count, available);
    }

    // Not through the virtual GetCount: a look-up then loads no vtable entry
    // of its own.
    bool IsValid(std::int32_t index) const { return index >= 0 && index < Count(); }

    TArray* m_array;
    std::int32_t m_first;
    std::int32_t m_count;
};

} // namespace Orvex::Containers
