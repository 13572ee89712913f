// A second pass over a file within one reading takes what the XML reader
// delivered in the first from a recording: the same elements, attributes,
// lines and messages, with directives, nested reads and handlers run again.
#include "Orvex/AppEngine/CSaxRecording.h"
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using AppEngineTest::CParserFixture;
using AppEngineTest::CRecorder;
using Halvane::Testing::ScopedTempFolder;
using Orvex::AppEngine::CSaxRecording;
using Strings = std::vector<std::string>;

// What one read of a file gave: its result, the handlers' events with the
// reader's line before each start, and the messages.
struct SRead
{
    bool result;
    Strings events;
    Strings messages;
};

// A parser whose handlers note the reader's line at every start.
struct CLineFixture : CParserFixture
{
    CLineFixture()
    {
        for (const std::string& name : AppEngineTest::DefaultNames())
            parser.SetStartElementCommand(name.c_str(),
                                          new CRecorder::CHookedStart(recorder, name, [this](const auto&) {
                                              recorder.events.push_back("@" +
                                                                        std::to_string(parser.GetLineNumber()));
                                          }));
    }

    SRead Read(const std::string& path)
    {
        recorder.events.clear();
        log.Clear();
        const bool result = parser.ParseFile(path.c_str());
        return {result, recorder.events, Messages()};
    }
};

void ExpectSameRead(const SRead& replayed, const SRead& read)
{
    EXPECT_EQ(replayed.result, read.result);
    EXPECT_EQ(replayed.events, read.events);
    EXPECT_EQ(replayed.messages, read.messages);
}

// Directives, templates, an unknown element, a nested read and file
// variables over several lines.
constexpr const char* kMain = "<A>\n"
                              "<VARIABLE id='v' value='1'/>\n"
                              "<TEMPLATE id='T'><B t='$x$'/></TEMPLATE>\n"
                              "<T x='$v$'/>\n"
                              "<REPEAT count='2' index_name='i'><C i='$i$'/></REPEAT>\n"
                              "<U/>\n"
                              "<INCLUDE file='inc.velum'/>\n"
                              "<D f='$_FILE_$' e='&amp;'\n"
                              "   g='2'/>\n"
                              "</A>\n";

TEST(SkinParserReplay, ReplayedReadGivesWhatTheReadGaveAndTakesTheFileFromTheRecording)
{
    ScopedTempFolder folder;
    folder.WriteFile("inc.velum", "<E n='1'/>");
    const std::string path = folder.WriteFile("main.velum", kMain);
    CLineFixture f;
    const SRead plain = f.Read(path);
    ASSERT_TRUE(plain.result);
    ASSERT_EQ(plain.messages, (Strings{"I: Skipping 'U': unknown tag"}));

    CSaxRecording recording;
    f.parser.RecordReads(&recording);
    const SRead recorded = f.Read(path);
    f.parser.RecordReads(nullptr);
    ExpectSameRead(recorded, plain);
    EXPECT_TRUE(recording.IsRecordingOf(path.c_str()));

    // Only the recorded file comes from the recording: the nested read reads
    // its file again.
    folder.WriteFile("main.velum", "<A/>");
    folder.WriteFile("inc.velum", "<F/>");
    f.parser.ReplayReads(&recording);
    const SRead replayed = f.Read(path);
    f.parser.ReplayReads(nullptr);
    Strings expected = plain.events;
    for (std::string& event : expected)
    {
        if (event == "<E n=1>")
            event = "<F>";
        else if (event == "</E>")
            event = "</F>";
    }
    ExpectSameRead(replayed, {true, expected, plain.messages});

    // Without the recording the file is read as it is now.
    EXPECT_EQ(f.Read(path).events, (Strings{"@1", "<A>", "</A>"}));
}

TEST(SkinParserReplay, ReaderErrorsAreReplayedInTheirPlace)
{
    ScopedTempFolder folder;
    const std::string path = folder.WriteFile("bad.velum", "<A>\n<B/>\n<C></A>");
    CLineFixture f;
    CSaxRecording recording;
    f.parser.RecordReads(&recording);
    const SRead recorded = f.Read(path);
    f.parser.RecordReads(nullptr);
    EXPECT_FALSE(recorded.result);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].rfind("E: Fatal error line 3: ", 0), 0u) << recorded.messages[0];

    f.parser.ReplayReads(&recording);
    ExpectSameRead(f.Read(path), recorded);
}

TEST(SkinParserReplay, RecordingServesOnlyItsOwnCompleteFile)
{
    ScopedTempFolder folder;
    const std::string first = folder.WriteFile("first.velum", "<A/>");
    const std::string second = folder.WriteFile("second.velum", "<B/>");
    CLineFixture f;
    CSaxRecording recording;
    f.parser.RecordReads(&recording);
    ASSERT_TRUE(f.Read(first).result);
    f.parser.RecordReads(nullptr);

    f.parser.ReplayReads(&recording);
    EXPECT_EQ(f.Read(second).events, (Strings{"@1", "<B>", "</B>"}));
    recording.Clear();
    EXPECT_FALSE(recording.IsRecordingOf(first.c_str()));
    folder.WriteFile("first.velum", "<C/>");
    EXPECT_EQ(f.Read(first).events, (Strings{"@1", "<C>", "</C>"}));
}

} // namespace
