#pragma once

// Shared by the data object fuzz targets: every read a stream offers, on one
// name, with the invariants that must hold between them.
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace HalvaneFuzz
{

// Reads the name by every kind. Aborts when the two-call byte read disagrees
// with the one-call read.
inline void ReadEveryKind(const Orvex::Serialization::IReadDataStream& stream, const char* name)
{
    std::int32_t i = 0;
    std::int64_t i64 = 0;
    double d = 0.0;
    float f = 0.0F;
    bool b = false;
    stream.ReadInt(name, i);
    stream.ReadInt64(name, i64);
    stream.ReadDouble(name, d);
    stream.ReadFloat(name, f);
    stream.ReadBool(name, b);

    char* text = nullptr;
    if (stream.ReadString(name, text))
        delete[] text;

    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!stream.ReadBytes(name, bytes, size))
        return;
    std::unique_ptr<unsigned char[]> owned(bytes);
    std::size_t needed = 0;
    if (!stream.ReadBytes(name, static_cast<void*>(nullptr), needed) || needed != size)
        std::abort();
    std::vector<unsigned char> buffer(needed + 1);
    std::size_t capacity = buffer.size();
    if (!stream.ReadBytes(name, static_cast<void*>(buffer.data()), capacity))
        std::abort();
    // A value without bytes may leave the caller's size as it is.
    const bool sizeKept = bytes == nullptr && capacity == buffer.size();
    if ((capacity != size && !sizeKept) || (size > 0 && std::memcmp(buffer.data(), bytes, size) != 0))
        std::abort();
}

} // namespace HalvaneFuzz
