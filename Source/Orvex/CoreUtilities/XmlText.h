#pragma once

// Escaping of texts for XML attribute values and decoding of character
// references. Results are new arrays that the caller frees with delete[].
namespace Orvex
{
namespace CoreUtilities
{

// Bytes 0x01 to 0x1F become "&#xHH;" (two upper-case digits); '"' "&quot;",
// '\'' "&apos;", '<' "&lt;", '>' "&gt;", '&' "&amp;". A well-formed
// hexadecimal reference ("&#x", one or more hexadecimal digits, ';') is
// copied unchanged, so escaping an escaped reference does not double it; any
// other "&#x" has its ampersand escaped. Other bytes, 0x80 and above too, are
// copied. Null or "" gives null.
char* XmlEscape(const char* text);

// Replaces "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" by their character,
// and "&#" decimal digits ";" or "&#x" hexadecimal digits (either case) ";" by
// the single byte of that value modulo 256. Anything else that starts with an
// ampersand, including a malformed numeric reference and one whose byte would
// be NUL (it would cut the text short), is kept as it is and decoding goes on.
// Null or "" gives null.
char* DecodeCharacterEntities(const char* text);

} // namespace CoreUtilities
} // namespace Orvex
