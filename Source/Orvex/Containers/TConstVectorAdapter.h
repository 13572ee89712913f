#pragma once

#include "Orvex/Containers/IConstVector.h"
#include "Orvex/Core/TDynamicVector.h"

#include <algorithm>
#include <cstdint>

namespace Orvex::Containers
{

// A read-only window into another array of TImpl (a TDynamicVector, an
// Core::Array or any type with GetCount and operator[]), exposed as an
// IConstVector of TItf; the array is not owned. A count of -1 reaches to the
// array's current end, and the window never reaches past that end: GetCount
// is clamped and an index outside the window gives null.
template <typename TImpl, typename TItf, typename TArray = Core::TDynamicVector<TImpl>>
class TConstVectorAdapter : public IConstVector<TItf>
{
public:
    explicit TConstVectorAdapter(const TArray* array = nullptr, std::int32_t first = 0, std::int32_t count = -1)
        : m_array(array), m_first(first), m_count(count)
    {
    }

    void SetWindow(const TArray* array, std::int32_t first, std::int32_t count)
    {
        m_array = array;
        m_first = first;
        m_count = count;
    }

    // Narrows or widens the window; -1 reaches to the end.
    void SetWindowCount(std::int32_t count) { m_count = count; }

    std::int32_t GetCount() const override
    {
        if (m_array == nullptr || m_first < 0)
            return 0;
        const std::int32_t available = std::max<std::int32_t>(0, m_array->GetCount() - m_first);
        return m_count < 0 ? available : std::min(m_count, available);
    }

    const TItf* GetAt(std::int32_t index) const override
    {
        if (index < 0 || index >= GetCount())
            return nullptr;
        return static_cast<const TItf*>(&(*m_array)[m_first + index]);
    }

private:
    const TArray* m_array;
    std::int32_t m_first;
    std::int32_t m_count;
};

} // namespace Orvex::Containers
