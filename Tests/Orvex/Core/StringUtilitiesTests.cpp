/*
 * Checks helpers for null-terminated strings, mostly with direct calls or tables of inputs and
 * expected results. Null text goes into each helper: searches answer -1 and counts answer 0 for
 * it. The wildcard matcher is tested twice, first with chosen edge cases and then on random inputs
 * against a small recursive model that is simple enough to verify by reading.
 */
#include "Orvex/Core/StringUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace
{

using namespace Orvex::Core;

TEST(StringUtilities, EqualityAndLengthAcceptNull)
{
    EXPECT_TRUE(StringsEqual(nullptr, nullptr));
    // Null and empty text are different for equality, although IsNullOrEmpty accepts both.
    EXPECT_FALSE(StringsEqual(nullptr, ""));
    EXPECT_FALSE(StringsEqual("", nullptr));
    EXPECT_TRUE(StringsEqual("abc", "abc"));
    EXPECT_FALSE(StringsEqual("abc", "abd"));

    EXPECT_EQ(StringLength(nullptr), 0);
    EXPECT_EQ(StringLength("abcd"), 4);
    EXPECT_TRUE(IsNullOrEmpty(nullptr));
    EXPECT_TRUE(IsNullOrEmpty(""));
    EXPECT_FALSE(IsNullOrEmpty(" "));
}

TEST(StringUtilities, FindStringStartsAtTheGivenPosition)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        std::int32_t start;
        std::int32_t expected;
    };
    // "bc" occurs at 1 and 4, so starting at 2 finds 4, while starting at 5 leaves only "c". A
    // start beyond the end gives -1 and a negative one searches from the beginning. An empty
    // pattern matches at the start position, except in an empty text, where the result is -1.
    const Case cases[] = {
        {"abcabc", "bc", 0, 1},   {"abcabc", "bc", 2, 4}, {"abcabc", "bc", 5, -1}, {"abcabc", "bc", 6, -1},
        {"abcabc", "bc", 60, -1}, {"abcabc", "x", 0, -1}, {nullptr, "a", 0, -1},   {"abc", nullptr, 0, -1},
        {"", "", 0, -1},          {"abc", "", 1, 1},      {"abc", "ab", -2, 0},
    };
    // The messages replace null with a word because streaming a null character pointer is
    // undefined behaviour.
    for (const Case& c : cases)
        EXPECT_EQ(FindString(c.text, c.pattern, c.start), c.expected)
            << (c.text ? c.text : "(null)") << " / " << (c.pattern ? c.pattern : "(null)") << " from " << c.start;
}

TEST(StringUtilities, FindCharCountsTheTerminatingNul)
{
    // The terminator is searchable like any other character, and its index equals the length.
    EXPECT_EQ(FindChar("abc", '\0', 0), 3);
    EXPECT_EQ(FindChar("abc", 'b', 0), 1);
    EXPECT_EQ(FindChar("abc", 'b', 2), -1);
    EXPECT_EQ(FindChar("abc", 'a', 10), -1);
    EXPECT_EQ(FindChar("abc", 'a', -1), 0);
    EXPECT_EQ(FindChar(nullptr, 'a', 0), -1);

    // For the backward search a start of 0 means from the end. A positive start is the highest
    // index looked at: from 2 the dot at 3 is out of reach and the one at 1 is found. A start past
    // the end, such as 99, is treated as the end.
    EXPECT_EQ(ReverseFindChar("a.b.c", '.', 0), 3);
    EXPECT_EQ(ReverseFindChar("a.b.c", '.', 2), 1);
    EXPECT_EQ(ReverseFindChar("a.b.c", '.', 3), 3);
    EXPECT_EQ(ReverseFindChar("a.b.c", '.', 99), 3);
    EXPECT_EQ(ReverseFindChar("a.b.c", '\0', 0), 5);
    EXPECT_EQ(ReverseFindChar("a.b.c", 'x', 0), -1);
    EXPECT_EQ(ReverseFindChar(nullptr, 'x', 0), -1);
}

TEST(StringUtilities, FindFirstOfGivesTheLengthWhenNoneOccurs)
{
    EXPECT_EQ(FindFirstOf("path/to:file", "/:", 0), 4);
    EXPECT_EQ(FindFirstOf("path/to:file", "/:", 5), 7);
    // No separator occurs, so the result is the length 4, the same number as the real hit in the
    // first line. A caller has to compare the result with the length to tell them apart. Starting
    // at the end gives -1 instead.
    EXPECT_EQ(FindFirstOf("path", "/:", 0), 4);
    EXPECT_EQ(FindFirstOf("path", "/:", 4), -1);
    EXPECT_EQ(FindFirstOf("path", "/:", -2), 4);
    EXPECT_EQ(FindFirstOf(nullptr, "/", 0), -1);
    // A null set acts like a set without characters: nothing is found and the length comes back.
    EXPECT_EQ(FindFirstOf("path", nullptr, 1), 4);
}

TEST(StringUtilities, CommonPrefixAndSubstringCounts)
{
    EXPECT_EQ(CommonPrefixLength("preset01", "preset02"), 7);
    EXPECT_EQ(CommonPrefixLength("abc", "abc"), 3);
    EXPECT_EQ(CommonPrefixLength("abc", "ab"), 2);
    EXPECT_EQ(CommonPrefixLength("", "abc"), 0);
    EXPECT_EQ(CommonPrefixLength(nullptr, "abc"), 0);
    EXPECT_EQ(CommonPrefixLength("abc", nullptr), 0);

    // Matches do not overlap: "aa" fits "aaaa" at three positions, but the search goes on behind
    // each hit and counts 2.
    EXPECT_EQ(CountSubstrings("aaaa", "aa"), 2);
    EXPECT_EQ(CountSubstrings("a;b;c", ";"), 2);
    EXPECT_EQ(CountSubstrings("aaaa", ""), 0);
    EXPECT_EQ(CountSubstrings(nullptr, "a"), 0);
    EXPECT_EQ(CountSubstrings("a", nullptr), 0);
}

