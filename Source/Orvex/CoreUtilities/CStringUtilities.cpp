#include "Orvex/CoreUtilities/CStringUtilities.h"

#include "Orvex/Core/ClassicLocale.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::int32_t UsedCharacters(const char* text, const char* end)
{
    const std::ptrdiff_t used = end - text;
    return used > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(used);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A plain decimal ("0.5", "-12", "440"), which documents are full of, read
// without the C library's general conversion: at most 15 digits make an exact
// integer and at most 15 decimals an exact power of ten, so one division
// rounds as the library does and gives the same double. Anything else (an
// exponent, a hexadecimal or special form, a sign or space in front, more
// digits) is left to the library; the count of characters used, or 0.
std::int32_t ParsePlainDecimal(const char* text, double* value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; IsDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (*p == '.')
    {
        for (++p; IsDigit(*p); ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (digits == 0 || digits > 15 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
        return 0;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    *value = negative ? -magnitude : magnitude;
    return UsedCharacters(text, p);
}

} // namespace

char* CopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

void SetString(char** owned, const char* text)
{
    if (owned == nullptr || *owned == text)
        return;
    // Copied before the old text is freed: `text` may point into it.
    char* copy = CopyString(text);
    delete[] * owned;
    *owned = copy;
}

void CapitalizeFirst(char* text)
{
    if (text != nullptr)
        text[0] = UpperAscii(text[0]);
}

void ToUpperInPlace(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
        *text = UpperAscii(*text);
}

void MakeFileNameToken(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        const char c = LowerAscii(*text);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        *text = kept ? c : '-';
    }
}

std::int32_t ParseDouble(const char* text, double* value)
{
    if (text == nullptr || value == nullptr)
        return 0;
    if (const std::int32_t used = ParsePlainDecimal(text, value))
        return used;
    char* end = nullptr;
    *value = Core::ClassicLocale::StringToDouble(text, &end);
    return UsedCharacters(text, end);
}

std::int32_t ParseInt(const char* text, int* value, int base)
{
    if (text == nullptr || value == nullptr || base < 0 || base == 1 || base > 36)
        return 0;
    char* end = nullptr;
    const long parsed = Core::ClassicLocale::StringToLong(text, &end, base);
    *value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
    return UsedCharacters(text, end);
}

} // namespace CoreUtilities
} // namespace Orvex
