#include "Orvex/Core/Graphics/Abbreviate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct AbbreviateCase
{
    const char* text;
    int maxLength;
    bool removePunctuation;
    const char* expected;
};

class AbbreviateTable : public ::testing::TestWithParam<AbbreviateCase>
{
};

TEST_P(AbbreviateTable, ShortensAsLabelsAre)
{
    const AbbreviateCase& c = GetParam();
    EXPECT_EQ(std::string(c.expected), Orvex::Graphics::Abbreviate(c.text, c.maxLength, c.removePunctuation));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbbreviateTable,
    ::testing::Values(
        // Fits already: unchanged, spaces and all.
        AbbreviateCase{"Gain", 4, true, "Gain"}, AbbreviateCase{"a  b", 10, true, "a  b"},
        AbbreviateCase{"", 0, true, ""},
        // Spaces suffice: the first separators go, the later ones stay single.
        AbbreviateCase{"a b c d", 5, true, "abc d"}, AbbreviateCase{"a b c d", 6, true, "ab c d"},
        AbbreviateCase{"a  b c", 5, true, "ab c"},
        // The vowel stage starts at the end of the last word and stops at 0.
        AbbreviateCase{"Low Frequency", 10, true, "LowFrequnc"},
        // Punctuation goes before vowels only when asked; parentheses stay.
        AbbreviateCase{"Mix-(dry)", 8, true, "Mix(dry)"}, AbbreviateCase{"Mix-(dry)", 8, false, "Mix-(dr)"},
        // Doubled lowercase letters, then inner letters, then the last one;
        // the first letter of a word always stays.
        AbbreviateCase{"Bllm", 3, true, "Blm"}, AbbreviateCase{"Bcdfg", 2, true, "Bg"},
        AbbreviateCase{"Bcdfg", 1, true, "B"},
        // Uppercase letters and digits are never removed one by one: the
        // result is cut, at a character boundary.
        AbbreviateCase{"ABCDEF", 3, true, "ABC"}, AbbreviateCase{"AB\xC3\xA9", 3, true, "AB"},
        AbbreviateCase{"X", 0, true, ""}, AbbreviateCase{"XY", -4, true, ""}));

TEST(Abbreviate, NullTextIsEmpty)
{
    EXPECT_EQ("", Orvex::Graphics::Abbreviate(nullptr, 3, true));
}

} // namespace