TEST(StringUtilities, ContainsTokenMatchesWholeItemsOnly)
{
    struct Case
    {
        const char* word;
        const char* list;
        char separator;
        bool expected;
    };
    // A hit counts only when separators or the ends of the list enclose it. In "MyPreset;Preset;X"
    // the first hit follows a letter and is rejected, so the search must go on to the second. Case
    // matters, and an empty word is not found even where the list has an empty item.
    const Case cases[] = {
        {"Preset", "Init;Preset", ';', true}, {"Preset", "Presets;Init", ';', false},
        {"Preset", "Preset", ';', true},      {"Preset", "MyPreset;Preset;X", ';', true},
        {"Preset", "preset", ';', false},     {"", "Init;;Preset", ';', false},
        {"Init", "Init;Preset", ';', true},   {"Init", "Ini", ';', false},
        {nullptr, "Init", ';', false},        {"Init", nullptr, ';', false},
        {".wav", ".aif,.wav", ',', true},     {".wav", ".wave,.aif", ',', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsToken(c.word, c.list, c.separator), c.expected)
            << (c.word ? c.word : "(null)") << " in " << (c.list ? c.list : "(null)");
}

TEST(StringUtilities, WildcardMatchHandlesStarsQuestionMarksCaseAndStop)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        char stop;
        bool expected;
    };
    // The stop character ends the text and the pattern alike, so "abc;def" against "abc;x"
    // compares just "abc" with "abc". A star may match nothing, but "*?" needs at least one
    // character. "aaab" against "*aab" needs a retry: the attempt at index 0 fails on the third
    // letter, and the star then takes one "a". Ignoring case does not fold the non-ASCII bytes
    // 0x89 and 0xA9 together.
    const Case cases[] = {
        {"Knob_01.png", "knob_*.PNG", false, '\0', true},
        {"Knob_01.png", "knob_*.PNG", true, '\0', false},
        {"abc", "a?c", true, '\0', true},
        {"abc", "a*d", true, '\0', false},
        {"aaab", "*aab", true, '\0', true},
        {"abc;def", "abc", true, ';', true},
        {"abc;def", "abc;x", true, ';', true},
        {"abc", "abc;", true, ';', true},
        {"abd;abc", "abc", true, ';', false},
        {"", "*", true, '\0', true},
        {"", "", true, '\0', true},
        {"", "?", true, '\0', false},
        {"a", "", true, '\0', false},
        {"abc", "*", true, '\0', true},
        {"abc", "***", true, '\0', true},
        {"ab", "*?", true, '\0', true},
        {"a", "*?", true, '\0', true},
        {"", "*?", true, '\0', false},
        {"mississippi", "m*iss*ppi", true, '\0', true},
        {"mississippi", "m*iss*x", true, '\0', false},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T*", false, '\0', false},
        {"abc", nullptr, true, '\0', false},
        {nullptr, "*", true, '\0', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive, c.stop), c.expected)
            << (c.text ? c.text : "(null)") << " ~ " << (c.pattern ? c.pattern : "(null)");
}

// Straightforward recursive matcher used as the reference model.
bool ReferenceMatch(const char* text, const char* pattern)
{
    // A used-up pattern matches only a used-up text, which makes the match cover the whole string.
    if (*pattern == '\0')
        return *text == '\0';
    // A star either matches nothing and is skipped, or takes one character and stays in place. The
    // check of the text keeps the second branch from running past the terminator.
    if (*pattern == '*')
        return ReferenceMatch(text, pattern + 1) || (*text != '\0' && ReferenceMatch(text + 1, pattern));
    // This test has to follow the star case, because a star can still match an empty rest.
    if (*text == '\0')
        return false;
    return (*pattern == '?' || *pattern == *text) && ReferenceMatch(text + 1, pattern + 1);
}

TEST(StringUtilities, WildcardMatchAgreesWithAReferenceMatcher)
{
    // The fixed seed yields the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(20240601u);
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        std::string pattern;
        // Texts have 0 to 7 characters and patterns 0 to 6, which covers empty input and keeps the
        // model's branching recursion cheap.
        const int textLength = static_cast<int>(random() % 8);
        const int patternLength = static_cast<int>(random() % 7);
        for (int j = 0; j < textLength; ++j)
            text += "ab"[random() % 2];
        for (int j = 0; j < patternLength; ++j)
            pattern += "ab*?"[random() % 4];
        // The first disagreement ends the test, so the message shows a single failing pair.
        ASSERT_EQ(WildcardMatch(text.c_str(), pattern.c_str(), true, '\0'),
                  ReferenceMatch(text.c_str(), pattern.c_str()))
            << text << " ~ " << pattern;
    }
}

TEST(StringUtilities, HasWildcardsLooksForStarOrQuestionMark)
{
    EXPECT_TRUE(HasWildcards("*.png"));
    EXPECT_TRUE(HasWildcards("a?c"));
    EXPECT_FALSE(HasWildcards("plain.png"));
    EXPECT_FALSE(HasWildcards(""));
    EXPECT_FALSE(HasWildcards(nullptr));
}

} // namespace
