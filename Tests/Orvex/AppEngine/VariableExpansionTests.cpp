/*
 * Checks how text between a pair of delimiters is replaced by variable values, first through the
 * static CSkinParser functions and then through whole parses. The static tests pass their own
 * value table; the numeric ones read a single attribute through a parser and compare the result,
 * the stored value and the logged messages. The last three parse small markup strings, so their
 * variables come from SetVariable, built-ins, VARIABLE elements, REPEAT and template parameters. A
 * reference that finds no value keeps its delimiters, and several tests rely on that to recognise
 * it.
 */
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using AppEngineTest::CParserFixture;
using Orvex::AppEngine::CSkinParser;
using Orvex::Containers::CNamedAttributes;
using Orvex::Core::CCharString;
using Strings = std::vector<std::string>;

// A closing delimiter can also open the next reference. With a missing, "$a$b$" keeps "$a", and
// the second $ then pairs with the third, which gives "$a2"; with a set, the same text gives "12".
TEST(VariableExpansion, SubstitutesReferencesAsTheDelimiterRulesSay)
{
    struct Case
    {
        const char* text;
        bool withA;
        const char* expected;
        bool changed;
    };
    const Case cases[] = {
        {"$a$", true, "1", true},
        {"x$a$y", true, "x1y", true},
        {"$c$", true, "$c$", false},
        {"$a$ and $b$", true, "1 and 2", true},
        {"$a$b$", true, "12", true},
        {"$a$b$", false, "$a2", true},
        {"$", true, "$", false},
        {"$$", true, "$$", false},
        {"no reference", true, "no reference", false},
    };
    for (const Case& c : cases)
    {
        CNamedAttributes values;
        if (c.withA)
            values.SetAttribute("a", "1");
        values.SetAttribute("b", "2");
        CCharString text(c.text);
        // The text is rewritten in place, and the result is true only when something was replaced,
        // so "$c$" gives false although it has the form of a reference.
        EXPECT_EQ(CSkinParser::ExpandVariables(values, text, '$'), c.changed) << c.text;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text;
    }
}

TEST(VariableExpansion, AttributesOnlyChangedValuesAreWrittenBack)
{
    CNamedAttributes values;
    values.SetAttribute("v", "7");
    CNamedAttributes attributes;
    attributes.SetAttribute("x", "$v$$v$");
    attributes.SetAttribute("y", "$w$");
    // A null value has nothing to expand and must come through still null, not as empty text.
    attributes.SetAttribute("z", nullptr);
    // One changed attribute is enough for true.
    EXPECT_TRUE(CSkinParser::ExpandVariablesInAttributes(values, attributes, '$'));
    EXPECT_EQ(AppEngineTest::AttributesText(attributes), "x=77 y=$w$ z=(null)");
}

// Reads one attribute with the parser's numeric readers.
struct CNumberCase
{
    const char* text; // null: missing
    bool ok;
    // Content of the variable after the call; for a refused text this is what it held before.
    double value;
    // Null means that nothing may be logged.
    const char* message;
};

// Missing and empty attributes succeed and leave the caller's default of -1. The texts inf and
// 0x10 are refused even though the C function strtod would read both as numbers.
TEST(VariableExpansion, DoubleAttributeReadsNumbersAndFormulas)
{
    const CNumberCase cases[] = {
        {nullptr, true, -1.0, nullptr},
        {"", true, -1.0, nullptr},
        {"0.5", true, 0.5, nullptr},
        {"1e5", true, 100000.0, nullptr},
        {"-2.5E-1", true, -0.25, nullptr},
        {"1/4", true, 0.25, nullptr},
        {"inf", false, -1.0, "E: Line 0:'inf' is an invalid formula."},
        {"0x10", false, -1.0, "E: Line 0:'0x10' is an invalid formula."},
        {"abc", false, -1.0, "E: Line 0:'abc' is an invalid formula."},
    };
    for (const CNumberCase& c : cases)
    {
        CParserFixture f;
        CNamedAttributes attributes;
        if (c.text != nullptr)
            attributes.SetAttribute("v", c.text);
        double value = -1.0;
        EXPECT_EQ(f.parser.GetDoubleAttribute(attributes, "v", value), c.ok) << (c.text ? c.text : "missing");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "missing");
        EXPECT_EQ(f.Messages(), c.message ? Strings{c.message} : Strings{}) << (c.text ? c.text : "missing");
    }
}

