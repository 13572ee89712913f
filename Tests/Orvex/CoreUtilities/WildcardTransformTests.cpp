/*
 * Checks TransformByWildcards, which matches a text against a pattern, captures what each
 * separator stands for and puts the captures into the separators of a template in order. A text
 * that does not match gives null, while an empty result is a valid answer. The Transform helper
 * frees the returned array and shows null as "<null>", so the two can be told apart.
 */
#include "Orvex/CoreUtilities/WildcardTransform.h"

#include "Orvex/Core/StringUtilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using Orvex::CoreUtilities::TransformByWildcards;

std::string Transform(const char* text, const char* pattern, const char* templateText, bool captureSingle = false)
{
    std::unique_ptr<char[]> result(TransformByWildcards(text, pattern, templateText, '*', captureSingle));
    return result != nullptr ? std::string(result.get()) : std::string("<null>");
}

struct TransformCase
{
    const char* text;
    const char* pattern;
    const char* templateText;
    bool captureSingle;
    const char* expected;
};

TEST(TransformByWildcardsTest, CarriesCapturesIntoTheTemplate)
{
    const TransformCase cases[] = {
        {"dsp.gain.value", "dsp.*.value", "gui.*.text", false, "gui.gain.text"},
        {"voice3.gain", "voice*.gain", "gain*", false, "gain3"},
        {"dsp.gain.value", "*.value", "*.text", false, "dsp.gain.text"},
        {"dsp.gain.value", "dsp.*", "gui.*", false, "gui.gain.value"},
        {"a.x.y.z", "a.*.*.z", "b.*-*", false, "b.x-y"},
        {"a.x.y.z", "a.*.*.z", "*/*/end", false, "x/y/end"},
        {"anything", "*", "all.*", false, "all.anything"},
        {"voice3.gain", "voice*.gain", "fixed", false, "fixed"},
        {"a.b", "a.*", "x*y*z", false, "xbyz"},
        {"dsp..value", "dsp.*.value", "[*]", false, "[]"},
        // Fixed pieces are found from left to right.
        {"p.a.b.q", "p.*.q", "*", false, "a.b"},
        {"x.one.x.two", "x.*.x.*", "*+*", false, "one+two"},
    };
    for (const TransformCase& c : cases)
        EXPECT_EQ(Transform(c.text, c.pattern, c.templateText, c.captureSingle), c.expected)
            << c.text << " by " << c.pattern << " into " << c.templateText;
}

TEST(TransformByWildcardsTest, AdjacentSeparatorsActAsOneOrCaptureSingleCharacters)
{
    // Without single capture "**" works as one separator in pattern and template alike, so "12" is
    // carried over once, not twice.
    EXPECT_EQ(Transform("a12b", "a**b", "x**y"), "x12y");
    EXPECT_EQ(Transform("a12b", "a**b", "x*"), "x12");
    EXPECT_EQ(Transform("a12b", "a**b", "x**y", true), "x12y");
    // With single capture a separator takes one character at most: "1" is kept and the rest of
    // "p12" is dropped. With nothing left the capture is empty and the text still matches.
    EXPECT_EQ(Transform("p12", "p*", "q*", true), "q1");
    EXPECT_EQ(Transform("p", "p*", "q*", true), "q");
}

TEST(TransformByWildcardsTest, EmptyPatternGivesTheTemplateWithoutSeparators)
{
    // An empty or null pattern accepts the text without capturing anything, so the template's
    // separators simply disappear.
    EXPECT_EQ(Transform("whatever", "", "a*b*c"), "abc");
    EXPECT_EQ(Transform("whatever", nullptr, "plain"), "plain");
    // A null template acts as an empty one and gives empty text, because null is kept for a failed
    // match.
    EXPECT_EQ(Transform("whatever", "a*", nullptr), "");
    EXPECT_EQ(Transform("a.b", "a.*", ""), "");
}

TEST(TransformByWildcardsTest, TextThatDoesNotMatchGivesNull)
{
    EXPECT_EQ(Transform("abc", "x*", "y*"), "<null>");
    EXPECT_EQ(Transform("dsp.gain", "dsp.*.value", "gui.*.text"), "<null>");
    EXPECT_EQ(Transform("", "a*", "b*"), "<null>");
    // Called directly to compare with a real null pointer; a null text counts as no match.
    EXPECT_EQ(TransformByWildcards(nullptr, "a*", "b*", '*', false), nullptr);
}

TEST(TransformByWildcardsTest, OtherSeparators)
{
    // The separator is a parameter, so '%' takes over the role that '*' has in the other tests.
    std::unique_ptr<char[]> result(TransformByWildcards("in.left.gain", "in.%.gain", "out.%.level", '%', false));
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result.get(), "out.left.level");
}

TEST(TransformByWildcardsTest, AgreesWithWildcardMatchOnMatchingIds)
{
    // What the caller checks first and what the transformation relies on.
    const char* const ids[] = {"dsp.gain.value", "dsp.mix.value", "dsp..value"};
    for (const char* id : ids)
    {
        ASSERT_TRUE(Orvex::Core::WildcardMatch(id, "dsp.*.value"));
        // The empty capture of "dsp..value" gives "gui..text", which WildcardMatch must accept as
        // well.
        const std::string name = Transform(id, "dsp.*.value", "gui.*.text");
        EXPECT_TRUE(Orvex::Core::WildcardMatch(name.c_str(), "gui.*.text")) << name;
    }
}

} // namespace
