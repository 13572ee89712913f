#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"

#include <cstdint>
#include <new>

namespace Orvex
{
namespace Core
{

// Growable array whose storage does not keep its content when it moves: a
// reallocation hands back fresh default elements. TDynamicVector is the form
// that keeps them. Not thread-safe: an instance belongs to one thread at a time.
//
// SetSize is the only resizing primitive. Elements are value-initialised when
// allocated (integers and pointers start at 0), and elements between the count
// and the capacity keep whatever they last held.
template <typename T, typename TGrowthStrategy = CStepGrowthStrategy>
class TNCDynamicVector
{
public:
    using ElementType = T;
    using StrategyType = TGrowthStrategy;

    TNCDynamicVector() = default;

    // count = capacity = n, n default elements; a negative n counts as 0.
    explicit TNCDynamicVector(std::int32_t initialCount)
    {
        if (initialCount > 0)
        {
            m_data = Allocate(initialCount);
            m_count = initialCount;
            m_capacity = initialCount;
        }
    }

    // Copying a vector that does not keep its content would silently alias or
    // drop the storage; TDynamicVector is the copyable form.
    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    TNCDynamicVector(TNCDynamicVector&& other) noexcept
        : m_data(other.m_data), m_count(other.m_count), m_capacity(other.m_capacity), m_strategy(other.m_strategy)
    {
        other.m_data = nullptr;
        other.m_count = 0;
        other.m_capacity = 0;
    }

    TNCDynamicVector& operator=(TNCDynamicVector&& other) noexcept
    {
        if (this != &other)
        {
            delete[] m_data;
            m_data = other.m_data;
            m_count = other.m_count;
            m_capacity = other.m_capacity;
            m_strategy = other.m_strategy;
            other.m_data = nullptr;
            other.m_count = 0;
            other.m_capacity = 0;
        }
        return *this;
    }

    virtual ~TNCDynamicVector()
    {
        delete[] m_data;
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    // Sets the count to `count` (a negative count counts as 0) and lets the
    // growth strategy decide the capacity. Storage that would shrink is kept
    // unless allowShrink is set. This form drops the content on reallocation.
    virtual void SetSize(std::int32_t count, bool allowShrink = false)
    {
        ResizeWith(count, allowShrink, [](T*, const T*, std::int32_t) {});
    }

    void SetCount(std::int32_t count, bool allowShrink = false) { SetSize(count, allowShrink); }

    std::int32_t GetCount() const { return m_count; }
    std::int32_t GetSize() const { return m_count; }
    std::int32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count <= 0; }

    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }

    // Unchecked access; the index must be below the count.
    T& operator[](std::int32_t index) { return m_data[index]; }
    const T& operator[](std::int32_t index) const { return m_data[index]; }
    T& GetAt(std::int32_t index) { return m_data[index]; }
    const T& GetAt(std::int32_t index) const { return m_data[index]; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // Adopts an array-new buffer of `capacity` elements, `count` of them in
    // use, and frees the previous storage (unless it is the same buffer). A
    // null buffer leaves the vector empty with capacity 0.
    void Attach(T* data, std::int32_t count, std::int32_t capacity)
    {
        if (data != m_data)
            delete[] m_data;
        m_data = data;
        m_count = data != nullptr && count > 0 ? count : 0;
        m_capacity = data != nullptr && capacity > 0 ? capacity : 0;
    }

    // Hands the storage to the caller (free it with delete[]; may be null) and
    // leaves the vector with count and capacity 0.
    T* Detach()
    {
        T* data = m_data;
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
        return data;
    }

    TGrowthStrategy& GetStrategy() { return m_strategy; }
    const TGrowthStrategy& GetStrategy() const { return m_strategy; }

protected:
    static T* Allocate(std::int32_t count) { return count > 0 ? new T[count]() : nullptr; }

    // The resizing algorithm shared by both forms; `copy(destination, source, n)`
    // receives the first min(new capacity, old count) elements to keep.
    template <typename TCopy>
    void ResizeWith(std::int32_t request, bool allowShrink, TCopy copy)
    {
        if (request < 0)
            request = 0;
        const std::int32_t target = m_strategy.GetCapacity(m_capacity, request);
        if (target == m_capacity || (target < m_capacity && !allowShrink))
        {
            m_count = request;
            return;
        }
        // Allocate before touching any field, so a failed allocation leaves the
        // vector as it was.
        T* fresh = Allocate(target);
        const std::int32_t kept = target < m_count ? target : m_count;
        try
        {
            copy(fresh, m_data, kept);
        }
        catch (...)
        {
            delete[] fresh;
            throw;
        }
        delete[] m_data;
        m_data = fresh;
        m_capacity = target;
        m_count = request;
    }

    T* m_data = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    TGrowthStrategy m_strategy;
};

} // namespace Core
} // namespace Orvex
