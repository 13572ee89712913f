#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/TIdentityConverter.h"
#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex::Containers
{

// Walks a C array of count elements that it does not own, yielding each
// element through TConverter. A null array is done at once.
template <typename T = const char*, typename TElement = Core::CCharString, typename TConverter = TIdentityConverter<T>>
class TConstValueIteratorCArrayAdapter : public IConstValueIterator<T>
{
public:
    TConstValueIteratorCArrayAdapter(const TElement* array, std::int32_t count)
        : m_array(array), m_index(0), m_count(count)
    {
    }

    bool IsDone() const override { return m_array == nullptr || m_index < 0 || m_index >= m_count; }
    void SetDone() override { m_index = -1; }
    void First() override { m_index = 0; }
    void Next() override
    {
        if (m_index >= 0 && m_index < m_count)
            ++m_index;
    }
    T GetValue() const override { return TConverter()(m_array[m_index]); }

private:
    const TElement* m_array;
    std::int32_t m_index;
    std::int32_t m_count;
};

} // namespace Orvex::Containers
