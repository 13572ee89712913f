/*
 * Escapes text for XML and decodes character references, each in one pass that builds a string and
 * hands out a copy of it. The two are not exact inverses: escaping leaves a hexadecimal reference
 * already in the text alone, and decoding later turns it into its byte. Both loops advance the
 * read pointer themselves, by one character or by a whole reference.
 */
#include "Orvex/CoreUtilities/XmlText.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Call only with a character that IsHexDigit accepts; anything else falls through to the last
// line.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Length of a well-formed "&#x<hex digits>;" at `text`, else 0.
std::size_t HexReferenceLength(const char* text)
{
    if (text[0] != '&' || text[1] != '#' || text[2] != 'x')
        return 0;
    std::size_t i = 3;
    // The terminating NUL is no digit, so the scan stays inside the text; "&#x0A;" stops at i = 5
    // and gives 6.
    while (IsHexDigit(text[i]))
        ++i;
    return (i > 3 && text[i] == ';') ? i + 1 : 0;
}

char* NewText(const std::string& text)
{
    char* const result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

struct NamedEntity
{
    const char* name;
    std::size_t length;
    char character;
};

const NamedEntity kNamedEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

// Decodes a numeric reference at `text` (which starts with "&#"): its length
// and byte, or 0 when it is malformed or stands for a NUL byte.
std::size_t DecodeNumericReference(const char* text, char& byte)
{
    const bool hexadecimal = text[2] == 'x';
    std::size_t i = hexadecimal ? 3 : 2;
    const std::size_t firstDigit = i;
    // Masking at each digit keeps long numbers from overflowing and leaves the value modulo 256:
    // "&#321;" goes 3, 32, 321 & 0xFF = 65, which is 'A'.
    unsigned value = 0;
    for (;; ++i)
    {
        const char c = text[i];
        if (hexadecimal ? IsHexDigit(c) : (c >= '0' && c <= '9'))
            value =
                (value * (hexadecimal ? 16 : 10) + static_cast<unsigned>(hexadecimal ? HexValue(c) : c - '0')) & 0xFF;
        else
            break;
    }
    // The test sees the masked value, so "&#256;" is refused like "&#0;".
    if (i == firstDigit || text[i] != ';' || value == 0)
        return 0;
    byte = static_cast<char>(static_cast<unsigned char>(value));
    return i + 1;
}

} // namespace

char* XmlEscape(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return nullptr;

    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::strlen(text) + 16);
    for (const char* p = text; *p != '\0';)
    {
        // Unsigned, because bytes from 0x80 on could be negative as plain char and would pass the
        // test below.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20)
        {
            out += "&#x";
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
            out += ';';
            ++p;
            continue;
        }
        switch (c)
        {
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&':
        {
            const std::size_t reference = HexReferenceLength(p);
            if (reference > 0)
            {
                out.append(p, reference);
                p += reference;
                // Goes on with the for loop, skipping the ++p at its end, since p is already past
                // the reference.
                continue;
            }
            out += "&amp;";
            break;
        }
        default: out += static_cast<char>(c); break;
        }
        ++p;
    }
    return NewText(out);
}

char* DecodeCharacterEntities(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return nullptr;

    std::string out;
    out.reserve(std::strlen(text));
    for (const char* p = text; *p != '\0';)
    {
        if (*p != '&')
        {
            out += *p++;
            continue;
        }
        std::size_t consumed = 0;
        char byte = '&';
        if (p[1] == '#')
        {
            consumed = DecodeNumericReference(p, byte);
        }
        else
        {
            for (const NamedEntity& entity : kNamedEntities)
            {
                // strncmp stops at the text's NUL, so a name cut off by the end of the text does
                // not match.
                if (std::strncmp(p, entity.name, entity.length) == 0)
                {
                    consumed = entity.length;
                    byte = entity.character;
                    break;
                }
            }
        }
        if (consumed == 0)
        {
            // Not a reference we decode: keep the ampersand and go on after it.
            out += '&';
            ++p;
            continue;
        }
        out += byte;
        // The decoded character is not read again: "&amp;lt;" gives "&lt;", not '<'.
        p += consumed;
    }
    return NewText(out);
}

} // namespace CoreUtilities
} // namespace Orvex
