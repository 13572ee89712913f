/*
 * Implements the 16-byte interface identifiers of VST3, with their comparison and hexadecimal text
 * form, and the copying of text into fixed-size fields. Identifiers are handled as plain bytes in
 * stored order, so toString and fromString reverse each other. The CopyToField overloads share one
 * contract: count includes the terminator, text that is too long is cut, and a null text gives an
 * empty field. The overload from char8 to char16 decodes UTF-8 on the way through DecodeUtf8.
 */
#include "Platform/PluginFormats/Vst3Base.h"

#include <cstring>

namespace Steinberg
{

namespace
{

int HexDigitValue(char8 digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// Decodes one UTF-8 sequence at text; malformed input gives U+FFFD and
// advances by one byte, so decoding always moves on.
char32_t DecodeUtf8(const unsigned char*& text)
{
    const unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    int trailing = 0;
    char32_t code = 0;
    // The smallest code that needs this sequence length, used below to reject overlong forms.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        trailing = 1;
        code = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        trailing = 2;
        code = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        trailing = 3;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0xFFFD;
    const unsigned char* next = text;
    for (int i = 0; i < trailing; ++i, ++next)
    {
        // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // string stops here without reading past it.
        if ((*next & 0xC0) != 0x80)
            return 0xFFFD;
        // Each trailing byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
        code = (code << 6) | (*next & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for zero, codes beyond Unicode's range, and
    // surrogates.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    text = next;
    return code;
}

} // namespace

FUID FUID::fromTUID(const TUID uid)
{
    FUID result;
    if (uid != nullptr)
        std::memcpy(result.data, uid, sizeof(TUID));
    return result;
}

bool FUID::isValid() const
{
    for (char byte : data)
        if (byte != 0)
            return true;
    return false;
}

bool FUID::operator==(const FUID& other) const
{
    return std::memcmp(data, other.data, sizeof(TUID)) == 0;
}

// Bytes are compared as unsigned values from the first on, which gives a strict order consistent
// with operator==.
bool FUID::operator<(const FUID& other) const
{
    return std::memcmp(data, other.data, sizeof(TUID)) < 0;
}

bool FUID::equals(const TUID uid) const
{
    return uid != nullptr && std::memcmp(data, uid, sizeof(TUID)) == 0;
}

void FUID::toTUID(TUID result) const
{
    std::memcpy(result, data, sizeof(TUID));
}

// Reads four bytes with the first as the most significant: 01 02 03 04 gives 0x01020304. The cast
// to unsigned char keeps bytes from 0x80 up from sign-extending over the others. The offset must
// leave four bytes to read, so 12 is the largest.
uint32 FUID::Word(int offset) const
{
    uint32 word = 0;
    for (int i = 0; i < 4; ++i)
        word = (word << 8) | static_cast<unsigned char>(data[offset + i]);
    return word;
}

bool FUID::fromString(const char8* text)
{
    if (text == nullptr)
        return false;
    // Parsed into a local buffer, so a failure halfway leaves the identifier unchanged.
    TUID parsed;
    for (std::size_t i = 0; i < sizeof(TUID); ++i)
    {
        // The high digit is checked before the low one is read; a terminator is no hex digit, so
        // short text ends the parse without reading beyond it.
        const int high = HexDigitValue(text[2 * i]);
        if (high < 0)
            return false;
        const int low = HexDigitValue(text[2 * i + 1]);
        if (low < 0)
            return false;
        parsed[i] = static_cast<char>(high * 16 + low);
    }
    // Exactly 32 digits are accepted; anything after them, even a space, fails.
    if (text[2 * sizeof(TUID)] != '\0')
        return false;
    std::memcpy(data, parsed, sizeof(TUID));
    return true;
}

// The buffer needs 33 characters: 32 uppercase digits and the terminator.
void FUID::toString(char8* text) const
{
    static const char8 digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < sizeof(TUID); ++i)
    {
        const auto byte = static_cast<unsigned char>(data[i]);
        text[2 * i] = digits[byte >> 4];
        text[2 * i + 1] = digits[byte & 0x0F];
    }
    text[2 * sizeof(TUID)] = '\0';
}

void CopyToField(char8* field, std::size_t count, const char8* text)
{
    if (field == nullptr || count == 0)
        return;
    std::size_t length = 0;
    if (text != nullptr)
        while (length + 1 < count && text[length] != '\0')
            ++length;
    if (length > 0)
        std::memcpy(field, text, length);
    field[length] = '\0';
}

void CopyToField(char16* field, std::size_t count, const char16* text)
{
    if (field == nullptr || count == 0)
        return;
    std::size_t length = 0;
    if (text != nullptr)
        while (length + 1 < count && text[length] != 0)
        {
            field[length] = text[length];
            ++length;
        }
    // A high surrogate cut from its partner would leave a broken character.
    if (length > 0 && field[length - 1] >= 0xD800 && field[length - 1] <= 0xDBFF && text[length] != 0)
        --length;
    field[length] = 0;
}

void CopyToField(char16* field, std::size_t count, const char8* text)
{
    if (field == nullptr || count == 0)
        return;
    std::size_t length = 0;
    if (text != nullptr)
    {
        const auto* next = reinterpret_cast<const unsigned char*>(text);
        while (*next != 0)
        {
            const char32_t code = DecodeUtf8(next);
            if (code < 0x10000)
            {
                if (length + 1 >= count)
                    break;
                field[length++] = static_cast<char16>(code);
            }
            else
            {
                // Room is needed for both surrogates and the terminator, so a pair is written
                // whole or not at all.
                if (length + 2 >= count)
                    break;
                // U+1F600 gives offset 0xF600, stored as D83D and DE00.
                const char32_t offset = code - 0x10000;
                field[length++] = static_cast<char16>(0xD800 + (offset >> 10));
                field[length++] = static_cast<char16>(0xDC00 + (offset & 0x3FF));
            }
        }
    }
    field[length] = 0;
}

} // namespace Steinberg
