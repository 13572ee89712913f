#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using AppEngineTest::CParserFixture;
using AppEngineTest::CScriptEngineDouble;
using Halvane::Testing::ScopedTempFolder;
using Strings = std::vector<std::string>;

using AppEngineTest::CParsed;
using AppEngineTest::ExpectParsed;
using AppEngineTest::Parse;
using AppEngineTest::SParseCase;

TEST(IncludeDirective, IncludeOnceReadsOneFileOnceHoweverItIsNamed)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    folder.WriteFile("sub/b.velum", "<B/>");
    folder.WriteFile("sub/A.velum", "<A/>");
    // Differs from the file above only in case and must count as a separate file. This needs a
    // file system that tells case apart; elsewhere this write would replace the content of the
    // other one.
    folder.WriteFile("sub/a.velum", "<C/>");
    const std::string absolute = folder / "sub/b.velum";
    // Three spellings of the path to b.velum, relative, absolute and with a dot segment, give a
    // single B. The plain INCLUDE at the end ignores that record and reads the file again, hence
    // the second B.
    const CParsed parsed = Parse("<D><INCLUDE_ONCE file='sub/b.velum'/><INCLUDE_ONCE file='" + absolute +
                                     "'/><INCLUDE_ONCE file='sub/./b.velum'/>"
                                     "<INCLUDE_ONCE file='sub/A.velum'/><INCLUDE_ONCE file='sub/a.velum'/>"
                                     "<INCLUDE file='sub/b.velum'/></D>",
                                 folder.Text());
    EXPECT_TRUE(parsed.result);
    EXPECT_EQ(parsed.events, (Strings{"<D>", "<B>", "</B>", "<A>", "</A>", "<C>", "</C>", "<B>", "</B>", "</D>"}));
}

// A file above the top-level folder, reached with "..", is the same file as
// when named absolutely.
TEST(IncludeDirective, IncludeOnceKnowsAFileReachedFromASubFolder)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    folder.WriteFile("piece.velum", "<B/>");
    // The top-level file lies in sub, so "../piece.velum" leads to the folder above it. The third
    // spelling goes down into sub and up again before it reaches the same file.
    const std::string top = folder.WriteFile(
        "sub/top.velum", "<D><INCLUDE_ONCE file='../piece.velum'/><INCLUDE_ONCE file='" + (folder / "piece.velum") +
                             "'/><INCLUDE_ONCE file='../sub/../piece.velum'/></D>");
    CParserFixture f;
    EXPECT_TRUE(f.parser.ParseFile(top.c_str()));
    EXPECT_EQ(f.Messages(), Strings{});
    EXPECT_EQ(f.recorder.events, (Strings{"<D>", "<B>", "</B>", "</D>"}));
}

TEST(IncludeDirective, RelativeIncludesJoinTheTopLevelFolder)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    // The first include is joined to the folder of the top-level file. The second spells out its
    // folder through a variable whose value must end in a separator, since none is written before
    // "here.velum".
    folder.WriteFile("sub/outer.velum", "<A><INCLUDE file='sub/inner.velum'/><INCLUDE file='$_DIR_$here.velum'/></A>");
    folder.WriteFile("sub/inner.velum", "<B/>");
    folder.WriteFile("sub/here.velum", "<C/>");
    CParserFixture f;
    // The missing file makes the result false, but parsing goes on: the second include still
    // delivers C.
    EXPECT_TRUE(f.parser.ParseFile((folder / "sub/outer.velum").c_str()) == false);
    // "sub/inner.velum" is taken from the top-level folder (sub/), so it names sub/sub/inner.velum.
    EXPECT_EQ(f.Messages(), (Strings{"E: " + folder.Text() + "/sub/sub/inner.velum: file does not exist"}));
    EXPECT_EQ(f.recorder.events, (Strings{"<A>", "<C>", "</C>", "</A>"}));
}

TEST(IncludeDirective, MissingFilesAndContentAsTable)
{
    // For ignore_missing the word "true" counts and "1" does not, so the second row still reports
    // the file. When content is given, file is not consulted: "x" does not exist, yet nothing is
    // logged. An INCLUDE without either attribute fails with an empty path in its message.
    const SParseCase cases[] = {
        {"<A><INCLUDE file='none.velum' ignore_missing='true'/></A>", true, {"<A>", "</A>"}, {}},
        {"<A><INCLUDE file='none.velum' ignore_missing='1'/></A>",
         false,
         {"<A>", "</A>"},
         {"E: /none.velum: file does not exist"}},
        {"<A><INCLUDE/></A>", false, {"<A>", "</A>"}, {"E: : file does not exist"}},
        {"<A><INCLUDE_ONCE file='none.velum' ignore_missing='true'/></A>", true, {"<A>", "</A>"}, {}},
        {"<A><VARIABLE id='m' value='&lt;B/&gt;'/><INCLUDE content='$m$' file='x'/></A>",
         true,
         {"<A>", "<B>", "</B>", "</A>"},
         {}},
        {"<A><INCLUDE content='&lt;MODEL/&gt;'/></A>", true, {"<A>", "<MODEL>", "</MODEL>", "</A>"}, {}},
    };
    for (const SParseCase& c : cases)
        ExpectParsed(c, Parse(c.markup, "/"));
}

