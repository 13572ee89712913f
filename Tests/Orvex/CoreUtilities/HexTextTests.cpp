/*
 * Checks that HexEncode turns bytes into upper-case digit pairs and returns the number of
 * characters written, in a form without a buffer size and in one bounded by it. Neither form adds
 * a terminator, which callers must supply.
 */
#include "Orvex/CoreUtilities/HexText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using Orvex::CoreUtilities::HexEncode;

TEST(HexTextTest, WritesTwoUpperCaseDigitsPerByteWithoutTerminator)
{
    const unsigned char bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xA5, 0xFF};
    char buffer[16];
    // The '#' filler shows that nothing after the twelve digits is touched.
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(HexEncode(buffer, bytes, sizeof(bytes)), 12u);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "00017F80A5FF####");
}

TEST(HexTextTest, DigestGivesThirtyTwoDigits)
{
    unsigned char digest[16];
    // Multiples of 17 run from 0x00 to 0xFF with two equal digits each.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(i * 17);
    // The zeroed 33rd character is the terminator that EXPECT_STREQ needs.
    char key[33] = {};
    EXPECT_EQ(HexEncode(key, digest, sizeof(digest)), 32u);
    EXPECT_STREQ(key, "00112233445566778899AABBCCDDEEFF");
}

TEST(HexTextTest, BoundedFormWritesOnlyWholeBytesThatFit)
{
    const unsigned char bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    // Five characters hold two whole bytes; the fifth stays unused.
    EXPECT_EQ(HexEncode(buffer, 5, bytes, sizeof(bytes)), 4u);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "DEAD####");
    EXPECT_EQ(HexEncode(buffer, 8, bytes, sizeof(bytes)), 8u);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "DEADBEEF");
    EXPECT_EQ(HexEncode(buffer, 1, bytes, sizeof(bytes)), 0u);
}

TEST(HexTextTest, NullArgumentsWriteNothing)
{
    const unsigned char bytes[] = {1};
    char buffer[2] = {'#', '#'};
    EXPECT_EQ(HexEncode(nullptr, bytes, 1), 0u);
    EXPECT_EQ(HexEncode(buffer, nullptr, 1), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(HexEncode(buffer, bytes, 0), 0u);
}

} // namespace
