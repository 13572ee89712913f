#include "Orvex/CoreUtilities/CStringUtilities.h"

#include "Orvex/Core/ClassicLocale.h"

#include <climits>
#include <cstddef>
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
