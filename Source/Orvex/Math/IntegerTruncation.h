#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Conversions of doubles to integers that are defined for every double: a
// plain cast of NaN, an infinity or a value outside the target's range is
// undefined behaviour.
namespace Orvex::Math::IntegerTruncation
{

// x truncated toward zero; NaN gives 0, values beyond the range give its
// nearest end.
template <typename TInteger>
inline TInteger TruncateSaturated(double x)
{
    if (std::isnan(x))
        return 0;
    const double truncated = std::trunc(x);
    // Both ends as doubles are exact powers of two: the lowest value and the
    // first value above the largest one.
    constexpr double lowest = static_cast<double>(std::numeric_limits<TInteger>::lowest());
    constexpr double beyondMax = -lowest;
    if (truncated <= lowest)
        return std::numeric_limits<TInteger>::lowest();
    if (truncated >= beyondMax)
        return std::numeric_limits<TInteger>::max();
    return static_cast<TInteger>(truncated);
}

// x truncated toward zero when the result fits in a 32-bit signed integer;
// otherwise (NaN included) false with `result` untouched.
inline bool TruncateToInt32(double x, std::int32_t& result)
{
    const double truncated = std::trunc(x);
    if (!(truncated >= -2147483648.0 && truncated < 2147483648.0))
        return false;
    result = static_cast<std::int32_t>(truncated);
    return true;
}

} // namespace Orvex::Math::IntegerTruncation
