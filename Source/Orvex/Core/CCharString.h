#pragma once

#include "Orvex/Core/CExpGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TMemoryCopier.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Orvex
{
namespace Core
{

// The framework's 8-bit string (UTF-8 by convention; the encoding is not
// checked). A string holding text has count = length + 1, the last counted
// byte being NUL; count 0 with a null buffer is the empty string. Readers treat
// a count below 2 as "" and never hand out a null pointer. The buffer is
// allocated with array new, so Attach and Detach can pass it to and from plain
// character buffers. Not thread-safe: an instance belongs to one thread at a
// time.
//
// Sizes are int32 byte counts. An operation whose result would exceed the
// int32 range throws std::bad_array_new_length, as a failed allocation would.
class CCharString
{
public:
    using Storage = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

    CCharString() = default;
    // Copies the text; null gives the empty string (count 0).
    CCharString(const char* text);
    // attach: takes ownership of an array-new buffer (as Attach); else copies it.
    CCharString(char* buffer, bool attach);
    CCharString(const CCharString& other);
    CCharString(CCharString&& other) noexcept;
    ~CCharString() = default;

    // Copy the text, shrinking allowed; a null pointer empties (count 0).
    CCharString& operator=(const CCharString& other);
    CCharString& operator=(CCharString&& other) noexcept;
    CCharString& operator=(const char* text);

    // A source with count below 2 gives "" with count 1; a null text empties
    // the string with shrinking.
    void Assign(const CCharString& other, bool allowShrink = false);
    void Assign(const char* text, bool allowShrink = false);

    // Frees the old buffer and adopts `buffer` (array new, NUL-terminated):
    // count = capacity = strlen + 1. Null empties the string.
    void Attach(char* buffer);
    // Hands the buffer to the caller (free it with delete[]; may be null) and
    // leaves the string with count and capacity 0.
    char* Detach();
    // A new array-new copy of the text (at least one byte); the caller owns it.
    char* Duplicate() const;

    // Reading.
    const char* GetString() const;
    std::int32_t GetLength() const;
    std::int32_t GetMaxLength() const;
    bool IsEmpty() const;
    // Pointer to the byte at `index`; an index outside 0..length gives a
    // pointer to a static "".
    const char* GetAt(std::int32_t index) const;
    char* GetData() { return m_storage.GetData(); }
    const char* GetData() const { return m_storage.GetData(); }
    std::int32_t GetCount() const { return m_storage.GetCount(); }
    std::int32_t GetCapacity() const { return m_storage.GetCapacity(); }

    // The resizing primitive every operation goes through (content kept).
    void SetSize(std::int32_t count, bool allowShrink = false) { m_storage.SetSize(count, allowShrink); }

    // First index i with start <= i <= length holding `character` (the NUL at
    // the length included), else -1. A negative start counts as 0.
    std::int32_t Find(char character, std::int32_t start = 0) const;
    // -1 when start >= length; else the first occurrence at or after start.
    std::int32_t Find(const char* pattern, std::int32_t start = 0) const;
    // Scans down from start (from the length when start < 0 or past it) to 0.
    std::int32_t ReverseFind(char character, std::int32_t start = -1) const;
    // Non-overlapping occurrences; null or "" gives 0.
    std::int32_t CountOccurrences(const char* pattern) const;

    // Conversions in the classic "C" locale whatever the process locale; true
    // when at least one character was consumed (trailing text is accepted).
    // ToInt saturates at INT_MIN / INT_MAX.
    bool ToDouble(double* value) const;
    bool ToInt(int* value, int base = 10) const;

    // Changing.
    void Append(const CCharString& other, bool allowShrink = false);
    // Null or "" does nothing.
    void Append(const char* text, bool allowShrink = false);
    // Appends exactly `count` bytes of `characters` and a NUL; count < 0 (or a
    // null pointer with count > 0) does nothing.
    void Append(const char* characters, std::int32_t count, bool allowShrink = false);
    // Does nothing for a null text or a position outside 0..length.
    void Insert(const char* text, std::int32_t position);

    // Characters first..last of `source`, both inclusive; last = -1 or past the
    // end means up to the last character; first >= source length empties this
    // string with shrinking. A negative first counts as 0.
    void AssignSubString(const CCharString& source, std::int32_t first, std::int32_t last = -1,
                         bool allowShrink = false);
    // The same from this string into `destination`, without shrinking.
    void GetSubString(std::int32_t first, std::int32_t last, CCharString& destination) const;
    static void GetSubString(const CCharString& source, std::int32_t first, std::int32_t last,
                             CCharString& destination);
    // The first n characters of `source`; n <= 0 empties with shrinking.
    void AssignLeft(const CCharString& source, std::int32_t n, bool allowShrink = false);

    // Cuts the text to n characters (n < 0 counts as 0) when n is below the length.
    void Truncate(std::int32_t n, bool allowShrink = false);
    // SetSize(0, allowShrink): with the flag the buffer is freed.
    void Clear(bool allowShrink = false);
    // Makes room for n characters without changing the text. A request below
    // the current length keeps the text intact.
    void Reserve(std::int32_t n, bool allowShrink = false);
    // ASCII lower-casing (the C locale's tolower), whatever the process locale.
    void MakeLower();
    // Replaces every non-overlapping occurrence; returns how many were replaced.
    // A null or empty pattern replaces nothing; a null replacement counts as "".
    std::int32_t Replace(const char* pattern, const char* replacement);

    // printf-style formatting in the "C" locale, replacing the text. The buffer
    // grows as needed (it is measured first, never overrun), and the arguments
    // may point into this string. On a formatting error the string is left
    // unchanged and false is returned.
    bool Format(const char* format, ...)
#if defined(__GNUC__) || defined(__clang__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    bool FormatV(const char* format, std::va_list arguments);

    void Swap(CCharString& other) noexcept
    {
        m_storage.Swap(other.m_storage);
    }

private:
    bool Owns(const char* pointer) const;
    void CopyIn(const char* text, std::int32_t length, bool allowShrink);

    Storage m_storage;
};

// Byte-wise comparisons of the texts up to the first NUL, as unsigned bytes; a
// null C string compares as "". operator< gives the order of std::map and
// std::set keyed by CCharString.
bool operator==(const CCharString& a, const CCharString& b);
bool operator==(const CCharString& a, const char* b);
bool operator==(const char* a, const CCharString& b);
bool operator!=(const CCharString& a, const CCharString& b);
bool operator!=(const CCharString& a, const char* b);
bool operator!=(const char* a, const CCharString& b);
bool operator<(const CCharString& a, const CCharString& b);
bool operator>(const CCharString& a, const CCharString& b);
bool operator<=(const CCharString& a, const CCharString& b);
bool operator>=(const CCharString& a, const CCharString& b);

} // namespace Core
} // namespace Orvex

namespace std
{
template <>
struct hash<Orvex::Core::CCharString>
{
    std::size_t operator()(const Orvex::Core::CCharString& text) const noexcept;
};
} // namespace std
