#pragma once

namespace Orvex::Core
{

class CCharString;

// DoubleToString's flag bit: fixed notation instead of the general one.
constexpr int kDoubleToStringFixed = 1;

// Writes the value into output (assigned with allowShrink) with 20
// significant digits, or 20 decimals in fixed notation, in the classic "C"
// locale whatever the process locale, so the text reads back to the same
// double. When the formatting fails the output is left as it was.
void DoubleToString(double value, CCharString& output, bool allowShrink, int flags = 0);

} // namespace Orvex::Core
