/*
 * Converts between 8-bit text and UTF-16 in two passes of one routine: the first, with a null
 * output, only counts the units, the second writes them into a member buffer that was grown to
 * fit. Both passes must take the same decisions, since the writing pass checks no output bound.
 * The helpers that decode and encode keep no state; the buffers and their capacities belong to the
 * converter. A Detach runs an ordinary conversion and then gives the buffer away.
 */
#include "Orvex/System/CWideStringConverter.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace Orvex
{
namespace System
{

namespace
{

constexpr char16_t kReplacement = 0xFFFD;
// One below the int32 maximum, so that count + 1, with the terminator, still fits the int32
// capacities.
constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 1;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// Decodes one code point at in[0] (in[length] is the NUL, never passed), as
// the Unicode "maximal subpart" practice asks: an ill-formed sequence yields
// U+FFFD and consumes only the bytes that could have begun a valid sequence.
std::size_t DecodeUTF8(const unsigned char* in, std::size_t available, char32_t& codePoint)
{
    const unsigned char lead = in[0];
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    std::size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    // Leads C0 and C1 could only begin overlong forms of ASCII, so they end in the last branch,
    // together with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        needed = 1;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // surrogates U+D800..U+DFFF
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    }
    else
    {
        codePoint = kReplacement;
        return 1;
    }

    std::size_t used = 1;
    for (std::size_t k = 0; k < needed; ++k, ++used)
    {
        // The byte that fails is not consumed, so the next call reads it as a lead: E2 82 41 gives
        // one U+FFFD for two bytes, then 'A'. E0 80 gives two U+FFFD, since 80 is below the bound
        // A0 and is then a stray byte itself.
        if (used >= available || !IsContinuation(in[used], k == 0 ? low : 0x80, k == 0 ? high : 0xBF))
        {
            codePoint = kReplacement;
            return used;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (in[used] & 0x3F);
    }
    codePoint = value;
    return used;
}

// Converts the 8-bit text (length bytes) into out when it is not null; always
// returns the number of UTF-16 units, or false when the code page is unknown.
bool MultiByteToWide(std::int32_t codePage, const unsigned char* in, std::size_t length, char16_t* out,
                     std::size_t& count)
{
    count = 0;
    if (codePage == CWideStringConverter::kCodePageLatin1)
    {
        if (out != nullptr)
            for (std::size_t i = 0; i < length; ++i)
                out[i] = in[i];
        count = length;
        return true;
    }
    if (codePage != CWideStringConverter::kCodePageUTF8 && codePage != CWideStringConverter::kCodePageSystem)
        return false;

    for (std::size_t i = 0; i < length;)
    {
        char32_t codePoint = 0;
        // Consumes at least one byte even for ill-formed input, so the loop ends.
        i += DecodeUTF8(in + i, length - i, codePoint);
        if (codePoint >= 0x10000)
        {
            if (out != nullptr)
            {
                // U+1F600 leaves the offset 0xF600, whose upper ten bits give D83D and lower ten
                // DE00.
                const char32_t offset = codePoint - 0x10000;
                out[count] = static_cast<char16_t>(0xD800 + (offset >> 10));
                out[count + 1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
            }
            count += 2;
        }
        else
        {
            if (out != nullptr)
                out[count] = static_cast<char16_t>(codePoint);
            ++count;
        }
    }
    return true;
}

// Returns the bytes one code point takes and writes them only when out is not null. Surrogates and
// values above U+10FFFF are not checked here; the caller must have ruled them out.
std::size_t EncodeUTF8(char32_t codePoint, unsigned char* out)
{
    if (codePoint < 0x80)
    {
        if (out != nullptr)
            out[0] = static_cast<unsigned char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        if (out != nullptr)
        {
            out[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
            out[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
        return 2;
    }
    if (codePoint < 0x10000)
    {
        if (out != nullptr)
        {
            out[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
            out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
        return 3;
    }
    if (out != nullptr)
    {
        out[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
    }
    return 4;
}

bool WideToMultiByte(std::int32_t codePage, const char16_t* in, std::size_t length, unsigned char* out,
                     std::size_t& count)
{
    count = 0;
    if (codePage == CWideStringConverter::kCodePageLatin1)
    {
        // Units are mapped one by one, so a surrogate pair becomes two '?'.
        if (out != nullptr)
            for (std::size_t i = 0; i < length; ++i)
                out[i] = in[i] <= 0xFF ? static_cast<unsigned char>(in[i]) : static_cast<unsigned char>('?');
        count = length;
        return true;
    }
    if (codePage != CWideStringConverter::kCodePageUTF8 && codePage != CWideStringConverter::kCodePageSystem)
        return false;

    for (std::size_t i = 0; i < length;)
    {
        char32_t codePoint = in[i];
        // A high surrogate as the last unit fails the length test and is treated as unpaired. D83D
        // DE00 joins to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            i += 2;
        }
        else
        {
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
                codePoint = kReplacement;
            // Only the unpaired unit is consumed; the one after it is read on its own.
            ++i;
        }
        count += EncodeUTF8(codePoint, out != nullptr ? out + count : nullptr);
    }
    return true;
}

std::size_t WideLength(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

// Zero capacity stands for no buffer: even an empty text needs one unit, so the first conversion
// allocates.
CWideStringConverter::CWideStringConverter() : m_wideCapacity(0), m_multiByteCapacity(0) {}

CWideStringConverter::~CWideStringConverter() = default;

const char16_t* CWideStringConverter::ToWide(std::int32_t codePage, const char* text)
{
    if (text == nullptr)
        return nullptr;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    const std::size_t length = std::strlen(text);
    std::size_t count = 0;
    if (!MultiByteToWide(codePage, in, length, nullptr, count) || count > kMaxCount)
        return nullptr;
    if (static_cast<std::size_t>(m_wideCapacity) < count + 1)
    {
        // Frees the previous buffer without copying it. The capacity is updated only afterwards,
        // so it still matches the old buffer if the allocation throws.
        m_wide.reset(new char16_t[count + 1]);
        m_wideCapacity = static_cast<std::int32_t>(count + 1);
    }
    MultiByteToWide(codePage, in, length, m_wide.get(), count);
    m_wide[count] = 0;
    return m_wide.get();
}

const char* CWideStringConverter::ToMultiByte(std::int32_t codePage, const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = WideLength(text);
    std::size_t count = 0;
    // Every unit yields at least one byte, so a text longer than the limit can be refused before
    // it is counted.
    if (length > kMaxCount || !WideToMultiByte(codePage, text, length, nullptr, count) || count > kMaxCount)
        return nullptr;
    if (static_cast<std::size_t>(m_multiByteCapacity) < count + 1)
    {
        m_multiByte.reset(new char[count + 1]);
        m_multiByteCapacity = static_cast<std::int32_t>(count + 1);
    }
    WideToMultiByte(codePage, text, length, reinterpret_cast<unsigned char*>(m_multiByte.get()), count);
    m_multiByte[count] = '\0';
    return m_multiByte.get();
}

char16_t* CWideStringConverter::DetachWide(const char* text)
{
    if (FromUTF8(text) == nullptr)
        return nullptr;
    // Must go back to zero with the release: a stale capacity would make the next conversion skip
    // the allocation and write through null.
    m_wideCapacity = 0;
    return m_wide.release();
}

char* CWideStringConverter::DetachUTF8(const char16_t* text)
{
    if (ToUTF8(text) == nullptr)
        return nullptr;
    // Reset for the same reason as in DetachWide. The buffer handed out may be larger than its
    // text when an earlier conversion sized it.
    m_multiByteCapacity = 0;
    return m_multiByte.release();
}

} // namespace System
} // namespace Orvex
