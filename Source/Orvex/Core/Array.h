#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Orvex::Core
{

// A growable array of values that separates building elements from counting
// them, for buffers filled on the audio thread. With the building flag set,
// exactly the elements below the count are built: a shrink destroys the
// surplus and a growth default-builds the new ones. With the flag clear, every
// element up to the capacity stays built and a count change within the
// capacity touches nothing, so it never allocates or constructs. Only a count
// beyond the capacity reallocates, to exactly that count.
// Not thread-safe: an instance belongs to one thread at a time.
template <typename T>
class Array
{
public:
    Array() = default;

    // `capacity` slots, `count` of them in use; with buildElements clear every
    // slot is built at once.
    Array(std::int32_t capacity, std::int32_t count, bool buildElements) : m_buildElements(buildElements)
    {
        capacity = capacity < 0 ? 0 : capacity;
        count = count < 0 ? 0 : (count > capacity ? capacity : count);
        Reserve(capacity);
        m_count = count;
        BuildUpTo(m_buildElements ? m_count : m_capacity, nullptr);
    }

    Array(const Array& other) : m_buildElements(other.m_buildElements)
    {
        Reserve(other.m_count);
        for (std::int32_t i = 0; i < other.m_count; ++i)
            new (Slot(i)) T(other[i]);
        m_built = other.m_count;
        m_count = other.m_count;
        if (!m_buildElements)
            BuildUpTo(m_capacity, nullptr);
    }

    // Copies the count, the elements and the building flag; reallocates only
    // when the other holds more elements than this capacity.
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        if (other.m_count > m_capacity)
        {
            Array copy(other);
            Swap(copy);
            return *this;
        }
        m_buildElements = other.m_buildElements;
        const std::int32_t assigned = other.m_count < m_built ? other.m_count : m_built;
        for (std::int32_t i = 0; i < assigned; ++i)
            (*this)[i] = other[i];
        for (std::int32_t i = m_built; i < other.m_count; ++i)
            new (Slot(i)) T(other[i]);
        if (other.m_count > m_built)
            m_built = other.m_count;
        m_count = other.m_count;
        if (m_buildElements)
            DestroyFrom(m_count);
        else
            BuildUpTo(m_capacity, nullptr);
        return *this;
    }

    ~Array()
    {
        DestroyFrom(0);
        ::operator delete(m_storage);
    }

    std::int32_t GetCount() const { return m_count; }
    std::int32_t GetCapacity() const { return m_capacity; }
    bool IsBuildingElements() const { return m_buildElements; }

    // Sets the count; added elements are default ones (with the flag clear, they
    // keep whatever the built slots held).
    void SetCount(std::int32_t count) { Resize(count, nullptr); }

    // Sets the count; every added element takes `value`.
    void SetCount(std::int32_t count, const T& value)
    {
        const std::int32_t old = m_count;
        // The value may live inside this array, whose storage Resize may move.
        T copy(value);
        Resize(count, &copy);
        for (std::int32_t i = old; i < m_count; ++i)
            (*this)[i] = copy;
    }

    // Clearing the flag builds every element between the count and the capacity.
    void SetBuildingElements(bool build)
    {
        m_buildElements = build;
        if (build)
            DestroyFrom(m_count);
        else
            BuildUpTo(m_capacity, nullptr);
    }

    T* GetData() { return reinterpret_cast<T*>(m_storage); }
    const T* GetData() const { return reinterpret_cast<const T*>(m_storage); }

    // Unchecked; the index must be below the count.
    T& operator[](std::int32_t index) { return GetData()[index]; }
    const T& operator[](std::int32_t index) const { return GetData()[index]; }

    T* begin() { return GetData(); }
    T* end() { return GetData() + m_count; }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + m_count; }

    void Swap(Array& other) noexcept
    {
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
        std::swap(m_built, other.m_built);
        std::swap(m_buildElements, other.m_buildElements);
        std::swap(m_storage, other.m_storage);
    }

private:
    void* Slot(std::int32_t index) { return GetData() + index; }

    // Fresh storage for `capacity` elements; only valid on an empty array.
    void Reserve(std::int32_t capacity)
    {
        if (capacity > 0)
            m_storage = static_cast<unsigned char*>(::operator new(sizeof(T) * static_cast<std::size_t>(capacity)));
        m_capacity = capacity;
    }

    void BuildUpTo(std::int32_t end, const T* value)
    {
        for (; m_built < end; ++m_built)
        {
            if (value != nullptr)
                new (Slot(m_built)) T(*value);
            else
                new (Slot(m_built)) T();
        }
    }

    void DestroyFrom(std::int32_t first)
    {
        for (; m_built > first; --m_built)
            GetData()[m_built - 1].~T();
    }

    void Resize(std::int32_t count, const T* value)
    {
        count = count < 0 ? 0 : count;
        if (count > m_capacity)
        {
            Array grown;
            grown.m_buildElements = m_buildElements;
            grown.Reserve(count);
            for (std::int32_t i = 0; i < m_count; ++i)
                new (grown.Slot(i)) T((*this)[i]);
            grown.m_built = m_count;
            grown.m_count = m_count;
            Swap(grown);
        }
        if (m_buildElements)
        {
            DestroyFrom(count);
            BuildUpTo(count, value);
        }
        else
        {
            BuildUpTo(m_capacity, value);
        }
        m_count = count;
    }

    std::int32_t m_capacity = 0;
    std::int32_t m_count = 0;
    // Elements 0 .. m_built - 1 are constructed.
    std::int32_t m_built = 0;
    bool m_buildElements = true;
    unsigned char* m_storage = nullptr;
};

} // namespace Orvex::Core
