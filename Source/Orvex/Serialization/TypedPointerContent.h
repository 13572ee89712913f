#pragma once

#include "Orvex/Core/CCharString.h"

namespace Orvex::Serialization
{

class IDeSerialize;
class IReadDataStream;

// Where a typed pointer keeps its object's own values: a sub-object named by
// the name form of Base64 (A-Z a-z 0-9 . _, no padding) of "content" followed
// by the class GUID, so the name is valid in every data object. (For every
// class GUID of the system the standard alphabet gives the same 60
// characters: none of them encodes to "+" or "/".)
namespace TypedPointerContent
{

inline constexpr char kIsNullName[] = "isNull";
inline constexpr char kTypeName[] = "type";
inline constexpr char kPlainContentName[] = "content";

// The 60-character name for a 38-character class GUID.
Core::CCharString EncodedName(const char* classGUID);

// Reads the content sub-object into the object: under the encoded name, then
// under "content". The result is that of the last read tried.
bool Read(const IReadDataStream& stream, const char* classGUID, IDeSerialize& object);

} // namespace TypedPointerContent
} // namespace Orvex::Serialization
