// The markup parser's build-time scripts on the real AngelScript engine.
#include "Orvex/AppEngine/CASBuildTimeScriptEngine.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using AppEngineTest::CParserFixture;
using Halvane::Testing::ScopedTempFolder;
using Orvex::AppEngine::CASBuildTimeScriptEngine;
using Strings = std::vector<std::string>;

TEST(ASBuildTimeScriptEngine, ScriptVariablesTakeTheExpressionsValueAsText)
{
    struct Case
    {
        const char* script;
        const char* text;
    };
    // An integer, a fraction without trailing zeros, a string without its quotes and a bool as a
    // word. The last case also shows that a line comment ending the expression does no harm.
    const Case cases[] = {
        {"2+3", "5"},
        {"0.5 * 3", "1.5"},
        {"\"a\" + \"b\"", "ab"},
        {"2 > 1 // a trailing comment", "true"},
    };
    for (const Case& c : cases)
    {
        CParserFixture f;
        CASBuildTimeScriptEngine engine;
        f.parser.SetBuildTimeScriptEngine(&engine);
        // The attribute is in single quotes, so a script may hold string literals in double
        // quotes. VARIABLE itself leaves no event; its value shows up only where $x$ stood.
        const std::string document = std::string("<A><VARIABLE id='x' script='") + c.script + "'/><B v='$x$'/></A>";
        EXPECT_TRUE(f.parser.ParseString(document.c_str())) << c.script;
        EXPECT_EQ(f.recorder.events, (Strings{"<A>", std::string("<B v=") + c.text + ">", "</B>", "</A>"})) << c.script;
    }
}

TEST(ASBuildTimeScriptEngine, RootIncludeDefinesWhatScriptsCall)
{
    ScopedTempFolder folder;
    folder.WriteFile("lib.cxx", "int twice(int v) { return 2 * v; }\n");
    CParserFixture f;
    CASBuildTimeScriptEngine engine;
    f.parser.SetBuildTimeScriptEngine(&engine);
    f.parser.SetRootElementName("MODEL");
    // The include is named without a path, so the parser needs the folder in which lib.cxx was
    // written.
    f.parser.SetCurrentFolder(folder.Text().c_str());
    EXPECT_TRUE(f.parser.ParseString("<MODEL build_time_script_include='lib.cxx'>"
                                     "<VARIABLE id='x' script='twice(21)'/><B v='$x$'/></MODEL>"));
    // twice(21) gives 42. The include attribute is still reported with the root element like an
    // ordinary one.
    EXPECT_EQ(f.recorder.events,
              (Strings{"<MODEL build_time_script_include=lib.cxx>", "<B v=42>", "</B>", "</MODEL>"}));
}

TEST(ASBuildTimeScriptEngine, ScriptErrorsFailTheVariableAndReachTheLog)
{
    CParserFixture f;
    CASBuildTimeScriptEngine engine;
    f.parser.SetBuildTimeScriptEngine(&engine);
    // The parse as a whole returns false but does not stop at the bad variable: element B is still
    // reported, with $x$ left unreplaced.
    EXPECT_FALSE(f.parser.ParseString("<A><VARIABLE id='x' script='nothing_here + 1'/><B v='$x$'/></A>"));
    EXPECT_EQ(f.recorder.events, (Strings{"<A>", "<B v=$x$>", "</B>", "</A>"}));
    bool reported = false;
    // Looks for at least one message with the "E: " prefix and leaves its wording open.
    for (const std::string& message : f.Messages())
        reported = reported || message.rfind("E: ", 0) == 0;
    EXPECT_TRUE(reported);
}

} // namespace
