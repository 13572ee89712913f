#pragma once

#include <cstddef>

namespace Orvex::Serialization
{

// The bounds of a binary form's reader and writer: a cursor over a byte range
// of a known size that never moves past its end. TByte is const for input.
template <typename TByte>
class TBinaryFormCursor
{
public:
    TBinaryFormCursor(TByte* bytes, std::size_t size) : m_bytes(bytes), m_size(bytes != nullptr ? size : 0) {}

    std::size_t GetOffset() const { return m_offset; }
    std::size_t GetRemaining() const { return m_size - m_offset; }
    TByte* GetCursor() const { return m_bytes + m_offset; }

    // Moves on count bytes; fails, without moving, when fewer are left.
    bool Skip(std::size_t count)
    {
        if (GetRemaining() < count)
            return false;
        m_offset += count;
        return true;
    }

private:
    TByte* m_bytes;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace Orvex::Serialization
