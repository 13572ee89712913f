#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstddef>
#include <cstdint>

// The text form of values, shared by the data objects that store every value
// as text (XML, INI). Numbers are written and read in the classic "C" locale
// whatever the process locale. Safe to call from any thread.
namespace Orvex::Serialization::ValueText
{

// Decimal, "-" for negatives.
Core::CCharString FormatInt(std::int32_t value);
Core::CCharString FormatInt64(std::int64_t value);
// printf's "%.11g": 0.5 -> "0.5", 1.0 -> "1", 0.1f -> "0.10000000149".
Core::CCharString FormatFloat(float value);
// printf's "%.20g": 0.1 -> "0.10000000000000000555".
Core::CCharString FormatDouble(double value);
// "1" or "0".
Core::CCharString FormatBool(bool value);
// Standard Base64 with "=" padding and no line breaks; "" for no bytes. Null
// bytes with a size above 0 give "" as well.
Core::CCharString FormatBytes(const void* bytes, std::size_t size);

// Parsers of the formatted-input kind: leading white space is skipped and the
// longest numeric prefix is taken ("12abc" reads 12, "1.5" read as an integer
// reads 1). They return false and leave the value untouched when the text is
// null, has no numeric prefix, or the number does not fit the type (integers
// out of range, a finite text whose magnitude overflows to infinity). The
// texts "inf" and "nan" that the formatters write for those values read back.
bool ParseInt(const char* text, std::int32_t& value);
bool ParseInt64(const char* text, std::int64_t& value);
bool ParseFloat(const char* text, float& value);
bool ParseDouble(const char* text, double& value);
// An integer as ParseInt64: 0 is false, 1 is true, any other number fails.
bool ParseBool(const char* text, bool& value);

// Standard Base64. False, leaving data and size untouched, for a null text or
// one that is not valid Base64 (length not a multiple of 4, characters outside
// the alphabet, misplaced padding). On success data is a new array (free it
// with delete[]), never null, of `size` bytes; "" gives 0 bytes. The int form
// also fails above INT_MAX bytes.
bool ParseBytes(const char* text, unsigned char*& data, std::size_t& size);
bool ParseBytes(const char* text, unsigned char*& data, int& size);
// The two-call form of IReadDataStream::ReadBytes over a Base64 text: with a
// null buffer, sets size to the byte count and succeeds; when size is below
// the byte count, sets size to it and fails; otherwise decodes into the
// buffer, sets size to the byte count and succeeds. An invalid text fails
// with size untouched.
bool ParseBytes(const char* text, void* buffer, std::size_t& size);

} // namespace Orvex::Serialization::ValueText
