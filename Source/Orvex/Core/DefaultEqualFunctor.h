#pragma once

#include <cmath>
#include <cstring>
#include <type_traits>

namespace Orvex::Core
{

// Floating-point equality for change detection: ordinary equality, except that
// a NaN equals only a NaN. So writing a number over a NaN, or a NaN over a
// number, is a change, and writing a NaN over a NaN is not.
template <typename F>
inline bool FloatEquals(F a, F b)
{
    static_assert(std::is_floating_point_v<F>, "FloatEquals compares floating-point values");
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

// The equality policy of TValue by default: the type's equality operator.
template <typename T>
struct DefaultEqualFunctor
{
    bool operator()(const T& a, const T& b) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return FloatEquals(a, b);
        else
            return a == b;
    }
};

// Texts compare by content; a null text equals only a null text.
template <>
struct DefaultEqualFunctor<const char*>
{
    bool operator()(const char* a, const char* b) const
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return std::strcmp(a, b) == 0;
    }
};

// Values held by reference (functions, property values) compare by identity:
// equal when the candidate is the stored object. TValue passes the stored
// object as a pointer, null while nothing is stored.
template <typename U>
struct DefaultEqualFunctor<const U&>
{
    bool operator()(const U* stored, const U* candidate) const { return stored == candidate; }
};

} // namespace Orvex::Core
