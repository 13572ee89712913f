#pragma once

#include <cstdint>

// Owned copies, in-place case changes and number parsing of NUL-terminated
// 8-bit texts. None of them throws except on allocation failure; a null text
// is accepted everywhere. Case changes and number parsing follow the classic
// "C" locale whatever the process locale.
namespace Orvex
{
namespace CoreUtilities
{

// New array-new copy (free with delete[]); null for null.
char* CopyString(const char* text);
// Replaces *owned (an array-new text or null) with a copy of `text` and frees
// the old one; nothing happens when `text` is *owned. A null `owned` is ignored.
void SetString(char** owned, const char* text);

// In place: the first byte upper-cased (ASCII).
void CapitalizeFirst(char* text);
// In place: every byte upper-cased (ASCII).
void ToUpperInPlace(char* text);
// In place: lower-cased, then every byte that is not a-z, 0-9, '-' or '.'
// becomes '-' (bytes above 127 included).
void MakeFileNameToken(char* text);

// strtod into *value; returns the number of characters used (0 for a null
// text or value, *value untouched then).
std::int32_t ParseDouble(const char* text, double* value);
// strtol with the base into *value (saturating at INT_MIN / INT_MAX); returns
// the number of characters used (0 for a null text or value or a bad base).
std::int32_t ParseInt(const char* text, int* value, int base = 10);

} // namespace CoreUtilities
} // namespace Orvex
