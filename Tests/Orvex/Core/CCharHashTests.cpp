/*
 * Checks that the text hash is 64-bit FNV-1a and that the equality functor agrees with it, as a
 * hash container needs when it uses the two together.
 */
#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using Orvex::Core::CCharEquals;
using Orvex::Core::CCharHash;

TEST(CCharHash, MatchesTheFnv1a64ReferenceValues)
{
    const struct
    {
        const char* text;
        std::uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCharHash::Hash(c.text), c.hash) << c.text;
        EXPECT_EQ(CCharHash()(c.text), c.hash) << c.text;
    }
}

TEST(CCharHash, HashesBytesAboveSevenBitsUnsigned)
{
    // A signed char would be sign-extended into the xor and change the hash.
    const char text[] = "\xc3\xa9";
    std::uint64_t expected = 0xcbf29ce484222325ull;
    // Each step xors in one byte and then multiplies by the prime, wrapping modulo 2^64.
    for (unsigned char byte : {0xc3u, 0xa9u})
        expected = (expected ^ byte) * 0x100000001b3ull;
    EXPECT_EQ(CCharHash::Hash(text), expected);
}

TEST(CCharHash, NullHashesAndComparesAsEmpty)
{
    // Null and the empty text compare equal, so they have to hash alike, or equal keys could land
    // in different buckets.
    EXPECT_EQ(CCharHash::Hash(nullptr), CCharHash::Hash(""));
    EXPECT_TRUE(CCharEquals()(nullptr, ""));
    EXPECT_TRUE(CCharEquals()(nullptr, nullptr));
    EXPECT_FALSE(CCharEquals()(nullptr, "a"));
}

TEST(CCharEquals, ComparesBytesIncludingLetterCase)
{
    const std::string copy = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    // The copy has its own address, so comparing pointers instead of bytes would fail here.
    EXPECT_TRUE(CCharEquals()(copy.c_str(), "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"));
    EXPECT_FALSE(CCharEquals()(copy.c_str(), "{EC7456EE-AA8C-421C-B49E-3E5CA6519665}"));
    EXPECT_FALSE(CCharEquals()("abc", "abcd"));
}

} // namespace
