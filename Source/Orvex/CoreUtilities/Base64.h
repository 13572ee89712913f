#pragma once

#include <cstddef>

// Base64 texts of byte blocks. Returned texts and byte arrays are new arrays
// that the caller frees with delete[]. None of these functions throws except
// std::bad_alloc; none reads or writes outside the given text and buffers.
namespace Orvex
{
namespace CoreUtilities
{

// Standard Base64 (A-Z a-z 0-9 + /) with '=' padding to a multiple of 4
// characters and no line breaks. Null bytes with a size above 0 give null;
// a size of 0 gives "".
char* Base64Encode(const void* bytes, std::size_t size);

// The same 6-bit groups over A-Z a-z 0-9 . _ without padding (a last group of
// one or two bytes gives two or three characters), so the text can serve as a
// value name in any data object. Null as Base64Encode.
char* Base64EncodeName(const void* bytes, std::size_t size);

// Decodes a standard Base64 text. Null, with size 0, for a null text, a length
// that is not a multiple of 4, a character outside the alphabet, or '=' other
// than as the padding of the last group ("xx==" or "xxx="). "" decodes to an
// empty (non-null) array of size 0. The int form also fails when the decoded
// size exceeds INT_MAX.
unsigned char* Base64Decode(const char* text, std::size_t& size);
unsigned char* Base64Decode(const char* text, int& size);

// Decodes into the caller's buffer of `capacity` bytes and returns the
// decoded size; 0 (nothing written) when the text is invalid as above or the
// buffer is too small.
std::size_t Base64Decode(unsigned char* buffer, std::size_t capacity, const char* text);

// The size that the text decodes to, for callers that size a buffer first;
// false (size 0) when the text is invalid as above.
bool Base64DecodedSize(const char* text, std::size_t& size);

} // namespace CoreUtilities
} // namespace Orvex
