/*
 * Turns byte blocks into Base64 text and back. Both encoders run the same Encode with a different
 * alphabet and padding choice. The decoding functions run Validate first, which checks the whole
 * text and computes the exact output size; DecodeValidated then writes without any check of its
 * own, so it must only get text that has passed. Decoding knows the standard alphabet alone, so
 * texts from Base64EncodeName are not its input.
 */
#include "Orvex/CoreUtilities/Base64.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

const char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPadding = -2;

struct DecodeTable
{
    // One entry per possible byte. Lookups cast to unsigned char first, because a plain char above
    // 127 may be negative and would index before the array.
    std::int8_t values[256];

    DecodeTable()
    {
        for (std::int8_t& value : values)
            value = kInvalid;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kStandardAlphabet[i])] = static_cast<std::int8_t>(i);
        values[static_cast<unsigned char>('=')] = kPadding;
    }
};

// Built on the first call; the language makes that initialisation thread-safe, and later calls
// only read the table.
const DecodeTable& Table()
{
    static const DecodeTable table;
    return table;
}

char* Encode(const void* bytes, std::size_t size, const char* alphabet, bool pad)
{
    if (bytes == nullptr && size > 0)
        return nullptr;
    // Rounds up without computing size + 2, which could wrap: 4 bytes give 1 + 1 = 2 groups, so 8
    // characters. The next test keeps groups * 4 + 1 within size_t.
    const std::size_t groups = size / 3 + (size % 3 != 0 ? 1 : 0);
    if (groups > (std::numeric_limits<std::size_t>::max() - 1) / 4)
        return nullptr;

    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    char* const text = new char[groups * 4 + 1];
    char* out = text;
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const std::uint32_t block =
            (static_cast<std::uint32_t>(in[i]) << 16) | (static_cast<std::uint32_t>(in[i + 1]) << 8) | in[i + 2];
        *out++ = alphabet[(block >> 18) & 0x3F];
        *out++ = alphabet[(block >> 12) & 0x3F];
        *out++ = alphabet[(block >> 6) & 0x3F];
        *out++ = alphabet[block & 0x3F];
    }
    const std::size_t rest = size - i;
    if (rest > 0)
    {
        // The one or two left-over bytes fill the block from the top and the missing bits stay
        // zero. The single byte 0x4D gives block 0x4D0000, whose top two 6-bit groups are 19 and
        // 16, so "TQ==" with padding and "TQ" without.
        std::uint32_t block = static_cast<std::uint32_t>(in[i]) << 16;
        if (rest == 2)
            block |= static_cast<std::uint32_t>(in[i + 1]) << 8;
        *out++ = alphabet[(block >> 18) & 0x3F];
        *out++ = alphabet[(block >> 12) & 0x3F];
        if (rest == 2)
            *out++ = alphabet[(block >> 6) & 0x3F];
        else if (pad)
            *out++ = '=';
        if (pad)
            *out++ = '=';
    }
    *out = '\0';
    return text;
}

// Checks the whole text and gives its decoded size; false for anything that
// is not a canonical padded Base64 text.
bool Validate(const char* text, std::size_t& length, std::size_t& decodedSize)
{
    length = 0;
    decodedSize = 0;
    if (text == nullptr)
        return false;
    length = std::strlen(text);
    if (length % 4 != 0)
        return false;

    const DecodeTable& table = Table();
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::int8_t value = table.values[static_cast<unsigned char>(text[i])];
        if (value == kInvalid)
            return false;
        if (value == kPadding)
        {
            // Padding only closes the last group: "xx==" or "xxx=".
            const std::size_t inGroup = i % 4;
            // True when the group holding this character ends the text: with length 8, position 6
            // gives 6 + 4 - 2 = 8, while position 2 gives 4 and is refused.
            const bool lastGroup = i + 4 - inGroup == length;
            if (!lastGroup || inGroup < 2 || (inGroup == 2 && text[i + 1] != '='))
                return false;
        }
    }

    // Each group counts as 3 bytes, less one for each '=' at the end: "TQ==" gives 3 - 2 = 1. A
    // valid text that is not empty has at least 4 characters, so looking back two is in range.
    decodedSize = length / 4 * 3;
    if (length > 0)
    {
        if (text[length - 1] == '=')
            --decodedSize;
        if (text[length - 2] == '=')
            --decodedSize;
    }
    return true;
}

void DecodeValidated(const char* text, std::size_t length, unsigned char* out)
{
    const DecodeTable& table = Table();
    for (std::size_t i = 0; i < length; i += 4)
    {
        std::uint32_t block = 0;
        int significant = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const std::int8_t value = table.values[static_cast<unsigned char>(text[i + k])];
            // Shifts for padding too, so the bytes sit at the same bit positions in a short group.
            // "TQ==" builds 0x4D0000 with two significant characters, and only the top byte 0x4D
            // is written; writing more would overrun the buffer sized by Validate.
            block <<= 6;
            if (value >= 0)
            {
                block |= static_cast<std::uint32_t>(value);
                ++significant;
            }
        }
        *out++ = static_cast<unsigned char>(block >> 16);
        if (significant > 2)
            *out++ = static_cast<unsigned char>(block >> 8);
        if (significant > 3)
            *out++ = static_cast<unsigned char>(block);
    }
}

} // namespace

char* Base64Encode(const void* bytes, std::size_t size)
{
    return Encode(bytes, size, kStandardAlphabet, true);
}

char* Base64EncodeName(const void* bytes, std::size_t size)
{
    return Encode(bytes, size, kNameAlphabet, false);
}

unsigned char* Base64Decode(const char* text, std::size_t& size)
{
    size = 0;
    std::size_t length = 0;
    std::size_t decodedSize = 0;
    if (!Validate(text, length, decodedSize))
        return nullptr;
    // At least one byte so that an empty result is still a real array.
    unsigned char* const bytes = new unsigned char[decodedSize > 0 ? decodedSize : 1];
    DecodeValidated(text, length, bytes);
    size = decodedSize;
    return bytes;
}

unsigned char* Base64Decode(const char* text, int& size)
{
    size = 0;
    std::size_t decodedSize = 0;
    std::size_t length = 0;
    if (!Validate(text, length, decodedSize) || decodedSize > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    unsigned char* const bytes = new unsigned char[decodedSize > 0 ? decodedSize : 1];
    DecodeValidated(text, length, bytes);
    size = static_cast<int>(decodedSize);
    return bytes;
}

std::size_t Base64Decode(unsigned char* buffer, std::size_t capacity, const char* text)
{
    std::size_t length = 0;
    std::size_t decodedSize = 0;
    // Every refusal comes before the first write, so the buffer is untouched on failure. A null
    // buffer is accepted only when nothing is to be written. A valid "" also returns 0;
    // Base64DecodedSize tells the two apart.
    if (!Validate(text, length, decodedSize) || decodedSize > capacity || (buffer == nullptr && decodedSize > 0))
        return 0;
    DecodeValidated(text, length, buffer);
    return decodedSize;
}

bool Base64DecodedSize(const char* text, std::size_t& size)
{
    std::size_t length = 0;
    return Validate(text, length, size);
}

} // namespace CoreUtilities
} // namespace Orvex
