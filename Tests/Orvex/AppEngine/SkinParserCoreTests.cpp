/*
 * Feeds small markup strings and temporary files to CSkinParser and checks three results: the
 * returned flag, the events that handlers record, and the messages in the log. Most tests start
 * from CParserFixture, whose recorder already handles the element names they use, and then replace
 * single handlers or set a root name or folder before parsing. Handlers run during the parse call,
 * so hooks copy out what is only known then, such as the current line, and the checks follow once
 * the call returns.
 */
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale.h>

namespace
{

using AppEngineTest::CParserFixture;
using AppEngineTest::CRecorder;
using AppEngineTest::ExpectParsed;
using AppEngineTest::SParseCase;
using Halvane::Testing::ScopedTempFolder;
using Orvex::AppEngine::CSkinParser;
using Strings = std::vector<std::string>;

TEST(SkinParser, UnknownElementsAreSkippedWithTheirChildrenStillRead)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CRecorder recorder;
    // Only B has a handler, so U and V are both unknown. Each gives an informational message
    // without failing the parse, and the text inside U leaves no event.
    recorder.Register(parser, {"B"});
    EXPECT_TRUE(parser.ParseString("<U>text<B x='1'/><V/></U>"));
    EXPECT_EQ(recorder.events, (Strings{"<B x=1>", "</B>"}));
    EXPECT_EQ(AppEngineTest::Messages(log), (Strings{"I: Skipping 'U': unknown tag", "I: Skipping 'V': unknown tag"}));
}

TEST(SkinParser, FailingHandlerFailsTheParseButLaterElementsAreHandled)
{
    CParserFixture f;
    // B's failure shows only in the final result: its end event still arrives, and so do those of
    // C and A.
    f.recorder.results["B"] = false;
    EXPECT_FALSE(f.parser.ParseString("<A><B/><C/></A>"));
    EXPECT_EQ(f.recorder.events, (Strings{"<A>", "<B>", "</B>", "<C>", "</C>", "</A>"}));
}

TEST(SkinParser, NullTextFailsAndLeavesTheParserUsable)
{
    CParserFixture f;
    EXPECT_FALSE(f.parser.ParseString(nullptr));
    EXPECT_TRUE(f.parser.ParseString("<A/>"));
    // The line number is 0 again once no parse is running, which is why other tests read it from
    // inside a handler.
    EXPECT_EQ(f.parser.GetLineNumber(), 0);
}

TEST(SkinParser, RootRuleRefusesOtherFirstElementsAndLaterRoots)
{
    // A refused element loses only its start event. In the second row SKIN records no start but
    // still its end, and its child A is handled; in the third the inner MODEL leaves a second end
    // event.
    const SParseCase cases[] = {
        {"<MODEL><A/></MODEL>", true, {"<MODEL>", "<A>", "</A>", "</MODEL>"}, {}},
        {"<SKIN><A/></SKIN>", false, {"<A>", "</A>", "</SKIN>"}, {"E: Invalid file: root element must be 'MODEL'"}},
        {"<MODEL><MODEL/></MODEL>",
         false,
         {"<MODEL>", "</MODEL>", "</MODEL>"},
         {"E: Invalid file: 'MODEL' is reserved for root element"}},
    };
    for (const SParseCase& c : cases)
    {
        CParserFixture f;
        f.parser.SetRootElementName("MODEL");
        const bool result = f.parser.ParseString(c.markup);
        ExpectParsed(c, {result, f.recorder.events, f.Messages()});
    }
}

TEST(SkinParser, SecondHandlerReplacesTheFirstAndNullNameIsRefused)
{
    CParserFixture f;
    CRecorder other;
    // Registering A again on the same parser takes it away from the fixture's recorder, so that
    // recorder must stay empty below.
    other.Register(f.parser, {"A"});
    EXPECT_FALSE(f.parser.SetStartElementCommand(nullptr, new CRecorder::CStart(other, "Z")));
    EXPECT_TRUE(f.parser.ParseString("<A/>"));
    EXPECT_TRUE(f.recorder.events.empty());
    EXPECT_EQ(other.events, (Strings{"<A>", "</A>"}));

    f.parser.ResetHandlers();
    EXPECT_TRUE(f.parser.ParseString("<A/>"));
    // After the reset A is an unknown tag, which does not fail the parse; the count stays at the
    // two events of the first one.
    EXPECT_EQ(other.events.size(), 2u);
}

