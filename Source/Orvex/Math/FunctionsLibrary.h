#pragma once

#include "Orvex/Math/IntegerTruncation.h"

#include <cmath>
#include <cstdint>

// The elementary functions behind the library's function objects
// (TFunction, TBinaryFunction). They keep no state and report no errors:
// arguments outside a function's domain give the math library's NaN or
// infinities. Safe to call from any thread, the audio thread included: no
// allocation, no lock. Defined here so that a function object's Evaluate can
// inline them.
namespace Orvex::Math::FunctionsLibrary
{

// ---- Functions of one variable ----

inline double Abs(double x)
{
    return std::fabs(x);
}
inline double Ceil(double x)
{
    return std::ceil(x);
}
inline double Cos(double x)
{
    return std::cos(x);
}
inline double Cosh(double x)
{
    return std::cosh(x);
}
inline double Exp(double x)
{
    return std::exp(x);
}
inline double Floor(double x)
{
    return std::floor(x);
}
inline double FromdB(double x)
{
    return std::pow(10.0, x * 0.05);
}
inline double Identity(double x)
{
    return x;
}
inline double Log(double x)
{
    return std::log(x);
}
inline double Negate(double x)
{
    return -x;
}

// 2 to the power x, minus 1, and its bases-11, -101 and -1001 relatives: each
// maps 0..1 onto itself, bending more as the index grows.
inline double NormExp(double x)
{
    return std::exp(x * 0.6931471805599453) - 1.0;
}
inline double NormExp1(double x)
{
    return (std::exp(std::log(11.0) * x) - 1.0) * 0.1;
}
inline double NormExp2(double x)
{
    return (std::exp(std::log(101.0) * x) - 1.0) * 0.01;
}
inline double NormExp3(double x)
{
    return (std::exp(std::log(1001.0) * x) - 1.0) * 0.001;
}

// The inverses of the NormExp functions on 0..1.
inline double NormLog(double x)
{
    return std::log(x + 1.0) * 1.4426950408889634;
}
inline double NormLog1(double x)
{
    return std::log(x * 10.0 + 1.0) / std::log(11.0);
}
inline double NormLog2(double x)
{
    return std::log(x * 100.0 + 1.0) / std::log(101.0);
}
inline double NormLog3(double x)
{
    return std::log(x * 1000.0 + 1.0) / std::log(1001.0);
}

// S-shaped around (0.5, 0.5), each the inverse of the other on 0..1.
inline double NormSymSquare(double x)
{
    const double d = x - 0.5;
    const double s = d >= 0.0 ? 1.0 : -1.0;
    return 0.5 + 2.0 * s * d * d;
}

inline double NormSymSquareRoot(double x)
{
    const double d = x - 0.5;
    const double s = d >= 0.0 ? 1.0 : -1.0;
    return 0.5 + s * std::sqrt(s * d * 0.5);
}

inline double Not(double x)
{
    return x == 0.0 ? 1.0 : 0.0;
}

// Halves away from zero, through a 32-bit integer: a result that does not fit
// in 32 bits, an infinity and NaN give -2147483648, the value that saved
// formulas have always produced for them.
inline double Round(double x)
{
    std::int32_t rounded = 0;
    if (!IntegerTruncation::TruncateToInt32(x > 0.0 ? x + 0.5 : x - 0.5, rounded))
        return -2147483648.0;
    return static_cast<double>(rounded);
}

// Odd functions, each the inverse of the other everywhere.
inline double SignedSquare(double x)
{
    const double s = x >= 0.0 ? 1.0 : -1.0;
    return s * x * x;
}

inline double SignedSquareRoot(double x)
{
    const double s = x >= 0.0 ? 1.0 : -1.0;
    return s * std::sqrt(s * x);
}

inline double Sin(double x)
{
    return std::sin(x);
}
inline double Sinh(double x)
{
    return std::sinh(x);
}
inline double Square(double x)
{
    return x * x;
}
// Negative arguments give 0; NaN stays NaN.
inline double SquareRoot(double x)
{
    return std::sqrt(x < 0.0 ? 0.0 : x);
}
inline double Tan(double x)
{
    return std::tan(x);
}
inline double Tanh(double x)
{
    return std::tanh(x);
}
inline double TodB(double x)
{
    return std::log10(x) * 20.0;
}

// ---- Functions of two variables ----
// Truth values are exactly 1.0 and 0.0; an argument is true when it is not
// equal to 0 (so NaN is true); comparisons are exact IEEE comparisons.

inline double And(double x, double y)
{
    return x != 0.0 && y != 0.0 ? 1.0 : 0.0;
}
inline double Average(double x, double y)
{
    return (x + y) * 0.5;
}

// 1 when trunc(x) and twice trunc(y) share a set bit. The mask is doubled in
// 32-bit arithmetic (wrapping), then widened with its sign. Arguments beyond
// the integer ranges count as the nearest end, NaN as 0.
inline double BitValue(double x, double y)
{
    const std::int64_t value = IntegerTruncation::TruncateSaturated<std::int64_t>(x);
    const std::int32_t n = IntegerTruncation::TruncateSaturated<std::int32_t>(y);
    const std::uint32_t doubled = static_cast<std::uint32_t>(n) * 2u;
    const std::int64_t mask = doubled >= 0x80000000u ? static_cast<std::int64_t>(doubled) - 0x100000000LL
                                                     : static_cast<std::int64_t>(doubled);
    return (value & mask) != 0 ? 1.0 : 0.0;
}

inline double Difference(double x, double y)
{
    return x - y;
}
inline double Distance(double x, double y)
{
    return std::fabs(x - y);
}
// No guard against a zero divisor: IEEE gives the infinities and NaN.
inline double Division(double x, double y)
{
    return x / y;
}
inline double Equality(double x, double y)
{
    return x == y ? 1.0 : 0.0;
}
inline double GreaterThan(double x, double y)
{
    return x > y ? 1.0 : 0.0;
}
inline double GreaterThanEqual(double x, double y)
{
    return x >= y ? 1.0 : 0.0;
}
inline double LowerThan(double x, double y)
{
    return x < y ? 1.0 : 0.0;
}
inline double LowerThanEqual(double x, double y)
{
    return x <= y ? 1.0 : 0.0;
}
// y whenever the test fails, so a NaN in either place may come out.
inline double Max(double x, double y)
{
    return x > y ? x : y;
}
inline double Min(double x, double y)
{
    return x < y ? x : y;
}
// Squares first, without rescaling.
inline double Module(double x, double y)
{
    return std::sqrt(x * x + y * y);
}
inline double Modulo(double x, double y)
{
    return std::fmod(x, y);
}
inline double NotEqual(double x, double y)
{
    return x != y ? 1.0 : 0.0;
}
inline double Or(double x, double y)
{
    return x != 0.0 || y != 0.0 ? 1.0 : 0.0;
}
inline double Power(double x, double y)
{
    return std::pow(x, y);
}
inline double Product(double x, double y)
{
    return x * y;
}
inline double Sum(double x, double y)
{
    return x + y;
}
inline double X(double x, double)
{
    return x;
}
inline double Y(double, double y)
{
    return y;
}

} // namespace Orvex::Math::FunctionsLibrary
