/*
 * Turns bytes into hexadecimal digits through a lookup table; the bounded form shortens the byte
 * count and leaves the work to the other.
 */
#include "Orvex/CoreUtilities/HexText.h"

#include <algorithm>

namespace Orvex
{
namespace CoreUtilities
{

std::size_t HexEncode(char* buffer, const void* bytes, std::size_t size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (buffer == nullptr || bytes == nullptr)
        return 0;
    // Unsigned bytes keep both table indices within 0 to 15.
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
    {
        buffer[2 * i] = kDigits[in[i] >> 4];
        buffer[2 * i + 1] = kDigits[in[i] & 0x0F];
    }
    return 2 * size;
}

std::size_t HexEncode(char* buffer, std::size_t capacity, const void* bytes, std::size_t size)
{
    // Rounds down: a capacity of 5 takes two bytes, four characters.
    return HexEncode(buffer, bytes, std::min(size, capacity / 2));
}

} // namespace CoreUtilities
} // namespace Orvex
