#pragma once

#include <cstddef>

// Hand-out helpers for byte values, so that every data object answers the
// ReadBytes forms alike. Null bytes with a count above 0 fail, leaving
// everything untouched. Safe to call from any thread.
namespace Orvex::Serialization::ByteValue
{

// The allocating forms: data becomes a new array (free it with delete[]) with a
// copy of the count bytes, or null for count 0 (a block without data). The int
// form fails, leaving data and size untouched, above INT_MAX bytes.
bool CopyToNewArray(const void* bytes, std::size_t count, unsigned char*& data, std::size_t& size);
bool CopyToNewArray(const void* bytes, std::size_t count, unsigned char*& data, int& size);

// The two-call form: with a null buffer, sets size to count and succeeds; when
// size is below count, sets size to count and fails; otherwise copies the
// bytes, sets size to count and succeeds.
bool CopyToCallerBuffer(const void* bytes, std::size_t count, void* buffer, std::size_t& size);

} // namespace Orvex::Serialization::ByteValue
