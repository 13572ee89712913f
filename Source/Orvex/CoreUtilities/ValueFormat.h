#pragma once

#include <cstdint>

// Snapping, formatting and parsing of parameter values by value type: 0
// boolean, 1 integer, 2 real, 3 boolean-like; other types behave as noted.
// Numbers are written and read in the classic "C" locale ('.' as the decimal
// point) whatever the process locale. Safe to call from any thread.
namespace Orvex
{
namespace CoreUtilities
{

// Types 0 and 3: max when value - min > (max - min) x 0.5, else min (half way
// gives min; NaN gives min). Type 1: nearest integer, halves away from zero
// (0, infinities and NaN unchanged). Other types: unchanged.
double RoundToValueType(double value, double min, double max, std::int32_t type);

// A new text (free it with delete[]) as printf's "%.0f" for types 0, 1 and 3,
// "%.2f" for every other type. Never null; any double fits.
char* FormatValue(double value, std::int32_t type);

// Type 1: a leading decimal integer (as strtol, base 10). Types 0 and 3: a
// leading decimal integer, else exactly "true" or "yes" (1) or "false" or
// "no" (0). Other types: a leading floating-point number (as strtod). Trailing
// text after a number is accepted. False, leaving *value untouched, when
// nothing was read or text or value is null.
bool ParseValue(const char* text, double* value, std::int32_t type);

} // namespace CoreUtilities
} // namespace Orvex
