#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Core/TNCDynamicVector.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Orvex
{
namespace Core
{

// Growable array that keeps its content when the storage moves: a
// reallocation copies min(new capacity, old count) elements with TCopier
// (TMemoryCopier for char, float and double; TEqualOperatorCopier otherwise).
// Not thread-safe: an instance belongs to one thread at a time.
template <typename T, typename TGrowthStrategy = CStepGrowthStrategy,
          template <typename> class TCopier = TEqualOperatorCopier>
class TDynamicVector : public TNCDynamicVector<T, TGrowthStrategy>
{
    using Base = TNCDynamicVector<T, TGrowthStrategy>;

public:
    using CopierType = TCopier<T>;

    TDynamicVector() = default;

    explicit TDynamicVector(std::int32_t initialCount) : Base(initialCount) {}

    // n default elements, then the first n elements of `source` when given.
    TDynamicVector(std::int32_t initialCount, const T* source) : Base(initialCount)
    {
        if (source != nullptr && this->m_count > 0)
            CopierType::Copy(this->m_data, source, this->m_count);
    }

    TDynamicVector(const TDynamicVector& other) : Base(other.m_count)
    {
        this->m_strategy = other.m_strategy;
        SetSize(other.m_count, true);
        if (this->m_count > 0)
            CopierType::Copy(this->m_data, other.m_data, this->m_count);
    }

    TDynamicVector(TDynamicVector&& other) noexcept : Base(std::move(other)) {}

    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
        {
            TDynamicVector copy(other);
            Swap(copy);
        }
        return *this;
    }

    TDynamicVector& operator=(TDynamicVector&& other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }

    ~TDynamicVector() override = default;

    // As the base form, but the kept elements survive a reallocation.
    void SetSize(std::int32_t count, bool allowShrink = false) override
    {
        this->ResizeWith(count, allowShrink, [](T* destination, const T* source, std::int32_t n) {
            if (n > 0)
                CopierType::Copy(destination, source, n);
        });
    }

    // Appends one element, growing through SetSize.
    void Add(const T& value)
    {
        const std::int32_t index = this->m_count;
        if (index == INT32_MAX)
            throw std::bad_array_new_length();
        // The value may live inside this vector, whose storage SetSize may move.
        T copy(value);
        SetSize(index + 1, false);
        this->m_data[index] = std::move(copy);
    }

    void Swap(TDynamicVector& other) noexcept
    {
        std::swap(this->m_data, other.m_data);
        std::swap(this->m_count, other.m_count);
        std::swap(this->m_capacity, other.m_capacity);
        std::swap(this->m_strategy, other.m_strategy);
    }
};

} // namespace Core
} // namespace Orvex
