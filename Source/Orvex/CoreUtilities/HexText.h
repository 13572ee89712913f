#pragma once

#include <cstddef>

// Hexadecimal text of byte blocks.
namespace Orvex
{
namespace CoreUtilities
{

// Writes two upper-case digits per byte ("0123456789ABCDEF", high nibble
// first), without a terminator, and returns the number of characters written
// (2 x size). The buffer must hold 2 x size characters. Null buffer or bytes
// write nothing and return 0.
std::size_t HexEncode(char* buffer, const void* bytes, std::size_t size);

// The same, bounded by the buffer's capacity in characters: only whole bytes
// that fit are written (capacity / 2 of them at most).
std::size_t HexEncode(char* buffer, std::size_t capacity, const void* bytes, std::size_t size);

} // namespace CoreUtilities
} // namespace Orvex
