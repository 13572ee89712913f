#pragma once

#include "Orvex/Serialization/LittleEndian.h"
#include "Orvex/Serialization/TBinaryFormCursor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Serialization
{

// A cursor over input bytes of a binary form that came from outside: every
// read checks the bytes left first and fails, without moving, when they are
// too few. Nothing is ever read past the end given at construction.
class CBinaryFormReader : public TBinaryFormCursor<const unsigned char>
{
public:
    CBinaryFormReader(const unsigned char* input, std::size_t size) : TBinaryFormCursor(input, size) {}

    bool ReadByte(unsigned char& value)
    {
        const unsigned char* at = GetCursor();
        if (!Skip(1))
            return false;
        value = *at;
        return true;
    }

    bool ReadUInt64(std::uint64_t& value)
    {
        const unsigned char* at = GetCursor();
        if (!Skip(8))
            return false;
        value = LittleEndian::LoadUInt64(at);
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
        return Skip(length + 1);
    }
};

} // namespace Orvex::Serialization