TEST(SkinParser, ReaderErrorsCarryLineAndFileAndFailTheParse)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    folder.WriteFile("sub/i.velum", "<A><B></A>");
    folder.WriteFile("main.velum", "<A>\n<INCLUDE file='sub/i.velum'/>\n<C v='$_FILE_$|$_DIR_$'/>\n</A>");
    CParserFixture f;
    int line = 0;
    f.parser.SetStartElementCommand(
        "C", new CRecorder::CHookedStart(f.recorder, "C", [&](const auto&) { line = f.parser.GetLineNumber(); }));

    EXPECT_FALSE(f.parser.ParseFile((folder / "main.velum").c_str()));
    const Strings messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("E: Fatal error line 1: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("(sub/i.velum)"), std::string::npos) << messages[0];
    const std::string main = folder / "main.velum";
    // The last three events are C's start, C's end and A's end, so the third from the end is C's
    // start. The slash before the closing bracket belongs to the value of $_DIR_$, which ends in
    // one.
    EXPECT_EQ(f.recorder.events[f.recorder.events.size() - 3], "<C v=" + main + "|" + folder.Text() + "/>");
    EXPECT_EQ(line, 3);
}

TEST(SkinParser, MissingFileIsAnError)
{
    CParserFixture f;
    ScopedTempFolder folder;
    f.parser.SetCurrentFolder(folder.Text().c_str());
    EXPECT_FALSE(f.parser.ParseFile("none.velum"));
    EXPECT_EQ(f.Messages(), (Strings{"E: none.velum: file does not exist"}));
    // The failed read leaves the current folder empty instead of restoring the one set above, and
    // the message quotes the name as it was passed, not the joined path.
    EXPECT_STREQ(f.parser.GetCurrentFolder(), "");
}

TEST(SkinParser, RelativeFileJoinsTheCurrentFolderWhichBecomesTheFilesFolder)
{
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "skins");
    folder.WriteFile("skins/s.velum", "<A v='$_DIR_$'/>");
    CParserFixture f;
    f.parser.SetCurrentFolder(folder.Text().c_str());
    EXPECT_TRUE(f.parser.ParseFile("./skins/../skins/s.velum"));
    // The dot segments are gone from the folder: "./skins/../skins/" comes out as "/skins/" below
    // the temporary folder.
    EXPECT_EQ(f.recorder.events[0], "<A v=" + folder.Text() + "/skins/>");
}

// Runs under a decimal-comma locale for the calling thread.
class CThreadLocale
{
public:
    // newlocale returns null when the system lacks the named locale. The thread then keeps its
    // locale, IsActive reports false and the destructor does nothing.
    explicit CThreadLocale(const char* name) : m_locale(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr)))
    {
        if (m_locale != static_cast<locale_t>(nullptr))
            m_previous = uselocale(m_locale);
    }
    ~CThreadLocale()
    {
        if (m_locale != static_cast<locale_t>(nullptr))
        {
            // The previous locale goes back first, because a locale must not be freed while the
            // thread still uses it.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    bool IsActive() const { return m_locale != static_cast<locale_t>(nullptr); }

private:
    locale_t m_locale;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

TEST(SkinParser, GermanThreadLocaleKeepsNumbersAndUTF8Intact)
{
    // With a decimal comma, locale-dependent conversion would stop at the point in "0.5" and read
    // 0, or would write the variable's value as "0,5".
    CThreadLocale german("de_DE.UTF-8");
    if (!german.IsActive())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ScopedTempFolder folder;
    folder.WriteFile("sk\xC3\xAFn.velum",
                     "<A t='\xC3\xA9'><\xC3\x89LAN/><VARIABLE id='v' formula='0.5'/><B v='$v$'/></A>");
    CParserFixture f;
    // The accented element gets its own recorder, so its events do not shift the indexes checked
    // on the fixture's recorder, where B's start stays at position 1.
    CRecorder elan;
    elan.Register(f.parser, {"\xC3\x89LAN"});
    double value = 0.0;
    f.parser.SetStartElementCommand("B", new CRecorder::CHookedStart(f.recorder, "B", [&](const auto& attributes) {
                                        f.parser.GetDoubleAttribute(attributes, "v", value);
                                    }));

    EXPECT_TRUE(f.parser.ParseFile((folder / "sk\xC3\xAFn.velum").c_str()));
    EXPECT_EQ(f.recorder.events[0], "<A t=\xC3\xA9>");
    EXPECT_EQ(elan.events, (Strings{"<\xC3\x89LAN>", "</\xC3\x89LAN>"}));
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(f.recorder.events[1], "<B v=0.5>");
}

} // namespace
