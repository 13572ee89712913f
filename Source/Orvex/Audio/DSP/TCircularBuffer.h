#pragma once

#include "Orvex/Containers/ICount.h"

#include <algorithm>
#include <cstdint>

namespace Orvex::Core
{

// A power-of-two ring of samples: the wrap is a mask. Its count is its size;
// SetCount rounds up to a power of two of at least 2 (0 gives 1) and reallocates
// only when the size changes (contents then undefined, the write index kept).
// Reads and writes never allocate. Belongs to one thread.
template <typename T>
class TCircularBuffer : public virtual Containers::ICount
{
public:
    explicit TCircularBuffer(std::int32_t count = 1) { SetCount(count); }

    TCircularBuffer(const TCircularBuffer& other)
        : m_data(new T[static_cast<std::size_t>(other.m_size)]), m_mask(other.m_mask), m_writeIndex(other.m_writeIndex),
          m_size(other.m_size)
    {
        std::copy(other.m_data, other.m_data + other.m_size, m_data);
    }

    TCircularBuffer& operator=(const TCircularBuffer& other)
    {
        if (this != &other)
        {
            TCircularBuffer copy(other);
            std::swap(m_data, copy.m_data);
            std::swap(m_mask, copy.m_mask);
            std::swap(m_writeIndex, copy.m_writeIndex);
            std::swap(m_size, copy.m_size);
        }
        return *this;
    }

    ~TCircularBuffer() override { delete[] m_data; }

    std::int32_t GetCount() const override { return m_size; }

    void SetCount(std::int32_t count) override
    {
        const std::int32_t size = RoundSize(count);
        if (size == m_size && m_data != nullptr)
            return;
        T* fresh = new T[static_cast<std::size_t>(size)];
        delete[] m_data;
        m_data = fresh;
        m_size = size;
        m_mask = size - 1;
        m_writeIndex &= m_mask;
    }

    // The size SetCount gives for a request: a power of two of at least 2 stays;
    // anything else becomes 2 to the number of significant bits (0 gives 1).
    static std::int32_t RoundSize(std::int32_t count)
    {
        if (count >= 2 && (count & (count - 1)) == 0)
            return count;
        if (count <= 0)
            return 1;
        std::int32_t bits = 0;
        for (std::uint32_t n = static_cast<std::uint32_t>(count); n != 0; n >>= 1)
            ++bits;
        // Beyond 2^30 the next power of two does not fit: keep the largest.
        return bits >= 31 ? (1 << 30) : (1 << bits);
    }

    // The sample written `delay` steps before the one about to be written
    // (delay 1 .. size).
    T ReadDelayed(std::int32_t delay) const { return m_data[(m_writeIndex - delay + 1) & m_mask]; }
    // Advances the write index and stores the value there.
    void Write(T value)
    {
        m_writeIndex = (m_writeIndex + 1) & m_mask;
        m_data[m_writeIndex] = value;
    }

    // As `count` Write calls of values[0], values[step], ...: only the last
    // `size` of them are stored. Contiguous values go in as at most two
    // copies, which the compiler turns into block moves.
    void WriteSpan(const T* values, std::int64_t step, std::int32_t count)
    {
        if (count <= 0)
            return;
        if (count > m_size)
        {
            values += static_cast<std::int64_t>(count - m_size) * step;
            m_writeIndex = (m_writeIndex + count - m_size) & m_mask;
            count = m_size;
        }
        std::int32_t at = (m_writeIndex + 1) & m_mask;
        for (std::int32_t done = 0; done < count;)
        {
            const std::int32_t run = std::min(count - done, m_size - at);
            const T* from = values + static_cast<std::int64_t>(done) * step;
            if (step == 1)
                std::copy(from, from + run, m_data + at);
            else
                for (std::int32_t i = 0; i < run; ++i)
                    m_data[at + i] = from[static_cast<std::int64_t>(i) * step];
            done += run;
            at = (at + run) & m_mask;
        }
        m_writeIndex = (m_writeIndex + count) & m_mask;
    }

    // As `count` Write calls of `value`.
    void WriteRepeated(T value, std::int32_t count)
    {
        if (count <= 0)
            return;
        const std::int32_t stored = std::min(count, m_size);
        std::int32_t at = (m_writeIndex + 1) & m_mask;
        for (std::int32_t done = 0; done < stored;)
        {
            const std::int32_t run = std::min(stored - done, m_size - at);
            std::fill(m_data + at, m_data + at + run, value);
            done += run;
            at = (at + run) & m_mask;
        }
        m_writeIndex = (m_writeIndex + count) & m_mask;
    }

    void Fill(T value)
    {
        std::fill(m_data, m_data + m_size, value);
        m_writeIndex = 0;
    }

    std::int32_t GetWriteIndex() const { return m_writeIndex; }
    std::int32_t GetMask() const { return m_mask; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }

private:
    T* m_data = nullptr;
    std::int32_t m_mask = 0;
    std::int32_t m_writeIndex = 0;
    std::int32_t m_size = 0;
};

} // namespace Orvex::Core
