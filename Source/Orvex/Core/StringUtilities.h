#pragma once

#include <cstdint>

// Null-safe comparisons and searches over NUL-terminated 8-bit texts. None of
// them throws; a null text is accepted everywhere. Positions are byte indexes
// from 0; "not found" is -1. Texts longer than the int32 range are not supported.
namespace Orvex
{
namespace Core
{

// True when both are null, or both are non-null with the same bytes.
bool StringsEqual(const char* a, const char* b);
// strlen, 0 for null.
std::int32_t StringLength(const char* text);
bool IsNullOrEmpty(const char* text);

// First occurrence of the pattern at or after start; -1 when start is not
// below the text's length, for a null text or pattern, or when there is none.
// A negative start counts as 0.
std::int32_t FindString(const char* text, const char* pattern, std::int32_t start = 0);
// First position at or after start holding the character, the terminating NUL
// counting as a position; -1 for null or none.
std::int32_t FindChar(const char* text, char character, std::int32_t start = 0);
// Last position at or before min(length, n) (n <= 0 means the length) holding
// the character, the NUL position included; -1 for null or none.
std::int32_t ReverseFindChar(const char* text, char character, std::int32_t n = 0);
// start + strcspn(text + start, characters) (the length when none occurs); -1
// when start is not below the length or the text is null.
std::int32_t FindFirstOf(const char* text, const char* characters, std::int32_t start = 0);
// Number of leading bytes equal in both; 0 when either is null or text is "".
std::int32_t CommonPrefixLength(const char* text, const char* other);
// Non-overlapping occurrences from left to right; 0 for null texts or "".
std::int32_t CountSubstrings(const char* text, const char* pattern);

// True when `word` occurs in `list` as a whole item delimited by `separator`
// or the list's ends. Exact and case-sensitive; an empty word never matches.
bool ContainsToken(const char* word, const char* list, char separator);
// "*" matches any run (also none), "?" exactly one character. A non-NUL stop
// character ends both texts like their NUL. Without caseSensitive, ASCII
// letters compare without case. False when either text is null.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive = true, char stop = '\0');
// True when the text contains "*" or "?"; false for null.
bool HasWildcards(const char* text);

} // namespace Core
} // namespace Orvex
