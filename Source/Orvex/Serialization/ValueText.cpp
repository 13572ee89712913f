#include "Orvex/Serialization/ValueText.h"

#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/CoreUtilities/Base64.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Orvex::Serialization::ValueText
{

namespace
{

// Wide enough for "%.20g" of any double ("-1.2345678901234567890e-308").
constexpr int kNumberCapacity = 64;

template <typename T>
Core::CCharString FormatNumber(T value, int precision)
{
    char digits[kNumberCapacity];
    std::to_chars_result end{};
    if constexpr (std::is_floating_point_v<T>)
        end = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, precision);
    else
        end = std::to_chars(digits, digits + sizeof(digits), value);
    Core::CCharString text;
    if (end.ec == std::errc())
        text.Append(digits, static_cast<std::int32_t>(end.ptr - digits));
    else
        text = "";
    return text;
}

// strtol's reading (white space, sign, decimal digits) in the "C" locale;
// false when no digit was read or the number is out of range.
bool ParseLong(const char* text, long& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = Core::ClassicLocale::StringToLong(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

bool ParseFinite(const char* text, double& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = Core::ClassicLocale::StringToDouble(text, &end);
    if (end == text)
        return false;
    // Underflow gives a usable denormal or zero; only overflow is refused.
    if (errno == ERANGE && std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

// Base64 into a new array; data and size stay untouched on failure. The
// decoder's overload for TSize sets the size limit (INT_MAX for int).
template <typename TSize>
bool DecodeBytes(const char* text, unsigned char*& data, TSize& size)
{
    TSize decodedSize = 0;
    unsigned char* decoded = CoreUtilities::Base64Decode(text, decodedSize);
    if (decoded == nullptr)
        return false;
    data = decoded;
    size = decodedSize;
    return true;
}

} // namespace

Core::CCharString FormatInt(std::int32_t value)
{
    return FormatNumber(value, 0);
}

Core::CCharString FormatInt64(std::int64_t value)
{
    return FormatNumber(value, 0);
}

Core::CCharString FormatFloat(float value)
{
    return FormatNumber(value, 11);
}

Core::CCharString FormatDouble(double value)
{
    return FormatNumber(value, 20);
}

Core::CCharString FormatBool(bool value)
{
    return Core::CCharString(value ? "1" : "0");
}

Core::CCharString FormatBytes(const void* bytes, std::size_t size)
{
    char* text = CoreUtilities::Base64Encode(bytes, size);
    if (text == nullptr)
        return Core::CCharString("");
    return Core::CCharString(text, true);
}

bool ParseInt(const char* text, std::int32_t& value)
{
    long parsed = 0;
    if (!ParseLong(text, parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseInt64(const char* text, std::int64_t& value)
{
    static_assert(sizeof(long) == sizeof(std::int64_t), "long holds 64 bits on this target");
    long parsed = 0;
    if (!ParseLong(text, parsed))
        return false;
    value = static_cast<std::int64_t>(parsed);
    return true;
}

bool ParseFloat(const char* text, float& value)
{
    double parsed = 0.0;
    if (!ParseFinite(text, parsed))
        return false;
    if (std::isfinite(parsed))
    {
        // Texts just above FLT_MAX (its own 11-digit text among them) still
        // round to it; from half an ulp above on they would round to infinity.
        const double floatMax = static_cast<double>(std::numeric_limits<float>::max());
        const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        if (std::fabs(parsed) >= overflow)
            return false;
        if (std::fabs(parsed) > floatMax)
            parsed = std::copysign(floatMax, parsed);
    }
    value = static_cast<float>(parsed);
    return true;
}

bool ParseDouble(const char* text, double& value)
{
    return ParseFinite(text, value);
}

bool ParseBool(const char* text, bool& value)
{
    long parsed = 0;
    if (!ParseLong(text, parsed) || (parsed != 0 && parsed != 1))
        return false;
    value = parsed != 0;
    return true;
}

bool ParseBytes(const char* text, unsigned char*& data, std::size_t& size)
{
    return DecodeBytes(text, data, size);
}

bool ParseBytes(const char* text, unsigned char*& data, int& size)
{
    return DecodeBytes(text, data, size);
}

bool ParseBytes(const char* text, void* buffer, std::size_t& size)
{
    std::size_t count = 0;
    if (!CoreUtilities::Base64DecodedSize(text, count))
        return false;
    if (buffer == nullptr || size < count)
    {
        size = count;
        return buffer == nullptr;
    }
    if (count > 0 && CoreUtilities::Base64Decode(static_cast<unsigned char*>(buffer), count, text) != count)
        return false;
    size = count;
    return true;
}

} // namespace Orvex::Serialization::ValueText
