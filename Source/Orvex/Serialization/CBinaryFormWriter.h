#pragma once

#include "Orvex/Serialization/LittleEndian.h"
#include "Orvex/Serialization/TBinaryFormCursor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Serialization
{

// A cursor over a caller's output buffer of a known capacity: every write
// checks the room left first and fails, without writing, when it is short.
// Skip leaves room for a nested form written in place by someone else.
class CBinaryFormWriter : public TBinaryFormCursor<unsigned char>
{
public:
    CBinaryFormWriter(unsigned char* output, std::size_t capacity) : TBinaryFormCursor(output, capacity) {}

    bool WriteByte(unsigned char value)
    {
        unsigned char* at = GetCursor();
        if (!Skip(1))
            return false;
        *at = value;
        return true;
    }

    bool WriteUInt64(std::uint64_t value)
    {
        unsigned char* at = GetCursor();
        if (!Skip(8))
            return false;
        LittleEndian::StoreUInt64(at, value);
        return true;
    }

    bool WriteBytes(const void* bytes, std::size_t count)
    {
        unsigned char* at = GetCursor();
        if (!Skip(count))
            return false;
        if (count > 0)
            std::memcpy(at, bytes, count);
        return true;
    }
};

} // namespace Orvex::Serialization