TEST(IncludeDirective, IncludedRootElementIsRefused)
{
    // The same included MODEL passes in the table above, where no root element name is set. Once
    // the name is reserved, the included element gives no start event, though its end event still
    // arrives, so the expected list has two ends for one start. The include after it is read as
    // usual.
    CParserFixture f;
    f.parser.SetRootElementName("MODEL");
    EXPECT_FALSE(
        f.parser.ParseString("<MODEL><INCLUDE content='&lt;MODEL/&gt;'/><INCLUDE content='&lt;A/&gt;'/></MODEL>"));
    EXPECT_EQ(f.Messages(), (Strings{"E: Invalid file: 'MODEL' is reserved for root element"}));
    EXPECT_EQ(f.recorder.events, (Strings{"<MODEL>", "</MODEL>", "<A>", "</A>", "</MODEL>"}));
}

TEST(VariableDirective, ValuesFormulasAndRedefinitions)
{
    struct Case
    {
        const char* markup;
        bool result;
        // The text "$x$" means that no variable x was defined, because an unknown reference stays
        // as written.
        const char* expected; // the attribute v of B
        Strings messages;
    };
    // Formula results are written with up to twenty digits and without trailing zeros: 10/4 gives
    // 2.5, 8/4 gives 2, and 0.1 shows the rounding of its binary form. Division by zero yields inf
    // and is no error. A formula takes precedence over value and does not fall back to it: with
    // "1+" and "v" together, x stays undefined. A second definition replaces the first either way;
    // override merely silences the warning.
    const Case cases[] = {
        {"<VARIABLE id='x' value='t'/>", true, "t", {}},
        {"<VARIABLE id='x' formula='10/4'/>", true, "2.5", {}},
        {"<VARIABLE id='x' formula='8/4'/>", true, "2", {}},
        {"<VARIABLE id='x' formula='-12'/>", true, "-12", {}},
        {"<VARIABLE id='x' formula='0.1'/>", true, "0.10000000000000000555", {}},
        {"<VARIABLE id='x' formula='2^40'/>", true, "1099511627776", {}},
        {"<VARIABLE id='x' formula='1/0'/>", true, "inf", {}},
        {"<VARIABLE id='x' formula='1+' value='v'/>", false, "$x$", {"E: x:'1+' is an invalid formula."}},
        {"<VARIABLE value='v'/>", false, "$x$", {"E: mandatory id for VARIABLE attribute empty or missing"}},
        {"<VARIABLE id='x' value='1'/><VARIABLE id='x' value='2'/>",
         true,
         "2",
         {"W: x variable already in use. New definition will overwrite previous one."}},
        {"<VARIABLE id='x' value='1'/><VARIABLE id='x' value='2' override='1'/>", true, "2", {}},
        {"<VARIABLE id='x'/>", true, "$x$", {}},
        {"<VARIABLE id='x' script='1+1'/>", false, "$x$", {"E: No build-time script engine: scripts cannot run here"}},
    };
    for (const Case& c : cases)
    {
        const CParsed parsed = Parse(std::string("<A>") + c.markup + "<B v='$x$'/></A>");
        EXPECT_EQ(parsed.result, c.result) << c.markup;
        // Stops this test before events[1] is read from a list that may be too short. The four
        // events are the start and end of A and of B.
        ASSERT_EQ(parsed.events.size(), 4u) << c.markup;
        EXPECT_EQ(parsed.events[1], std::string("<B v=") + c.expected + ">") << c.markup;
        EXPECT_EQ(parsed.messages, c.messages) << c.markup;
    }
}

TEST(VariableDirective, LocalVariablesEndWithTheirParent)
{
    // The variable l belongs to C: it reaches the later sibling B and the B nested in D, and is
    // gone after C ends. Inside REPEAT each pass sets r anew, first 0 and then 1, and nothing is
    // left of it after the loop.
    const CParsed parsed = Parse("<A><C><LOCAL_VARIABLE id='l' value='1'/><B v='$l$'/><D><B v='$l$'/></D></C>"
                                 "<B v='$l$'/>"
                                 "<REPEAT count='2'><LOCAL_VARIABLE id='r' value='$index$'/><B v='$r$'/></REPEAT>"
                                 "<B v='$r$'/></A>");
    EXPECT_TRUE(parsed.result);
    EXPECT_EQ(parsed.events,
              (Strings{"<A>", "<C>", "<B v=1>", "</B>", "<D>", "<B v=1>", "</B>", "</D>", "</C>", "<B v=$l$>", "</B>",
                       "<B v=0>", "</B>", "<B v=1>", "</B>", "<B v=$r$>", "</B>", "</A>"}));
}

