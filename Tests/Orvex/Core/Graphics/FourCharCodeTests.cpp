/*
 * Checks that a number becomes a four-character code made of its last four characters, padded with
 * zeros.
 */
#include "Orvex/Core/Graphics/FourCharCode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// Packs the first character into the highest byte, so "0021" gives 0x30303231. The casts to
// unsigned char prevent sign extension.
constexpr std::uint32_t CodeOf(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

struct FourCharCase
{
    std::int64_t number;
    std::uint32_t code;
};

TEST(NumberToFourCharCodeTest, KeepsTheLastFourDigitsPaddedWithZeros)
{
    // The minus sign takes a place: -7 gives "00-7", but -12345 loses it.
    const FourCharCase cases[] = {
        {0, CodeOf("0000")},     {21, CodeOf("0021")},   {1021, CodeOf("1021")},
        {12345, CodeOf("2345")}, {-7, CodeOf("00-7")},   {9999, CodeOf("9999")},
        {10000, CodeOf("0000")}, {-12345, CodeOf("2345")},
    };
    for (const FourCharCase& c : cases)
        EXPECT_EQ(Orvex::Graphics::NumberToFourCharCode(c.number), c.code) << c.number;
}

} // namespace
