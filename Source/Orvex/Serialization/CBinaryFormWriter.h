#pragma once

#include "Orvex/Serialization/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Serialization
{

// A cursor over a caller's output buffer of a known capacity: every write
// checks the room left first and fails, without writing, when it is short.
class CBinaryFormWriter
{
public:
    CBinaryFormWriter(unsigned char* output, std::size_t capacity)
        : m_output(output), m_capacity(output != nullptr ? capacity : 0)
    {
    }

    std::size_t GetOffset() const { return m_offset; }
    std::size_t GetRemaining() const { return m_capacity - m_offset; }
    unsigned char* GetCursor() const { return m_output + m_offset; }

    bool WriteByte(unsigned char value)
    {
        if (GetRemaining() < 1)
            return false;
        m_output[m_offset++] = value;
        return true;
    }

    bool WriteUInt64(std::uint64_t value)
    {
        if (GetRemaining() < 8)
            return false;
        LittleEndian::StoreUInt64(GetCursor(), value);
        m_offset += 8;
        return true;
    }

    bool WriteBytes(const void* bytes, std::size_t count)
    {
        if (GetRemaining() < count)
            return false;
        if (count > 0)
            std::memcpy(GetCursor(), bytes, count);
        m_offset += count;
        return true;
    }

    // For a nested form written in place by someone else.
    bool Skip(std::size_t count)
    {
        if (GetRemaining() < count)
            return false;
        m_offset += count;
        return true;
    }

private:
    unsigned char* m_output;
    std::size_t m_capacity;
    std::size_t m_offset = 0;
};

} // namespace Orvex::Serialization
