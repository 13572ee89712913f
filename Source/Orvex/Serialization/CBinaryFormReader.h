#pragma once

#include "Orvex/Serialization/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Serialization
{

// A cursor over input bytes of a binary form that came from outside: every
// read checks the bytes left first and fails, without moving, when they are
// too few. Nothing is ever read past the end given at construction.
class CBinaryFormReader
{
public:
    CBinaryFormReader(const unsigned char* input, std::size_t size)
        : m_input(input), m_size(input != nullptr ? size : 0)
    {
    }

    std::size_t GetOffset() const { return m_offset; }
    std::size_t GetRemaining() const { return m_size - m_offset; }
    const unsigned char* GetCursor() const { return m_input + m_offset; }

    bool ReadByte(unsigned char& value)
    {
        if (GetRemaining() < 1)
            return false;
        value = m_input[m_offset++];
        return true;
    }

    bool ReadUInt64(std::uint64_t& value)
    {
        if (GetRemaining() < 8)
            return false;
        value = LittleEndian::LoadUInt64(GetCursor());
        m_offset += 8;
        return true;
    }

    // The text at the cursor up to its NUL, which must lie inside the input;
    // the cursor moves past the NUL.
    bool ReadText(const char*& text, std::size_t& length)
    {
        const std::size_t remaining = GetRemaining();
        if (remaining == 0)
            return false;
        const void* nul = std::memchr(GetCursor(), 0, remaining);
        if (nul == nullptr)
            return false;
        text = reinterpret_cast<const char*>(GetCursor());
        length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - GetCursor());
        m_offset += length + 1;
        return true;
    }

    bool Skip(std::size_t count)
    {
        if (GetRemaining() < count)
            return false;
        m_offset += count;
        return true;
    }

private:
    const unsigned char* m_input;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace Orvex::Serialization
