#pragma once

#include "Orvex/Containers/IConstVector.h"

#include <cstdint>
#include <utility>

namespace Orvex::Containers
{

// A read-only vector over two vectors, A then B: their counts add up and index
// i answers A[i] below A's count, else B[i - count(A)]. A missing vector counts
// as empty. Neither is owned.
template <typename T>
class TConstVectorMux : public IConstVector<T>
{
public:
    TConstVectorMux(const IConstVector<T>* first = nullptr, const IConstVector<T>* second = nullptr)
        : m_first(first), m_second(second)
    {
    }

    // Exchanges A and B.
    void Swap() { std::swap(m_first, m_second); }

    void SetVectors(const IConstVector<T>* first, const IConstVector<T>* second)
    {
        m_first = first;
        m_second = second;
    }

    std::int32_t GetCount() const override { return CountOf(m_first) + CountOf(m_second); }

    const T* GetAt(std::int32_t index) const override
    {
        if (index < 0)
            return nullptr;
        const std::int32_t firstCount = CountOf(m_first);
        if (index < firstCount)
            return m_first->GetAt(index);
        if (index - firstCount < CountOf(m_second))
            return m_second->GetAt(index - firstCount);
        return nullptr;
    }

private:
    static std::int32_t CountOf(const IConstVector<T>* vector) { return vector != nullptr ? vector->GetCount() : 0; }

    const IConstVector<T>* m_first;
    const IConstVector<T>* m_second;
};

} // namespace Orvex::Containers
