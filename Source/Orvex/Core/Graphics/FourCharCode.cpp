/*
 * Prints the number, copies the tail of its text over a block of '0' characters and shifts the
 * four bytes into one integer.
 */
#include "Orvex/Core/Graphics/FourCharCode.h"

#include <cstdio>
#include <cstring>

namespace Orvex::Graphics
{

std::uint32_t NumberToFourCharCode(std::int64_t n)
{
    char digits[32];
    const int length = std::snprintf(digits, sizeof(digits), "%lld", static_cast<long long>(n));
    char packed[4] = {'0', '0', '0', '0'};
    const int taken = length < 4 ? length : 4;
    // Right-aligned: for 21, two characters land at packed[2], keeping the leading zeros.
    std::memcpy(packed + (4 - taken), digits + (length - taken), static_cast<std::size_t>(taken));
    std::uint32_t code = 0;
    for (const char c : packed)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

} // namespace Orvex::Graphics
