#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Core
{

// The framework's text hash: 64-bit FNV-1a over the bytes of a text, without
// its terminating NUL. Every hash map keyed by text uses it together with
// CCharEquals. A null text hashes like the empty text, as it compares equal to
// it.
struct CCharHash
{
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    static constexpr std::uint64_t Hash(const char* bytes, std::size_t length)
    {
        std::uint64_t hash = kOffsetBasis;
        for (std::size_t i = 0; i < length; ++i)
        {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= kPrime;
        }
        return hash;
    }

    static std::uint64_t Hash(const char* text)
    {
        return text != nullptr ? Hash(text, std::strlen(text)) : kOffsetBasis;
    }

    std::size_t operator()(const char* text) const { return static_cast<std::size_t>(Hash(text)); }
};

static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "the text hash is 64 bits wide");

} // namespace Orvex::Core