TEST(RepeatDirective, IndexesAsTable)
{
    struct Case
    {
        const char* attributes;
        Strings indexes;
        bool result;
        Strings messages;
    };
    // count is a formula, so "1+1" makes two passes, and start only shifts the numbers: three
    // passes from -2 give -2, -1 and 0. An index_list wins over count and keeps its empty entry,
    // so "a;;b" makes three passes, not nine. A missing or negative count means no pass and no
    // message, while an invalid formula fails the parse.
    const Case cases[] = {
        {"count='3'", {"0", "1", "2"}, true, {}},
        {"count='3' start='5'", {"5", "6", "7"}, true, {}},
        {"count='3' start='-2'", {"-2", "-1", "0"}, true, {}},
        {"count='1+1' index_name='i'", {"0", "1"}, true, {}},
        {"index_list='a;;b' count='9'",
         {"a", "", "b"},
         true,
         {"W: REPEAT: index_list attribute overrides count attribute"}},
        {"", {}, true, {}},
        {"count='-1'", {}, true, {}},
        {"count='x'", {}, false, {"E: Line 1:'x' is an invalid formula."}},
    };
    for (const Case& c : cases)
    {
        // The body must refer to the variable under the name the row gives it; with the wrong name
        // the reference would stay in the output as text.
        const bool named = std::string(c.attributes).find("index_name") != std::string::npos;
        const CParsed parsed = Parse(std::string("<A><REPEAT ") + c.attributes + "><B v='" +
                                     (named ? "$i$" : "$index$") + "'/></REPEAT></A>");
        Strings expected{"<A>"};
        for (const std::string& index : c.indexes)
        {
            expected.push_back("<B v=" + index + ">");
            expected.push_back("</B>");
        }
        expected.push_back("</A>");
        EXPECT_EQ(parsed.result, c.result) << c.attributes;
        EXPECT_EQ(parsed.events, expected) << c.attributes;
        EXPECT_EQ(parsed.messages, c.messages) << c.attributes;
    }
}

TEST(RepeatDirective, NestedRepeatsGiveEveryCombination)
{
    const CParsed named = Parse("<A><REPEAT count='2' index_name='i'><REPEAT count='2' index_name='j'>"
                                "<B v='$i$$j$'/></REPEAT></REPEAT></A>");
    EXPECT_EQ(named.events,
              (Strings{"<A>", "<B v=00>", "</B>", "<B v=01>", "</B>", "<B v=10>", "</B>", "<B v=11>", "</B>", "</A>"}));
    // Both named "index": the outer replay substitutes first.
    const CParsed shadowed = Parse("<A><REPEAT count='2'><REPEAT count='2'><B v='$index$'/></REPEAT></REPEAT></A>");
    // The first outer pass has already turned the reference into 0 when the inner loop runs, so
    // both inner passes print 0. The order is 0 0 1 1, not 0 1 0 1.
    EXPECT_EQ(shadowed.events,
              (Strings{"<A>", "<B v=0>", "</B>", "<B v=0>", "</B>", "<B v=1>", "</B>", "<B v=1>", "</B>", "</A>"}));
}

TEST(DefineDirective, DefinitionsPresetAttributesOfTheirBase)
{
    // The image is resolved when the definition is read: the first BIG_KNOB still gets k.png
    // although img has become other.png by then. An attribute written on the element itself
    // replaces the preset, as own.png does. After UNDEFINE the tag is unknown and is skipped with
    // an information line, which does not fail the parse.
    const CParsed parsed = Parse("<A><VARIABLE id='img' value='k.png'/>"
                                 "<DEFINE><BIG_KNOB base_type='KNOB' image='$img$'/></DEFINE>"
                                 "<VARIABLE id='img' value='other.png' override='true'/>"
                                 "<BIG_KNOB param_id='p'/><BIG_KNOB image='own.png'/>"
                                 "<UNDEFINE><BIG_KNOB/></UNDEFINE><BIG_KNOB/></A>");
    EXPECT_TRUE(parsed.result);
    EXPECT_EQ(parsed.events, (Strings{"<A>", "<KNOB base_type=KNOB image=k.png param_id=p>", "</KNOB>",
                                      "<KNOB base_type=KNOB image=own.png>", "</KNOB>", "</A>"}));
    EXPECT_EQ(parsed.messages, (Strings{"I: Skipping 'BIG_KNOB': unknown tag"}));
}

