/*
 * Checks the MD5 routines through their init, update and final sequence, against known digests and
 * against each other. The helpers run that sequence over one buffer and turn the digest into
 * lowercase hex for comparison. Further tests drive the context by hand to reach what a single
 * call cannot: split input, ignored arguments, the carry in the bit count and reuse of a finished
 * context.
 */
#include "Orvex/System/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::System;

std::string toHex(const std::uint8_t* bytes, std::size_t n)
{
    std::string text;
    // Two hex digits and the terminating zero. The zero-padded format keeps both digits for small
    // bytes: 10 becomes "0a", so 16 bytes give 32 characters.
    char pair[3];
    for (std::size_t i = 0; i < n; ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string md5Hex(const void* data, std::int32_t n)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, data, n);
    std::uint8_t digest[MD5_DIGEST_BYTES];
    MD5Final(&context, digest);
    return toHex(digest, sizeof digest);
}

std::string md5Hex(const std::string& text)
{
    return md5Hex(text.data(), static_cast<std::int32_t>(text.size()));
}

// A deterministic message whose bytes all differ from their neighbours, so a
// byte taken from the wrong place changes the digest.
std::vector<std::uint8_t> patternMessage(std::size_t n)
{
    std::vector<std::uint8_t> message(n);
    // The cast keeps the value modulo 256: the bytes run 3, 10, 17 up to 255 at index 36, then 6
    // at index 37. As 7 is odd, no value repeats within 256 bytes, which covers the longest
    // message used here.
    for (std::size_t i = 0; i < n; ++i)
        message[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return message;
}

TEST(MD5, MatchesTheRfc1321TestSuite)
{
    const struct
    {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5Hex(c.message), c.digest) << '"' << c.message << '"';
}

TEST(MD5, PadsCorrectlyAroundTheLengthFieldBoundary)
{
    // 55 bytes leave exactly room for 0x80 and the length; from 56 on the
    // padding spills into a second block.
    const struct
    {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {57, "1c805dd236c35cab25fcb1bc73802c51"},  {63, "a62f6d59e837867693f042f5b8f5a236"},
        {64, "7160b8fb5e9e4023d549c3971fbaeead"},  {65, "70bd662e7aefbda85a0f7244167b7897"},
        {119, "e84905d4214f4d1ca56c2cdcc152b143"}, {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb"},
    };
    // Lengths 119 and 120 repeat the 55 and 56 edge one block later, since 119 = 64 + 55. Lengths
    // 64 and 128 fill their blocks exactly, so the padding takes a whole block of its own.
    for (const auto& c : cases)
    {
        const std::vector<std::uint8_t> message = patternMessage(c.length);
        EXPECT_EQ(md5Hex(message.data(), static_cast<std::int32_t>(message.size())), c.digest) << c.length << " bytes";
    }
}

TEST(MD5, GivesTheSameDigestWhateverTheUpdateSplit)
{
    const std::vector<std::uint8_t> message = patternMessage(200);
    const std::string whole = md5Hex(message.data(), static_cast<std::int32_t>(message.size()));
    // Both ends are included: 0 starts with an empty update, and 200 passes the whole message at
    // once and skips the inner loop.
    for (std::size_t first = 0; first <= message.size(); ++first)
    {
        // One byte at a time, then just under, exactly and just over the 64-byte block, so that
        // partly filled buffers are completed in different ways.
        for (std::size_t second : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}})
        {
            MD5_CTX context;
            MD5Init(&context);
            std::size_t pos = 0;
            MD5Update(&context, message.data(), static_cast<std::int32_t>(first));
            pos = first;
            while (pos < message.size())
            {
                // The last piece is cut to what is left. With first = 10 and second = 64, the
                // pieces are 64, 64 and 62 bytes.
                const std::size_t n = std::min(second, message.size() - pos);
                MD5Update(&context, message.data() + pos, static_cast<std::int32_t>(n));
                pos += n;
            }
            std::uint8_t digest[MD5_DIGEST_BYTES];
            MD5Final(&context, digest);
            ASSERT_EQ(toHex(digest, sizeof digest), whole) << "first " << first << ", then " << second;
        }
    }
}

TEST(MD5, DigestsAMillionBytesInChunks)
{
    // 1000 is not a multiple of 64, so the bytes left over change between calls: 40 after the
    // first, 16 after the second, 56 after the third. A thousand such chunks make the million.
    const std::string chunk(1000, 'a');
    MD5_CTX context;
    MD5Init(&context);
    for (int i = 0; i < 1000; ++i)
        MD5Update(&context, chunk.data(), static_cast<std::int32_t>(chunk.size()));
    std::uint8_t digest[MD5_DIGEST_BYTES];
    MD5Final(&context, digest);
    EXPECT_EQ(toHex(digest, sizeof digest), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5, IgnoresEmptyNegativeAndNullUpdates)
{
    MD5_CTX context;
    MD5Init(&context);
    // None of the next three calls may touch the context, or the digest would differ from that of
    // a plain "abc".
    MD5Update(&context, "abc", 0);
    MD5Update(&context, "abc", -5);
    MD5Update(&context, nullptr, 10);
    MD5Update(&context, "abc", 3);
    MD5Update(nullptr, "abc", 3);
    std::uint8_t digest[MD5_DIGEST_BYTES];
    MD5Final(&context, digest);
    EXPECT_EQ(toHex(digest, sizeof digest), "900150983cd24fb0d6963f7d28e17f72");

    // Nothing to compare here: these calls pass when they return without touching the null
    // pointers.
    MD5Init(nullptr);
    MD5Final(nullptr, digest);
    MD5Final(&context, nullptr);
}

TEST(MD5, CarriesTheBitCountIntoTheHighWord)
{
    MD5_CTX context;
    MD5Init(&context);
    // The count is kept in bits, low word first. One more byte adds 8, and 0xFFFFFFF8 + 8 is 2^32,
    // so the low word wraps to 0 and the high word becomes 1.
    context.count[0] = 0xFFFFFFF8U;
    context.count[1] = 0;
    MD5Update(&context, "x", 1);
    EXPECT_EQ(context.count[0], 0U);
    EXPECT_EQ(context.count[1], 1U);
}

TEST(MD5, StartsFromTheRfc1321ChainingWords)
{
    MD5_CTX context;
    // Set to a non-zero value so that the zero expected below must come from MD5Init, not from
    // memory that happened to be clear.
    context.count[0] = 123;
    MD5Init(&context);
    EXPECT_EQ(context.count[0], 0U);
    EXPECT_EQ(context.count[1], 0U);
    EXPECT_EQ(context.state[0], 0x67452301U);
    EXPECT_EQ(context.state[1], 0xefcdab89U);
    EXPECT_EQ(context.state[2], 0x98badcfeU);
    EXPECT_EQ(context.state[3], 0x10325476U);
}

TEST(MD5, ReinitialisedContextDigestsAFreshMessage)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, "something else first", 20);
    std::uint8_t digest[MD5_DIGEST_BYTES];
    MD5Final(&context, digest);
    // The finished context still carries the first message; starting it again must clear the count
    // and chaining words for the digest to match "abc" alone.
    MD5Init(&context);
    MD5Update(&context, "abc", 3);
    MD5Final(&context, digest);
    EXPECT_EQ(toHex(digest, sizeof digest), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
