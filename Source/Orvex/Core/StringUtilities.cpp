/*
 * Compares, measures and searches NUL-terminated texts, mostly by calling the C string functions
 * and turning their pointers and sizes into int32 positions. Null arguments are settled before any
 * library call, since those calls require real strings. Searches that take a start raise a
 * negative one to 0 and check it against the length before forming text + start. The functions
 * keep no state between calls.
 */
#include "Orvex/Core/StringUtilities.h"

#include <cstddef>
#include <cstring>

namespace Orvex
{
namespace Core
{

namespace
{

// Texts beyond the int32 range are outside what positions can express; their
// lengths are clamped rather than wrapped.
std::int32_t ClampedLength(std::size_t length)
{
    return length > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(length);
}

// A position of `at` in `text`; positions beyond the int32 range are not representable.
std::int32_t PositionOf(const char* text, const char* at)
{
    const std::ptrdiff_t position = at - text;
    return position > INT32_MAX ? -1 : static_cast<std::int32_t>(position);
}

// Changes only A to Z, whatever the locale; bytes above 127 pass through and so must match
// exactly.
char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool StringsEqual(const char* a, const char* b)
{
    // With at least one pointer null, the pointers are equal only when both are.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

std::int32_t StringLength(const char* text)
{
    return text != nullptr ? ClampedLength(std::strlen(text)) : 0;
}

bool IsNullOrEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

std::int32_t FindString(const char* text, const char* pattern, std::int32_t start)
{
    if (text == nullptr || pattern == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    // Start equal to the length fails even for an empty pattern: searching "abc" for "" gives 1
    // from start 1, but -1 from start 3.
    if (start >= StringLength(text))
        return -1;
    const char* found = std::strstr(text + start, pattern);
    return found != nullptr ? PositionOf(text, found) : -1;
}

std::int32_t FindChar(const char* text, char character, std::int32_t start)
{
    if (text == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    // Start may equal the length here, because the NUL can be found: '\0' in "abc" from 3 gives 3.
    if (start > StringLength(text))
        return -1;
    // strchr also finds the terminating NUL.
    const char* found = std::strchr(text + start, character);
    return found != nullptr ? PositionOf(text, found) : -1;
}

std::int32_t ReverseFindChar(const char* text, char character, std::int32_t n)
{
    if (text == nullptr)
        return -1;
    const std::int32_t length = StringLength(text);
    // Capping at the length keeps the first read on the NUL at the latest. For '/' in "a/b/c", n =
    // 2 gives 1, while n = 0 scans from 5 and gives 3.
    const std::int32_t from = n <= 0 || n > length ? length : n;
    for (std::int32_t i = from; i >= 0; --i)
    {
        if (text[i] == character)
            return i;
    }
    return -1;
}

std::int32_t FindFirstOf(const char* text, const char* characters, std::int32_t start)
{
    if (text == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    const std::int32_t length = StringLength(text);
    if (start >= length)
        return -1;
    if (characters == nullptr)
        return length;
    return PositionOf(text, text + start + std::strcspn(text + start, characters));
}

std::int32_t CommonPrefixLength(const char* text, const char* other)
{
    if (text == nullptr || other == nullptr)
        return 0;
    std::int32_t i = 0;
    // The end of other needs no test of its own: its NUL differs from a non-NUL byte of text.
    while (i < INT32_MAX && text[i] != '\0' && text[i] == other[i])
        ++i;
    return i;
}

std::int32_t CountSubstrings(const char* text, const char* pattern)
{
    // An empty pattern would match without advancing the search in the loop below.
    if (text == nullptr || pattern == nullptr || pattern[0] == '\0')
        return 0;
    const std::size_t patternLength = std::strlen(pattern);
    std::int32_t count = 0;
    // Skipping the whole match prevents overlaps: "aa" in "aaaa" counts 2, at 0 and 2.
    for (const char* at = std::strstr(text, pattern); at != nullptr && count < INT32_MAX;
         at = std::strstr(at + patternLength, pattern))
        ++count;
    return count;
}

bool ContainsToken(const char* word, const char* list, char separator)
{
    if (word == nullptr || list == nullptr || word[0] == '\0')
        return false;
    const std::size_t wordLength = std::strlen(word);
    if (std::strlen(list) < wordLength)
        return false;
    // A rejected hit moves on by one byte, so a later whole item is still found: "a" in "ba,a"
    // fails at 1 and succeeds at 3.
    for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word))
    {
        const bool startsItem = at == list || at[-1] == separator;
        const char after = at[wordLength];
        const bool endsItem = after == '\0' || after == separator;
        if (startsItem && endsItem)
            return true;
    }
    return false;
}

bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char stop)
{
    if (text == nullptr || pattern == nullptr)
        return false;
    const auto atEnd = [stop](const char* at) { return *at == '\0' || (stop != '\0' && *at == stop); };
    const auto isStar = [&atEnd](const char* at) { return !atEnd(at) && *at == '*'; };
    const auto same = [caseSensitive](char a, char b) { return caseSensitive ? a == b : FoldAscii(a) == FoldAscii(b); };

    // star: in the pattern, just after the last "*" met; mark: in the text,
    // where that "*" currently stops. On a mismatch the "*" takes one more
    // character and matching resumes after it, so every way of splitting the
    // text among the stars is tried.
    const char* star = nullptr;
    const char* mark = nullptr;
    while (!atEnd(text))
    {
        if (isStar(pattern))
        {
            while (isStar(pattern))
                ++pattern;
            // A star that ends the pattern accepts whatever text remains.
            if (atEnd(pattern))
                return true;
            star = pattern;
            mark = text;
        }
        else if (!atEnd(pattern) && (*pattern == '?' || same(*pattern, *text)))
        {
            ++pattern;
            ++text;
        }
        else if (star != nullptr)
        {
            // For "aab" against "*ab", the mismatch at the second 'a' moves mark from 0 to 1, and
            // "ab" then matches.
            pattern = star;
            text = ++mark;
        }
        else
        {
            return false;
        }
    }
    // Once the text is used up, remaining stars match nothing; any other remaining character makes
    // the match fail.
    while (isStar(pattern))
        ++pattern;
    return atEnd(pattern);
}

bool HasWildcards(const char* text)
{
    return text != nullptr && std::strpbrk(text, "*?") != nullptr;
}

} // namespace Core
} // namespace Orvex
