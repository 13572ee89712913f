#pragma once

#include <cstdint>

namespace Orvex::DataModel::Objects
{

// x rounded to `digits` significant digits: 0 and NaN unchanged, negative
// values mirrored, digits <= 0 rounds to the nearest integer (halves away from
// zero). Digits are counted from log10(x) + 1 truncated toward zero, so values
// below 0.1 keep one digit fewer. Infinities, and cases whose scale factor
// would overflow, come back unchanged.
double RoundToSignificantDigits(double x, std::int32_t digits);

// The value snapping by value type over [min, max]: types 0 (boolean) and 3
// (trigger) give max when value - min > (max - min) * 0.5, else min; type 1
// (integer) rounds to the nearest integer, halves away from zero; any other
// type leaves the value alone. Nothing is clamped otherwise.
double QuantizeValue(double value, double min, double max, std::int32_t valueType);

} // namespace Orvex::DataModel::Objects
