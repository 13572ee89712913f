/*
 * Snaps parameter values to what their type allows, prints them and reads them back, with a
 * numeric type code choosing the rule. The two type tests differ only in type 1, which is printed
 * without decimals but is not boolean. Both number parsers store a result only after something was
 * read, so ParseValue can try a number first and then fall back to words.
 */
#include "Orvex/CoreUtilities/ValueFormat.h"

#include "Orvex/Core/ClassicLocale.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

bool IsBooleanType(std::int32_t type)
{
    return type == 0 || type == 3;
}

bool IsIntegerFormatted(std::int32_t type)
{
    return type == 0 || type == 1 || type == 3;
}

bool ParseLong(const char* text, double* value)
{
    char* end = nullptr;
    const long parsed = Core::ClassicLocale::StringToLong(text, &end, 10);
    if (end == text)
        return false;
    *value = static_cast<double>(parsed);
    return true;
}

bool ParseFormatDouble(const char* text, double* value)
{
    char* end = nullptr;
    const double parsed = Core::ClassicLocale::StringToDouble(text, &end);
    if (end == text)
        return false;
    *value = parsed;
    return true;
}

} // namespace

double RoundToValueType(double value, double min, double max, std::int32_t type)
{
    // With min 2 and max 10, the value 6 gives 4 > 4, which is false, so 2; 6.5 gives 4.5 > 4, so
    // 10.
    if (IsBooleanType(type))
        return value - min > (max - min) * 0.5 ? max : min;
    if (type == 1)
        return std::round(value);
    return value;
}

char* FormatValue(double value, std::int32_t type)
{
    // std::to_chars writes as printf does in the "C" locale and is bounded by
    // the buffer; the largest double in fixed notation takes 309 digits, a
    // sign, a point and two decimals.
    char buffer[400];
    const int precision = IsIntegerFormatted(type) ? 0 : 2;
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    // to_chars writes no terminator, so the length comes from its end pointer; on an error it is 0
    // and the result is an empty text.
    const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
    char* const text = new char[length + 1];
    std::memcpy(text, buffer, length);
    text[length] = '\0';
    return text;
}

bool ParseValue(const char* text, double* value, std::int32_t type)
{
    if (text == nullptr || value == nullptr)
        return false;
    if (type == 1)
        return ParseLong(text, value);
    if (!IsBooleanType(type))
        return ParseFormatDouble(text, value);

    // The number is stored as read, not snapped: "5" gives 5, not 1.
    if (ParseLong(text, value))
        return true;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
    {
        *value = 1.0;
        return true;
    }
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "no") == 0)
    {
        *value = 0.0;
        return true;
    }
    return false;
}

} // namespace CoreUtilities
} // namespace Orvex