// Fractions are cut off, so 10/4 = 2.5 gives 2, and a negative number wraps modulo 2^32, so -2
// gives 4294967294. A missing attribute stores 0 here, unlike the double reader, which leaves the
// default in place.
TEST(VariableExpansion, UIntAttributeRefusesWhatNoInt32Holds)
{
    const CNumberCase cases[] = {
        {nullptr, true, 0.0, nullptr},
        {"12", true, 12.0, nullptr},
        {"-2", true, 4294967294.0, nullptr},
        {"2.9", true, 2.0, nullptr},
        {"10/4", true, 2.0, nullptr},
        {"2^40", false, 77.0, "E: Line 0:'2^40' is an invalid formula."},
        {"0/0", false, 77.0, "E: Line 0:'0/0' is an invalid formula."},
        {"99999999999", false, 77.0, "E: Line 0:'99999999999' is an invalid formula."},
        {"1/0", false, 77.0, "E: Line 0:'1/0' is an invalid formula."},
    };
    for (const CNumberCase& c : cases)
    {
        CParserFixture f;
        CNamedAttributes attributes;
        if (c.text != nullptr)
            attributes.SetAttribute("v", c.text);
        // No row that succeeds expects 77, so finding it again shows that a refused text left the
        // variable untouched.
        unsigned value = 77;
        EXPECT_EQ(f.parser.GetUIntAttribute(attributes, "v", value), c.ok) << (c.text ? c.text : "missing");
        EXPECT_EQ(static_cast<double>(value), c.value) << (c.text ? c.text : "missing");
        EXPECT_EQ(f.Messages(), c.message ? Strings{c.message} : Strings{}) << (c.text ? c.text : "missing");
    }
}

TEST(VariableExpansion, BuiltInsAndApplicationVariablesLastOneParse)
{
    CParserFixture f;
    f.parser.SetVariable("mine", "m");
    // A built-in name can be assigned, but the parse below still sees the parser's own value.
    f.parser.SetVariable("_SYSTEM_TYPE_", "overwritten");
    EXPECT_TRUE(f.parser.ParseString("<A s='$_SYSTEM_TYPE_$' p='$_PROCESSOR_ARCHITECTURE_$' m='$mine$'/>"));
    // Attributes are recorded in name order, not in the order of the markup.
    EXPECT_EQ(f.recorder.events[0], "<A m=m p=x64 s=Linux>");
    EXPECT_TRUE(f.parser.ParseString("<A m='$mine$'/>"));
    // A lone element records two events, so index 2 is the start of the second parse.
    EXPECT_EQ(f.recorder.events[2], "<A m=$mine$>");
}

TEST(VariableExpansion, ProgramFilesAndDocumentsFoldersAreDefined)
{
    CParserFixture f;
    EXPECT_TRUE(f.parser.ParseString(
        "<A p='$_PROGRAM_FILES_PATH_$' x='$_PROGRAM_FILES_PATH_X86_$' y='$_PROGRAM_FILES_PATH_X64_$'/>"));
    ASSERT_EQ(f.recorder.events.size(), 2u);
    // A leftover $ would mean an undefined name; the paths themselves are not compared.
    EXPECT_EQ(f.recorder.events[0].find('$'), std::string::npos) << f.recorder.events[0];
}

TEST(VariableExpansion, ExpandTextSeesRepeatIndexAndTemplateParameters)
{
    CParserFixture f;
    Strings expanded;
    // The hook runs while the parser is inside the markup, so each X expands the text with the
    // variables in force at its own place.
    f.parser.SetStartElementCommand("X", new AppEngineTest::CRecorder::CHookedStart(f.recorder, "X", [&](const auto&) {
                                        char* text = nullptr;
                                        // The expanded text comes back in a new array that the
                                        // caller must delete[].
                                        f.parser.ExpandText("$index$:$p$:$g$", &text);
                                        expanded.push_back(text);
                                        delete[] text;
                                    }));
    EXPECT_TRUE(f.parser.ParseString("<A><VARIABLE id='g' value='G'/>"
                                     "<TEMPLATE id='T' p='d'><REPEAT count='2'><X/></REPEAT></TEMPLATE>"
                                     "<T p='P'/><X/></A>"));
    // REPEAT counts from 0, and the argument P replaces the template's d. The third X stands
    // outside both, where only g is still defined.
    EXPECT_EQ(expanded, (Strings{"0:P:G", "1:P:G", "$index$:$p$:G"}));
}

} // namespace
