#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Orvex::DataModel::ValueConversion
{

// A getter's result as the number of a parameter: bool gives 0 or 1,
// integers and enumerations their number, floats are widened.
template <typename GetT>
double ToNumber(GetT value)
{
    if constexpr (std::is_same_v<GetT, bool>)
        return value ? 1.0 : 0.0;
    else if constexpr (std::is_enum_v<GetT>)
        return static_cast<double>(static_cast<std::underlying_type_t<GetT>>(value));
    else
        return static_cast<double>(value);
}

// A parameter's number as a setter's argument; false when nothing is to be
// written. bool: any number but 0 is true, a NaN is false. Integers (and
// enumerations, through their underlying type): a NaN writes nothing, others
// are truncated toward zero and saturate to the type's range (infinities
// included). float: the nearest float, saturated.
template <typename SetT>
bool FromNumber(double number, SetT& out)
{
    if constexpr (std::is_same_v<SetT, bool>)
    {
        out = !std::isnan(number) && number != 0.0;
        return true;
    }
    else if constexpr (std::is_floating_point_v<SetT>)
    {
        if (std::isfinite(number))
        {
            constexpr double highest = static_cast<double>(std::numeric_limits<SetT>::max());
            number = number > highest ? highest : (number < -highest ? -highest : number);
        }
        out = static_cast<SetT>(number);
        return true;
    }
    else if constexpr (std::is_enum_v<SetT>)
    {
        // Written as its underlying integer; the owner decides what an
        // unnamed value means.
        std::underlying_type_t<SetT> integer{};
        if (!FromNumber(number, integer))
            return false;
        out = static_cast<SetT>(integer);
        return true;
    }
    else
    {
        static_assert(std::is_integral_v<SetT>, "setters take bool, an integer, an enumeration or a float");
        if (std::isnan(number))
            return false;
        // The type's maximum plus one, a power of two and exact in a double
        // (the maximum of a 64-bit type already rounds up to it).
        const double limit = static_cast<double>(std::numeric_limits<SetT>::max()) + 1.0;
        const double truncated = std::trunc(number);
        if (truncated >= limit)
            out = std::numeric_limits<SetT>::max();
        else if (truncated < static_cast<double>(std::numeric_limits<SetT>::min()))
            out = std::numeric_limits<SetT>::min();
        else
            out = static_cast<SetT>(truncated);
        return true;
    }
}

} // namespace Orvex::DataModel::ValueConversion
