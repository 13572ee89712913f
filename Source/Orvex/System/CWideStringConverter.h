#pragma once

#include <cstdint>
#include <memory>

namespace Orvex
{
namespace System
{

// Converts NUL-terminated 8-bit texts to UTF-16 and back. Each direction
// writes into a buffer the converter owns, reused while it is large enough;
// a returned pointer stays valid until the next conversion of the same
// direction, a Detach of that direction, or the converter's destruction. Not
// thread-safe: one converter per thread (they are cheap).
//
// Ill-formed input never fails a conversion and is never read past its NUL:
// each maximal ill-formed UTF-8 subsequence (a stray continuation byte, a
// truncated sequence, an overlong form, an encoded surrogate, a value above
// U+10FFFF, a byte 0xF5 to 0xFF) becomes one U+FFFD; an unpaired UTF-16
// surrogate becomes U+FFFD in UTF-8. Conversions fail (null, buffers kept)
// for an unknown code page or a text whose result would not fit an int32 count.
class CWideStringConverter
{
public:
    // The process's 8-bit code page, which is UTF-8 here.
    static constexpr std::int32_t kCodePageSystem = 0;
    // ISO 8859-1: bytes are code points U+0000 to U+00FF; characters beyond
    // become '?'.
    static constexpr std::int32_t kCodePageLatin1 = 28591;
    static constexpr std::int32_t kCodePageUTF8 = 65001;

    CWideStringConverter();
    ~CWideStringConverter();
    CWideStringConverter(const CWideStringConverter&) = delete;
    CWideStringConverter& operator=(const CWideStringConverter&) = delete;

    // Null gives null; "" gives an empty UTF-16 text.
    const char16_t* ToWide(std::int32_t codePage, const char* text);
    const char* ToMultiByte(std::int32_t codePage, const char16_t* text);

    const char16_t* FromUTF8(const char* text) { return ToWide(kCodePageUTF8, text); }
    const char* ToUTF8(const char16_t* text) { return ToMultiByte(kCodePageUTF8, text); }

    // Convert from or to UTF-8 and hand the converter's buffer to the caller
    // (free it with delete[]); the converter starts a new buffer next time.
    char16_t* DetachWide(const char* text);
    char* DetachUTF8(const char16_t* text);

private:
    std::int32_t m_wideCapacity;
    std::int32_t m_multiByteCapacity;
    std::unique_ptr<char16_t[]> m_wide;
    std::unique_ptr<char[]> m_multiByte;
};

} // namespace System
} // namespace Orvex
