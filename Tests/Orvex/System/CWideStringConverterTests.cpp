/*
 * Checks conversion between UTF-8, UTF-16 and code pages, including ill-formed, null and empty
 * input, and who owns the results. A conversion returns a pointer into a buffer that the converter
 * keeps for that direction, so a later conversion the same way may overwrite it. The Detach calls
 * give the buffer away instead, and the caller frees it with delete[]. Ill-formed input does not
 * fail but yields U+FFFD, while null input and an unknown code page give null.
 */
#include "Orvex/System/CWideStringConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace
{

using Orvex::System::CWideStringConverter;

// Exactly sized heap copies, so that the address sanitizer reports any read
// past a terminator.
std::unique_ptr<char[]> HeapCopy(const std::string& text)
{
    // A std::string may have spare room behind its text, which would hide a read past the end.
    // Here the terminator is the last element of the allocation.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

std::unique_ptr<char16_t[]> HeapCopy(const std::u16string& text)
{
    std::unique_ptr<char16_t[]> copy(new char16_t[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return copy;
}

std::u16string FromUTF8(CWideStringConverter& converter, const std::string& text)
{
    // The heap copy is destroyed at the end of this statement, so the result must not point into
    // the input. It is copied into a string before another conversion can overwrite it; null
    // becomes a visible marker, because building a string from a null pointer is undefined.
    const char16_t* wide = converter.FromUTF8(HeapCopy(text).get());
    return wide != nullptr ? std::u16string(wide) : u"<null>";
}

std::string ToUTF8(CWideStringConverter& converter, const std::u16string& text)
{
    const char* narrow = converter.ToUTF8(HeapCopy(text).get());
    return narrow != nullptr ? std::string(narrow) : "<null>";
}

struct WellFormedCase
{
    std::string utf8;
    std::u16string utf16;
};

// Many cases sit on the borders of the encoded lengths: U+0080 and U+07FF are the first and last
// with two bytes, U+0800 and U+FFFF with three, and U+10FFFF is the last with four. U+D7FF and
// U+E000 enclose the surrogate range, and U+1F600 needs a surrogate pair in UTF-16.
const WellFormedCase kWellFormed[] = {
    {"", u""},
    {"ASCII text", u"ASCII text"},
    {"caf\xC3\xA9", u"caf\u00E9"},
    {"\xE2\x82\xAC 5", u"\u20AC 5"},
    {"\xEF\xBF\xBF", u"\uFFFF"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"\xC2\x80\xDF\xBF\xE0\xA0\x80", u"\u0080\u07FF\u0800"},
    {"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
};

TEST(CWideStringConverterTest, ConvertsWellFormedTextBothWays)
{
    CWideStringConverter converter;
    for (const WellFormedCase& c : kWellFormed)
    {
        EXPECT_EQ(FromUTF8(converter, c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ToUTF8(converter, c.utf16), c.utf8) << c.utf8;
    }
}

TEST(CWideStringConverterTest, RoundTripsRandomCodePoints)
{
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    // Zero is left out because it would end the text early as a terminator.
    std::uniform_int_distribution<char32_t> codePoint(1, 0x10FFFF);
    CWideStringConverter converter;
    for (int i = 0; i < 500; ++i)
    {
        std::u32string points;
        for (int n = 0; n < 20; ++n)
        {
            char32_t c = codePoint(random);
            // Surrogates are not characters and would come back as U+FFFD. Subtracting 0x800 moves
            // the whole range to 0xD000 to 0xD7FF, for example 0xD83D to 0xD03D.
            if (c >= 0xD800 && c <= 0xDFFF)
                c -= 0x800;
            points += c;
        }
        std::u16string utf16;
        for (char32_t c : points)
        {
            if (c >= 0x10000)
            {
                // The offset from 0x10000 has 20 bits, ten for each half of the pair. For U+1F600
                // it is 0xF600: the upper bits 0x3D give 0xD83D and the lower bits 0x200 give
                // 0xDE00.
                utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
            {
                utf16 += static_cast<char16_t>(c);
            }
        }
        const std::string utf8 = ToUTF8(converter, utf16);
        ASSERT_EQ(FromUTF8(converter, utf8), utf16);
    }
}

struct IllFormedCase
{
    std::string utf8;
    std::u16string expected;
};

TEST(CWideStringConverterTest, ReplacesEachIllFormedSubsequenceOnce)
{
    // The longest valid start of a sequence is replaced as one, so the cut-off E2 82 gives a
    // single U+FFFD. A byte that fits nowhere counts by itself: E0 must be followed by A0 to BF,
    // so E0 80 AF gives three. Decoding resumes at the byte that broke the sequence, which is why
    // C3 C3 A9 gives one replacement and then U+00E9.
    const IllFormedCase cases[] = {
        {"a\x80z", u"a\uFFFDz"}, // stray continuation
        {"\xBF\xBF", u"\uFFFD\uFFFD"},
        {"\xC3", u"\uFFFD"}, // truncated at the end
        {"\xE2\x82", u"\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xE2\x82z", u"\uFFFDz"},     // truncated before ASCII
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong '/'
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF5\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xC3\xC3\xA9", u"\uFFFD\u00E9"},
        {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
    };
    CWideStringConverter converter;
    // These texts are not valid UTF-8, so PrintToString escapes them for the failure message.
    for (const IllFormedCase& c : cases)
        EXPECT_EQ(FromUTF8(converter, c.utf8), c.expected) << ::testing::PrintToString(c.utf8);
}

TEST(CWideStringConverterTest, ReplacesUnpairedSurrogates)
{
    CWideStringConverter converter;
    const std::u16string lone_high = {u'a', static_cast<char16_t>(0xD83D), u'b'};
    const std::u16string lone_low = {static_cast<char16_t>(0xDE00), u'b'};
    const std::u16string high_at_end = {u'a', static_cast<char16_t>(0xD83D)};
    const std::u16string reversed = {static_cast<char16_t>(0xDE00), static_cast<char16_t>(0xD83D)};
    // The expected literal is split because b is a hex digit and would otherwise be read as part
    // of the \xBD escape. EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(ToUTF8(converter, lone_high), "a\xEF\xBF\xBD"
                                            "b");
    EXPECT_EQ(ToUTF8(converter, lone_low), "\xEF\xBF\xBD"
                                           "b");
    EXPECT_EQ(ToUTF8(converter, high_at_end), "a\xEF\xBF\xBD");
    EXPECT_EQ(ToUTF8(converter, reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CWideStringConverterTest, NullGivesNullAndEmptyGivesEmpty)
{
    CWideStringConverter converter;
    // Null stays null in all four calls, so a caller can tell it from an empty text, which gives a
    // real buffer holding just a terminator.
    EXPECT_EQ(converter.FromUTF8(nullptr), nullptr);
    EXPECT_EQ(converter.ToUTF8(nullptr), nullptr);
    EXPECT_EQ(converter.DetachWide(nullptr), nullptr);
    EXPECT_EQ(converter.DetachUTF8(nullptr), nullptr);

    const char16_t* wide = converter.FromUTF8("");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 0);
    const char* narrow = converter.ToUTF8(u"");
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "");
}

TEST(CWideStringConverterTest, ReusesItsBufferWhileItIsLargeEnough)
{
    CWideStringConverter converter;
    const char16_t* first = converter.FromUTF8("a fairly long text to size the buffer");
    // The shorter text fits, so it is written over the longer one at the same address. A caller
    // that still needs the earlier result has to copy it first.
    const char16_t* second = converter.FromUTF8("short");
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::u16string(second), u"short");

    const char* narrow = converter.ToUTF8(u"wide text of some length");
    EXPECT_EQ(converter.ToUTF8(u"tiny"), narrow);
    EXPECT_STREQ(narrow, "tiny");
    // Each direction has its own buffer.
    EXPECT_EQ(std::u16string(second), u"short");
}

TEST(CWideStringConverterTest, DetachHandsOverTheBufferAndGoesOnWorking)
{
    CWideStringConverter converter;
    // Keeps the address of the wide buffer for the comparison below. Both texts are four units
    // long, so the detached conversion can use this same buffer.
    const char16_t* held = converter.FromUTF8("held");
    std::unique_ptr<char16_t[]> wide(converter.DetachWide("caf\xC3\xA9"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide.get()), u"caf\u00E9");
    EXPECT_EQ(wide.get(), held) << "the converter's own buffer is the one handed over";

    // The converter has given its wide buffer away and needs a new one; reusing the old one would
    // change text that now belongs to the caller.
    const char16_t* next = converter.FromUTF8("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::u16string(next), u"next");
    EXPECT_EQ(std::u16string(wide.get()), u"caf\u00E9") << "the detached buffer is no longer written to";

    std::unique_ptr<char[]> narrow(converter.DetachUTF8(u"\u20AC"));
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow.get(), "\xE2\x82\xAC");
    std::unique_ptr<char[]> empty(converter.DetachUTF8(u""));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_STREQ(converter.ToUTF8(u"again"), "again");
}

TEST(CWideStringConverterTest, CodePages)
{
    CWideStringConverter converter;
    // Latin-1 bytes equal their code points, so E9 becomes U+00E9 and FF becomes U+00FF, although
    // neither byte is valid UTF-8 here.
    const char latin1[] = "caf\xE9 \xFF";
    const char16_t* wide = converter.ToWide(CWideStringConverter::kCodePageLatin1, latin1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"caf\u00E9 \u00FF");
    // The euro sign has no place in Latin-1 and comes back as a question mark, so this direction
    // can lose text.
    const char* back = converter.ToMultiByte(CWideStringConverter::kCodePageLatin1, u"caf\u00E9 \u20AC");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, "caf\xE9 ?");

    // The system code page is UTF-8.
    const char16_t* system = converter.ToWide(CWideStringConverter::kCodePageSystem, "\xC3\xA9");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(std::u16string(system), u"\u00E9");
}

TEST(CWideStringConverterTest, UnknownCodePageFailsAndKeepsTheBuffers)
{
    CWideStringConverter converter;
    const char16_t* wide = converter.FromUTF8("kept");
    const char* narrow = converter.ToUTF8(u"kept too");
    // Neither code page number is supported. The failed calls must leave both buffers alone, since
    // the caller may still hold pointers from earlier conversions.
    EXPECT_EQ(converter.ToWide(1252, "text"), nullptr);
    EXPECT_EQ(converter.ToMultiByte(932, u"text"), nullptr);
    EXPECT_EQ(std::u16string(wide), u"kept");
    EXPECT_STREQ(narrow, "kept too");
}

} // namespace