TEST(DefineDirective, RefusedAndReplacedDefinitions)
{
    struct Case
    {
        const char* defines;
        bool result;
        Strings messages;
        // Null when no definition of K is in force afterwards.
        const char* use; // event of <K/> then
    };
    // An E line does not always go with a false result: reserved names fail the parse, whereas a
    // missing or self-referring base_type merely drops the definition. A redefinition replaces the
    // old one as a whole, so x='1' from the first K does not survive in the last row.
    const Case cases[] = {
        {"<PARAM base_type='B'/>",
         false,
         {"E: PARAM: you cannot redefine reserved elements. Please choose another name for your definition"},
         nullptr},
        {"<DEFINE base_type='B'/>",
         false,
         {"E: DEFINE: you cannot redefine reserved elements. Please choose another name for your definition"},
         nullptr},
        {"<K x='1'/>", true, {"E: K: invalid definition, the mandatory 'base_type' attribute is not defined"}, nullptr},
        {"<K base_type='K'/>", true, {"E: K: base_type cannot be the same as the defined element name."}, nullptr},
        {"<K base_type='B' x='1'/><K base_type='C' y='2'/>",
         true,
         {"W: K: this element has already been defined. The new definition overrides the previous one."},
         "<C base_type=C y=2>"},
    };
    for (const Case& c : cases)
    {
        const CParsed parsed = Parse(std::string("<A><DEFINE>") + c.defines + "</DEFINE><K/></A>");
        EXPECT_EQ(parsed.result, c.result) << c.defines;
        // Rows that leave K undefined get one more line, because the K element used after the
        // definitions is then skipped as unknown.
        Strings messages = c.messages;
        if (c.use == nullptr)
            messages.push_back("I: Skipping 'K': unknown tag");
        EXPECT_EQ(parsed.messages, messages) << c.defines;
        if (c.use != nullptr)
        {
            EXPECT_EQ(parsed.events[1], c.use) << c.defines;
        }
    }
}

TEST(DefineDirective, ChainsReachTheirBaseAndCirclesAreRefused)
{
    // K1 names K2 before K2 is defined, so the chain is followed when the element is used. The
    // nearer definition wins: a is 1 from K1, b is 2 from K2, and base_type keeps the value K2
    // given by K1.
    const CParsed chain = Parse("<A><DEFINE><K1 base_type='K2' a='1'/><K2 base_type='B' a='2' b='2'/></DEFINE>"
                                "<K1/></A>");
    EXPECT_EQ(chain.events, (Strings{"<A>", "<B a=1 b=2 base_type=K2>", "</B>", "</A>"}));

    // P leads to Q and back to P, so no base is ever reached. P itself gives no events, but its
    // child B is still read.
    const CParsed circle = Parse("<A><DEFINE><P base_type='Q'/><Q base_type='P'/></DEFINE><P><B/></P></A>");
    EXPECT_FALSE(circle.result);
    EXPECT_EQ(circle.messages, (Strings{"E: P: circular definition"}));
    EXPECT_EQ(circle.events, (Strings{"<A>", "<B>", "</B>", "</A>"}));
}

TEST(ScriptEngine, RootScriptIncludeIsAddedAndBuiltAndScriptsEvaluate)
{
    CParserFixture f;
    CScriptEngineDouble engine;
    f.parser.SetBuildTimeScriptEngine(&engine);
    f.parser.SetRootElementName("MODEL");
    f.parser.SetCurrentFolder("/skins");
    EXPECT_TRUE(f.parser.ParseString("<MODEL build_time_script_include='lib/s.cxx'>"
                                     "<VARIABLE id='x' script='2+3'/><B v='$x$'/></MODEL>"));
    // The order matters: the script file is added and built before the first evaluation, and the
    // engine is released last. The relative script path is joined to the current folder.
    EXPECT_EQ(engine.calls, (Strings{"Initialize", "AddSectionFromFile /skins/lib/s.cxx", "Build",
                                     "EvaluateToString 2+3", "Release"}));
    // The double returns the script text in brackets instead of computing it, so 5 is not expected
    // here.
    EXPECT_EQ(f.recorder.events[1], "<B v=[2+3]>");

    // Markup without scripts must leave the engine alone, even though it is still set on the
    // parser.
    engine.calls.clear();
    EXPECT_TRUE(f.parser.ParseString("<MODEL><B/></MODEL>"));
    EXPECT_TRUE(engine.calls.empty());

    // A failed evaluation makes the result false, yet the document is read to its end.
    engine.failEvaluation = true;
    EXPECT_FALSE(f.parser.ParseString("<MODEL><VARIABLE id='x' script='bad'/><B v='$x$'/></MODEL>"));
    EXPECT_EQ(f.recorder.events.back(), "</MODEL>");
    EXPECT_EQ(f.Messages().back(), "E: script error");
}

} // namespace
