/*
 * Checks the two parsers that turn attribute text into codes for a parameter's value type and its
 * response curve. Tables of words go through an attribute set, and the code that comes back is
 * compared with the expected one. Words must match whole and in exact case; anything else falls
 * back, to the caller's default for value types and to the linear curve for responses. The last
 * test hands the codes on to the curve lookup and evaluates the curves.
 */
#include "Orvex/DataModel/Objects/AttributeValueParsers.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/ParamValueMapping.h"
#include "Orvex/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Orvex::Containers::CNamedAttributes;
using namespace Orvex::DataModel::Objects;

struct CTextCase
{
    const char* text; // null: the attribute is absent
    int expected;
};

CNamedAttributes AttributesWith(const char* name, const char* text)
{
    CNamedAttributes attributes;
    // A decoy holding a word that ParseValueType knows: a parser reading the wrong attribute would
    // return kParamBoolean instead of the default. Leaving the named attribute out is a separate
    // case from giving it empty text.
    attributes.SetAttribute("other", "boolean");
    if (text != nullptr)
        attributes.SetAttribute(name, text);
    return attributes;
}

// The caller's default is a code no word yields, so a fall-back is visible.
constexpr int kDefault = kParamTrigger;

TEST(ParseValueType, RecognisesOnlyWholeWordsAndElseKeepsTheDefault)
{
    const CTextCase cases[] = {
        {"boolean", kParamBoolean},
        {"integer", kParamInteger},
        {"enumeration", kParamInteger},
        {nullptr, kDefault},
        {"", kDefault},
        {"Boolean", kDefault},
        {"INTEGER", kDefault},
        {"boolean ", kDefault},
        {" boolean", kDefault},
        {"booleans", kDefault},
        {"real", kDefault},
    };
    for (const CTextCase& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(absent)");
        EXPECT_EQ(c.expected, ParseValueType(AttributesWith("param_type", c.text), "param_type", kDefault));
    }
    // A different default shows that the fall-back is the argument passed in and not one fixed
    // code.
    EXPECT_EQ(kParamReal, ParseValueType(AttributesWith("type", "linear"), "type", kParamReal));
}

TEST(ParseResponseCurve, MapsEachWordToItsCodeAndAnythingElseToLinear)
{
    const CTextCase cases[] = {
        {"log3", 0},   {"log2", 1},  {"log1", 2},  {"square_root", 4},  {"log", 5},   {"exp", 7},
        {"square", 8}, {"exp1", 10}, {"exp2", 11}, {"exp3", 12},        {nullptr, 6}, {"", 6},
        {"linear", 6}, {"EXP", 6},   {"exp ", 6},  {"square_roots", 6}, {"exp4", 6},
    };
    for (const CTextCase& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(absent)");
        EXPECT_EQ(c.expected, ParseResponseCurve(AttributesWith("response_curve", c.text), "response_curve"));
    }
    // The word present would give 7, but the name asked for is absent, so the result is linear.
    EXPECT_EQ(kLinearResponseCurve, ParseResponseCurve(AttributesWith("response_curve", "exp"), "missing"));
}

// The words name pairs of inverse curves: a logarithmic response followed by
// its exponential partner gives the value back.
TEST(ParseResponseCurve, PairedWordsSelectInverseCurves)
{
    const char* const pairs[][2] = {
        {"log", "exp"}, {"log1", "exp1"}, {"log2", "exp2"}, {"log3", "exp3"}, {"square_root", "square"},
    };
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair[0]);
        const int first = ParseResponseCurve(AttributesWith("c", pair[0]), "c");
        const int second = ParseResponseCurve(AttributesWith("c", pair[1]), "c");
        // Partner codes lie at equal distances around the linear code 6: log is 5 and exp is 7,
        // log3 is 0 and exp3 is 12. Each pair therefore adds up to 12.
        EXPECT_EQ(12, first + second);
        const Orvex::Math::IFunction* f = ParamValueMapping::ResponseCurve(first);
        const Orvex::Math::IFunction* g = ParamValueMapping::ResponseCurve(second);
        ASSERT_NE(nullptr, f);
        ASSERT_NE(nullptr, g);
        // Both ends of the range are included, and the tolerance absorbs the rounding of two
        // evaluations in a row.
        for (const double x : {0.0, 0.1, 0.5, 0.9, 1.0})
            EXPECT_NEAR(x, g->Evaluate(f->Evaluate(x)), 1e-6) << "x = " << x;
        // Without this check, two curves that both returned x unchanged would pass the loop above.
        EXPECT_GT(std::fabs(f->Evaluate(0.25) - 0.25), 1e-3) << "a bent curve, not the identity";
    }
}

} // namespace
