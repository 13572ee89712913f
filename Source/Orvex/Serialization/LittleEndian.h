/*
 * Converts 32- and 64-bit integers, floats and doubles to and from bytes, least significant first.
 * The floating-point functions pass their bit pattern through the integer ones, so byte order is
 * decided there alone. Callers provide 4 or 8 accessible bytes; no length is checked.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Byte-by-byte little-endian encoding of the fixed-size values of the memory
// data object's payloads and binary form: the same bytes on every target, and
// no unaligned loads from an input buffer.
namespace Orvex::Serialization::LittleEndian
{

inline void StoreUInt32(unsigned char* out, std::uint32_t value)
{
    // Shifts act on the value, not its memory, so host byte order has no effect: 0x01020304
    // becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void StoreUInt64(unsigned char* out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint32_t LoadUInt32(const unsigned char* in)
{
    std::uint32_t value = 0;
    // Goes from the last byte down, because each shift moves the earlier bytes up: 04 03 02 01
    // gives 0x01020304.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

inline std::uint64_t LoadUInt64(const unsigned char* in)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

inline void StoreFloat(unsigned char* out, float value)
{
    std::uint32_t bits = 0;
    // Copies the bits; a cast through an integer pointer would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof(bits));
    StoreUInt32(out, bits);
}

inline void StoreDouble(unsigned char* out, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    StoreUInt64(out, bits);
}

inline float LoadFloat(const unsigned char* in)
{
    const std::uint32_t bits = LoadUInt32(in);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline double LoadDouble(const unsigned char* in)
{
    const std::uint64_t bits = LoadUInt64(in);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "payloads are IEEE 754 binary32 and binary64");

} // namespace Orvex::Serialization::LittleEndian
