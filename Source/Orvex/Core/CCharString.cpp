/*
 * Implements an owned byte string over a growable array whose count includes the terminating NUL.
 * Operations that add text first work out the new length in 64 bits, resize the storage, fetch the
 * data pointer again because the buffer may have moved, then copy bytes and write the NUL. A
 * source lying inside the string's own buffer is duplicated before the resize. Length comes from
 * the stored count, while comparison, hashing and pattern search stop at a NUL byte, so text with
 * embedded NULs looks different to the two groups.
 */
#include "Orvex/Core/CCharString.h"

#include "Orvex/Core/ClassicLocale.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace Orvex
{
namespace Core
{

namespace
{

const char kEmptyText[] = "";

// A text length whose terminated size (length + 1) still fits an int32.
std::int32_t CheckedLength(std::int64_t length)
{
    // The parameter is 64-bit so that a caller's sum of two int32 lengths arrives unwrapped and
    // can be rejected here.
    if (length < 0 || length > INT32_MAX - 1)
        throw std::bad_array_new_length();
    return static_cast<std::int32_t>(length);
}

std::int32_t CheckedStrlen(const char* text)
{
    // The comparison is done in size_t, before narrowing; a cast first could turn a huge length
    // into a small or negative one.
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(INT32_MAX - 1))
        throw std::bad_array_new_length();
    return static_cast<std::int32_t>(length);
}

// An independent copy of `length` bytes, for sources that live inside the
// string being changed (its storage may move or be overwritten).
std::unique_ptr<char[]> CopyBytes(const char* text, std::int32_t length)
{
    std::unique_ptr<char[]> copy(new char[static_cast<std::size_t>(length) + 1]);
    // A zero length skips memcpy, so a null source with length 0 is acceptable.
    if (length > 0)
        std::memcpy(copy.get(), text, static_cast<std::size_t>(length));
    copy[static_cast<std::size_t>(length)] = '\0';
    return copy;
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : kEmptyText;
}

} // namespace

// Null leaves the storage as default-built (count 0), whereas "" goes through CopyIn and ends with
// count 1. Both read as the empty string.
CCharString::CCharString(const char* text)
{
    if (text != nullptr)
        CopyIn(text, CheckedStrlen(text), true);
}

CCharString::CCharString(char* buffer, bool attach)
{
    if (attach)
        Attach(buffer);
    else if (buffer != nullptr)
        CopyIn(buffer, CheckedStrlen(buffer), true);
}

CCharString::CCharString(const CCharString& other) : m_storage(other.m_storage) {}

CCharString::CCharString(CCharString&& other) noexcept : m_storage(std::move(other.m_storage)) {}

// Self-assignment is caught in Assign. A source with count 0 gives this string count 1, because
// Assign copies in an explicit "".
CCharString& CCharString::operator=(const CCharString& other)
{
    Assign(other, true);
    return *this;
}

CCharString& CCharString::operator=(CCharString&& other) noexcept
{
    m_storage = std::move(other.m_storage);
    return *this;
}

CCharString& CCharString::operator=(const char* text)
{
    if (text == nullptr)
        SetSize(0, true);
    else
        Assign(text, true);
    return *this;
}

// Tests against the capacity, not the count, since reserved bytes behind the text move with the
// buffer too. With data at address 1000 and capacity 16, addresses 1000 to 1015 are owned and 1016
// is not.
bool CCharString::Owns(const char* pointer) const
{
    const char* data = m_storage.GetData();
    if (pointer == nullptr || data == nullptr)
        return false;
    // std::less orders unrelated pointers consistently; the built-in < gives no such guarantee for
    // pointers into different arrays.
    const std::less<const char*> before;
    return !before(pointer, data) && before(pointer, data + m_storage.GetCapacity());
}

// Replaces the text by `length` bytes of `text` and a NUL.
void CCharString::CopyIn(const char* text, std::int32_t length, bool allowShrink)
{
    // SetSize may move or free the buffer that text points into, so the bytes are saved first. The
    // recursion is one level deep, because the copy lies outside this buffer.
    if (Owns(text))
    {
        const std::unique_ptr<char[]> copy = CopyBytes(text, length);
        CopyIn(copy.get(), length, allowShrink);
        return;
    }
    // For "abc" the length is 3, the count becomes 4 and the NUL goes to index 3. The source needs
    // no NUL of its own, which lets substrings be copied straight out of longer text.
    SetSize(length + 1, allowShrink);
    char* data = m_storage.GetData();
    if (length > 0)
        std::memcpy(data, text, static_cast<std::size_t>(length));
    data[length] = '\0';
}

void CCharString::Assign(const CCharString& other, bool allowShrink)
{
    // Assigning a string to itself returns at once, so no shrinking happens even when allowShrink
    // is set.
    if (&other == this)
        return;
    // Below count 2 the other string's data pointer may be null, so the static empty text is
    // copied instead.
    if (other.GetCount() < 2)
        CopyIn(kEmptyText, 0, allowShrink);
    else
        CopyIn(other.GetData(), other.GetLength(), allowShrink);
}

void CCharString::Assign(const char* text, bool allowShrink)
{
    if (text == nullptr)
        SetSize(0, true);
    else
        CopyIn(text, CheckedStrlen(text), allowShrink);
}

void CCharString::Attach(char* buffer)
{
    if (buffer == nullptr)
    {
        m_storage.Attach(nullptr, 0, 0);
        return;
    }
    // The length check runs before the storage adopts the buffer; if it throws, a newly offered
    // buffer still belongs to the caller. The count is taken from strlen, so re-attaching the
    // string's own buffer after a NUL was written into it brings the count back in line with the
    // text.
    const std::int32_t count = CheckedStrlen(buffer) + 1;
    // Re-attaching our own buffer must not free it; its real capacity is known.
    const std::int32_t capacity =
        buffer == m_storage.GetData() && m_storage.GetCapacity() > count ? m_storage.GetCapacity() : count;
    m_storage.Attach(buffer, count, capacity);
}

char* CCharString::Detach()
{
    return m_storage.Detach();
}

char* CCharString::Duplicate() const
{
    const std::int32_t count = GetCount();
    // The parentheses in new char[1]() zero the byte, so the caller gets a valid "" to delete[]
    // instead of a null pointer.
    if (count < 1 || GetData() == nullptr)
        return new char[1]();
    char* copy = new char[static_cast<std::size_t>(count)];
    std::memcpy(copy, GetData(), static_cast<std::size_t>(count));
    return copy;
}

const char* CCharString::GetString() const
{
    // The result may point into the live buffer, so it must not be kept across a call that resizes
    // or replaces the storage.
    return GetCount() < 2 ? kEmptyText : GetData();
}

std::int32_t CCharString::GetLength() const
{
    // Derived from the count without scanning, so embedded NULs are included; counts 0 and 1 both
    // give 0.
    return GetCount() <= 0 ? 0 : GetCount() - 1;
}

std::int32_t CCharString::GetMaxLength() const
{
    return GetCapacity() >= 2 ? GetCapacity() - 1 : 0;
}

bool CCharString::IsEmpty() const
{
    // Looks at the first byte as well as the count: a string of count 5 that starts with NUL is
    // empty here, although GetLength returns 4.
    return GetCount() == 0 || GetData() == nullptr || GetData()[0] == '\0';
}

const char* CCharString::GetAt(std::int32_t index) const
{
    // An index equal to the length is allowed and yields a pointer to the terminating NUL.
    if (index < 0 || index > GetLength())
        return kEmptyText;
    return GetString() + index;
}

std::int32_t CCharString::Find(char character, std::int32_t start) const
{
    const char* text = GetString();
    const std::int32_t length = GetLength();
    // The bound is inclusive, so searching "abc" for NUL returns 3. A start past the length skips
    // the loop and gives -1.
    for (std::int32_t i = start < 0 ? 0 : start; i <= length; ++i)
    {
        if (text[i] == character)
            return i;
    }
    return -1;
}

std::int32_t CCharString::Find(const char* pattern, std::int32_t start) const
{
    if (pattern == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    // This test precedes strstr, so even an empty pattern is not found in an empty string; in
    // "abc" with start 1 an empty pattern gives 1.
    if (start >= GetLength())
        return -1;
    const char* text = GetString();
    const char* found = std::strstr(text + start, pattern);
    return found != nullptr ? static_cast<std::int32_t>(found - text) : -1;
}

std::int32_t CCharString::ReverseFind(char character, std::int32_t start) const
{
    const char* text = GetString();
    const std::int32_t length = GetLength();
    // Starting at the length includes the terminating NUL in the scan. In "a.b.c" a search for '.'
    // gives 3 by default and 1 with start 2.
    if (start < 0 || start > length)
        start = length;
    for (std::int32_t i = start; i >= 0; --i)
    {
        if (text[i] == character)
            return i;
    }
    return -1;
}

std::int32_t CCharString::CountOccurrences(const char* pattern) const
{
    // An empty pattern matches everywhere with a step of 0, so the loop below would never end.
    if (pattern == nullptr || pattern[0] == '\0')
        return 0;
    const std::size_t patternLength = std::strlen(pattern);
    std::int32_t count = 0;
    // Stepping by the whole pattern length keeps matches apart: "aa" occurs once in "aaa". Replace
    // sizes its buffer from this count, so both loops must step alike.
    for (const char* at = std::strstr(GetString(), pattern); at != nullptr;
         at = std::strstr(at + patternLength, pattern))
        ++count;
    return count;
}

bool CCharString::ToDouble(double* value) const
{
    if (value == nullptr)
        return false;
    const char* text = GetString();
    char* end = nullptr;
    *value = ClassicLocale::StringToDouble(text, &end);
    // No movement of end means nothing was converted; *value has been overwritten even then.
    return end != text;
}

bool CCharString::ToInt(int* value, int base) const
{
    // Base 0 and bases 2 to 36 pass; with others *value stays untouched.
    if (value == nullptr || base < 0 || base == 1 || base > 36)
        return false;
    const char* text = GetString();
    char* end = nullptr;
    // The clamp matters where long is wider than int: a parsed 3000000000 is stored as 2147483647.
    const long parsed = ClassicLocale::StringToLong(text, &end, base);
    *value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
    return end != text;
}

void CCharString::Append(const CCharString& other, bool allowShrink)
{
    Append(other.GetString(), other.GetLength(), allowShrink);
}

void CCharString::Append(const char* text, bool allowShrink)
{
    // Returning early leaves a count-0 string as it is, whereas the counted overload with count 0
    // would give it a buffer holding just the NUL.
    if (text == nullptr || text[0] == '\0')
        return;
    Append(text, CheckedStrlen(text), allowShrink);
}

void CCharString::Append(const char* characters, std::int32_t count, bool allowShrink)
{
    if (count < 0 || (characters == nullptr && count > 0))
        return;
    // Covers appending a string to itself: the resize below could otherwise invalidate the source.
    if (Owns(characters))
    {
        const std::unique_ptr<char[]> copy = CopyBytes(characters, count);
        Append(copy.get(), count, allowShrink);
        return;
    }
    // Must be read before SetSize, since GetLength follows the count. Appending "cd" to "ab"
    // copies to index 2, over the old NUL, and puts the new one at index 4.
    const std::int32_t oldLength = GetLength();
    const std::int32_t newLength = CheckedLength(static_cast<std::int64_t>(oldLength) + count);
    SetSize(newLength + 1, allowShrink);
    char* data = GetData();
    if (count > 0)
        std::memcpy(data + oldLength, characters, static_cast<std::size_t>(count));
    data[newLength] = '\0';
}

void CCharString::Insert(const char* text, std::int32_t position)
{
    const std::int32_t length = GetLength();
    if (text == nullptr || position < 0 || position > length)
        return;
    const std::int32_t textLength = CheckedStrlen(text);
    if (Owns(text))
    {
        const std::unique_ptr<char[]> copy = CopyBytes(text, textLength);
        Insert(copy.get(), position);
        return;
    }
    const std::int32_t newLength = CheckedLength(static_cast<std::int64_t>(length) + textLength);
    SetSize(newLength + 1, false);
    char* data = GetData();
    // The ranges can overlap, hence memmove, and the tail must move before the gap is filled.
    // Inserting "XY" at 1 in "abc" moves "bc" to index 3, writes "XY" at 1 and the NUL at 5,
    // giving "aXYbc".
    std::memmove(data + position + textLength, data + position, static_cast<std::size_t>(length - position));
    std::memcpy(data + position, text, static_cast<std::size_t>(textLength));
    data[newLength] = '\0';
}

void CCharString::AssignSubString(const CCharString& source, std::int32_t first, std::int32_t last, bool allowShrink)
{
    const std::int32_t sourceLength = source.GetLength();
    if (first < 0)
        first = 0;
    // Past this point the source has at least one character, so the clamp of last below cannot go
    // negative.
    if (first >= sourceLength)
    {
        SetSize(0, true);
        return;
    }
    if (last < 0 || last >= sourceLength)
        last = sourceLength - 1;
    // From "hello", 1..3 gives 3 characters, "ell"; a last before first gives "" with count 1. The
    // source may be this string, as CopyIn copies overlapping input aside.
    const std::int32_t count = last >= first ? last - first + 1 : 0;
    CopyIn(source.GetString() + first, count, allowShrink);
}

void CCharString::GetSubString(std::int32_t first, std::int32_t last, CCharString& destination) const
{
    destination.AssignSubString(*this, first, last, false);
}

void CCharString::GetSubString(const CCharString& source, std::int32_t first, std::int32_t last,
                               CCharString& destination)
{
    destination.AssignSubString(source, first, last, false);
}

void CCharString::AssignLeft(const CCharString& source, std::int32_t n, bool allowShrink)
{
    if (n <= 0)
    {
        SetSize(0, true);
        return;
    }
    const std::int32_t sourceLength = source.GetLength();
    CopyIn(source.GetString(), n < sourceLength ? n : sourceLength, allowShrink);
}

void CCharString::Truncate(std::int32_t n, bool allowShrink)
{
    if (n < 0)
        n = 0;
    // A length above n also proves that the buffer exists and index n lies within it. When nothing
    // is cut, allowShrink has no effect.
    if (n < GetLength())
    {
        GetData()[n] = '\0';
        SetSize(n + 1, allowShrink);
    }
}

void CCharString::Clear(bool allowShrink)
{
    SetSize(0, allowShrink);
}

void CCharString::Reserve(std::int32_t n, bool allowShrink)
{
    // Taken before the resize, which changes the count.
    const bool wasEmpty = GetCount() < 1;
    const std::int32_t length = GetLength();
    // Never below the current text, so a small request cannot cut it.
    const std::int32_t wanted = CheckedLength(n > length ? n : length);
    // The first call obtains the capacity, the second restores the count without shrinking, so the
    // room is kept. For "abc" and n = 10 the count goes to 11 and back to 4.
    SetSize(wanted + 1, allowShrink);
    SetSize(length + 1, false);
    if (wasEmpty)
        GetData()[0] = '\0';
}

void CCharString::MakeLower()
{
    char* data = GetData();
    const std::int32_t length = GetLength();
    for (std::int32_t i = 0; i < length && data[i] != '\0'; ++i)
    {
        // Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z', so they pass through
        // unchanged.
        if (data[i] >= 'A' && data[i] <= 'Z')
            data[i] = static_cast<char>(data[i] - 'A' + 'a');
    }
}

std::int32_t CCharString::Replace(const char* pattern, const char* replacement)
{
    // A null or empty pattern counts as 0 occurrences, so the strlen and strstr calls below are
    // not reached with one.
    const std::int32_t occurrences = CountOccurrences(pattern);
    if (occurrences == 0)
        return 0;
    replacement = OrEmpty(replacement);
    const std::int32_t patternLength = CheckedStrlen(pattern);
    const std::int32_t replacementLength = CheckedStrlen(replacement);
    // Replacing "-" by "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7. The product is formed in 64
    // bits, and a shorter replacement makes it negative.
    const std::int32_t newLength = CheckedLength(static_cast<std::int64_t>(GetLength()) +
                                                 static_cast<std::int64_t>(occurrences) *
                                                     (static_cast<std::int64_t>(replacementLength) - patternLength));
    if (newLength == 0)
    {
        SetSize(0, true);
        return occurrences;
    }
    // Built in a fresh buffer while the old one is still alive, so a pattern or
    // replacement that points into this string stays readable.
    char* fresh = new char[static_cast<std::size_t>(newLength) + 1];
    char* out = fresh;
    const char* from = GetString();
    for (const char* at = std::strstr(from, pattern); at != nullptr; at = std::strstr(from, pattern))
    {
        std::memcpy(out, from, static_cast<std::size_t>(at - from));
        out += at - from;
        std::memcpy(out, replacement, static_cast<std::size_t>(replacementLength));
        out += replacementLength;
        from = at + patternLength;
    }
    std::strcpy(out, from);
    // Attach releases the old buffer, so it has to come after the last read of from, pattern and
    // replacement.
    m_storage.Attach(fresh, newLength + 1, newLength + 1);
    return occurrences;
}

bool CCharString::Format(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const bool formatted = FormatV(format, arguments);
    va_end(arguments);
    return formatted;
}

bool CCharString::FormatV(const char* format, std::va_list arguments)
{
    if (format == nullptr)
        return false;
    // Formatted into a scratch buffer first: the arguments may point into this
    // string, whose storage may have to move to fit the result.
    char scratch[256];
    std::va_list measure;
    // vsnprintf consumes the list it is given; working on a copy keeps arguments usable for the
    // second pass.
    va_copy(measure, arguments);
    int needed;
    {
        const ClassicLocale::CScope classic;
        needed = std::vsnprintf(scratch, sizeof scratch, format, measure);
    }
    va_end(measure);
    if (needed < 0 || needed > INT32_MAX - 1)
        return false;
    const char* result = scratch;
    std::unique_ptr<char[]> large;
    // needed excludes the NUL: 255 characters still fit the scratch buffer, 256 require a heap
    // buffer of 257 bytes.
    if (static_cast<std::size_t>(needed) >= sizeof scratch)
    {
        large.reset(new char[static_cast<std::size_t>(needed) + 1]);
        std::va_list again;
        va_copy(again, arguments);
        int written;
        {
            const ClassicLocale::CScope classic;
            written = std::vsnprintf(large.get(), static_cast<std::size_t>(needed) + 1, format, again);
        }
        va_end(again);
        if (written < 0)
            return false;
        result = large.get();
    }
    // A %c of NUL ends the text there, as the C string it is.
    CopyIn(result, static_cast<std::int32_t>(std::strlen(result)), false);
    return true;
}

bool operator==(const CCharString& a, const CCharString& b)
{
    // GetString maps counts 0 and 1 to "", so both forms of the empty string compare equal.
    return std::strcmp(a.GetString(), b.GetString()) == 0;
}

bool operator==(const CCharString& a, const char* b)
{
    return std::strcmp(a.GetString(), OrEmpty(b)) == 0;
}

bool operator==(const char* a, const CCharString& b)
{
    return b == a;
}

bool operator!=(const CCharString& a, const CCharString& b)
{
    return !(a == b);
}

bool operator!=(const CCharString& a, const char* b)
{
    return !(a == b);
}

bool operator!=(const char* a, const CCharString& b)
{
    return !(b == a);
}

// strcmp compares as unsigned bytes, which gives UTF-8 texts code point order.
bool operator<(const CCharString& a, const CCharString& b)
{
    return std::strcmp(a.GetString(), b.GetString()) < 0;
}

bool operator>(const CCharString& a, const CCharString& b)
{
    return b < a;
}

bool operator<=(const CCharString& a, const CCharString& b)
{
    return !(b < a);
}

bool operator>=(const CCharString& a, const CCharString& b)
{
    return !(a < b);
}

} // namespace Core
} // namespace Orvex

std::size_t std::hash<Orvex::Core::CCharString>::operator()(const Orvex::Core::CCharString& text) const noexcept
{
    // FNV-1a over the bytes up to the first NUL, consistent with operator==.
    std::size_t hash = static_cast<std::size_t>(14695981039346656037ull);
    // Reading through unsigned char keeps bytes above 127 from being sign-extended into the upper
    // hash bits. With a 64-bit size_t the result equals CCharHash for the same text.
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(text.GetString()); *at != 0; ++at)
    {
        hash ^= *at;
        hash *= static_cast<std::size_t>(1099511628211ull);
    }
    return hash;
}
