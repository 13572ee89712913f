/*
 * Drives the parser with input meant to exhaust it, nest it too deeply, lead it to outside
 * resources or break its syntax, and checks that parsing ends in a controlled way. The larger
 * inputs are files in the test data folder, while the smaller ones are built as strings or written
 * to a temporary folder. Tests judge a parse by up to three signs: the returned bool, the logged
 * messages and the element events the fixture recorded. Each test or loop round builds its own
 * CParserFixture, so no messages or events carry over between cases.
 */
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace
{

using AppEngineTest::CParserFixture;
using Halvane::Testing::ScopedTempFolder;
using Strings = std::vector<std::string>;

// The trailing slash is needed because the tests append a bare file name.
const std::string kHostile = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/hostile/";

// Compares whole messages, so the text must include the "E: " prefix; position and number of
// occurrences do not matter.
bool Contains(const Strings& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// Returns true so that a handler cannot be what makes ParseFile return false.
class CNoOp : public Orvex::Core::TIArgReturnCommand<bool, const Orvex::Containers::IConstNamedAttributes&>
{
public:
    bool Execute(const Orvex::Containers::IConstNamedAttributes&) override { return true; }
};

class CNoOpEnd : public Orvex::Core::TIReturnCommand<bool>
{
public:
    bool Execute() override { return true; }
};

struct CHostileCase
{
    // The part before the first dot also becomes the test's name, so it must be unique among the
    // cases.
    const char* file;
    const char* message; // a message that must be among those logged
};

// One test per fixture, so that the test shards share the slow ones.
class HostileFixture : public testing::TestWithParam<CHostileCase>
{
};

TEST_P(HostileFixture, EndsWithAnErrorAndFalse)
{
    const CHostileCase& c = GetParam();
    CParserFixture f;
    // Handlers that do nothing: the fixtures run up to a million elements.
    for (const char* name : {"A", "B", "X"})
    {
        f.parser.SetStartElementCommand(name, new CNoOp());
        f.parser.SetEndElementCommand(name, new CNoOpEnd());
    }
    EXPECT_FALSE(f.parser.ParseFile((kHostile + c.file).c_str()));
    EXPECT_TRUE(Contains(f.Messages(), c.message)) << f.Messages().size() << " messages";
    // The parser is usable afterwards.
    EXPECT_TRUE(f.parser.ParseString("<A/>"));
}

INSTANTIATE_TEST_SUITE_P(HostileInput, HostileFixture,
                         testing::Values(CHostileCase{"repeat-max.velum", "E: Expansion limit reached"},
                                         CHostileCase{"template-twice.velum", "E: Expansion limit reached"},
                                         CHostileCase{"doubling-variables.velum", "E: Expansion limit reached"},
                                         CHostileCase{"circular-definitions.velum", "E: P: circular definition"},
                                         CHostileCase{"self-include.velum", "E: INCLUDE: nesting limit reached"},
                                         CHostileCase{"cycle-a.velum", "E: INCLUDE: nesting limit reached"},
                                         CHostileCase{"content-self-include.velum",
                                                      "E: INCLUDE: nesting limit reached"},
                                         CHostileCase{"deep-nesting.velum", "E: Nesting limit reached"}),
                         [](const testing::TestParamInfo<CHostileCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "repeat-max.velum" is cut to "repeat-max" and
                             // then becomes "repeat_max".
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(HostileInput, EntityExpansionIsCapped)
{
    CParserFixture f;
    EXPECT_FALSE(f.parser.ParseFile((kHostile + "billion-laughs.velum").c_str()));
    const Strings messages = f.Messages();
    ASSERT_FALSE(messages.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message may vary.
    EXPECT_EQ(messages[0].rfind("E: Fatal error line", 0), 0u) << messages[0];
    // No element may have reached a handler before the parse failed.
    EXPECT_TRUE(f.recorder.events.empty());
}

TEST(HostileInput, ExternalEntityIsNotRead)
{
    CParserFixture f;
    EXPECT_FALSE(f.parser.ParseFile((kHostile + "external-entity.velum").c_str()));
    EXPECT_FALSE(f.Messages().empty());
    // Other events before the failure are allowed; just a start of B is ruled out.
    EXPECT_EQ(std::count(f.recorder.events.begin(), f.recorder.events.end(), "<B>"), 0);
}

TEST(HostileInput, DtdUrlIsNeverFetched)
{
    // Non-blocking, so that the accept below returns at once when nobody has connected instead of
    // hanging the test.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    // The port stays zero, which lets bind choose a free one; getsockname then reads it back for
    // the URL.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/a.dtd";

    CParserFixture f;
    // The URL is tried in two roles: here as the document's external DTD, and in the second parse
    // as an external entity that the content refers to.
    const std::string markup = "<!DOCTYPE A SYSTEM \"" + url + "\"><A><!-- x --><B/></A>";
    f.parser.ParseString(markup.c_str());
    f.parser.ParseString(("<!DOCTYPE A [<!ENTITY e SYSTEM \"" + url + "\">]><A>&e;</A>").c_str());
    // The kernel completes connections into the listen backlog by itself, so one made during
    // either parse would still be waiting here and accept would return a descriptor.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the parser connected to " << url;
    ::close(listener);
    // Event 0 is the start of A and the XML comment gives no event, so index 1 shows that the
    // first document's content was read despite its DTD.
    EXPECT_EQ(f.recorder.events[1], "<B>");
}

TEST(HostileInput, DeepRecordingsReachTheNestingLimit)
{
    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep += "<X>";
    for (int i = 0; i < 600; ++i)
        deep += "</X>";
    // Nothing in the markup uses template T, so in that round the limit has to be reached without
    // an expansion.
    for (const std::string& wrapper : {std::string("TEMPLATE id='T'"), std::string("REPEAT count='1'")})
    {
        CParserFixture f;
        // The closing tag takes the element name alone: "REPEAT count='1'" gives "REPEAT".
        const std::string name = wrapper.substr(0, wrapper.find(' '));
        EXPECT_FALSE(f.parser.ParseString(("<A><" + wrapper + ">" + deep + "</" + name + "></A>").c_str()));
        EXPECT_TRUE(Contains(f.Messages(), "E: Nesting limit reached")) << wrapper;
    }
}

// D0 leads through D1 and so on to D100000 and then to B, which is 100001 steps; a walk that
// recursed once per step would need a very deep stack.
TEST(HostileInput, LongDefinitionChainReachesItsBase)
{
    constexpr int kLength = 100000;
    std::string markup = "<A><DEFINE>";
    for (int i = 0; i < kLength; ++i)
        markup += "<D" + std::to_string(i) + " base_type='D" + std::to_string(i + 1) + "'/>";
    markup += "<D" + std::to_string(kLength) + " base_type='B' z='base'/></DEFINE><D0 a='0'/></A>";
    CParserFixture f;
    EXPECT_TRUE(f.parser.ParseString(markup.c_str()));
    ASSERT_EQ(f.recorder.events.size(), 4u);
    // Where definitions share an attribute the nearest one wins, so base_type is D1 from D0's own
    // definition, while z comes down from the far end of the chain.
    EXPECT_EQ(f.recorder.events[1], "<B a=0 base_type=D1 z=base>");
}

TEST(HostileInput, MalformedMarkupIsReportedNotCrashed)
{
    // The last two texts concern encoding: a UTF-16 byte order mark before 8-bit text, and a UTF-8
    // lead byte without its continuation byte.
    const char* const texts[] = {"",
                                 "<",
                                 "<A>",
                                 "<A></B>",
                                 "<A a='1' a='2'/>",
                                 "<A>&undefined;</A>",
                                 "<A/><B/>",
                                 "\xFF\xFE<A/>",
                                 "<A x='\xC3'/>"};
    for (const char* text : texts)
    {
        CParserFixture f;
        f.parser.ParseString(text);
        // For the text with the byte order mark a message is optional; it just has to be survived.
        if (std::string(text) != "\xFF\xFE<A/>")
        {
            EXPECT_FALSE(f.Messages().empty()) << text;
        }
    }
}

// Files that include the next one, the last holding <B/>: the top-level
// read counts as the first of the chain's reads.
TEST(HostileInput, ReadsNestDeepTheLimitAndNoDeeper)
{
    struct Case
    {
        int reads;
        bool parses;
    };
    // With 32 reads, 1.velum to 31.velum include their successor and 32.velum holds B; one more
    // file crosses the limit.
    const Case cases[] = {{32, true}, {33, false}};
    for (const Case& c : cases)
    {
        ScopedTempFolder folder;
        for (int k = 1; k < c.reads; ++k)
            folder.WriteFile(std::to_string(k) + ".velum",
                             "<A><INCLUDE file='" + std::to_string(k + 1) + ".velum'/></A>");
        folder.WriteFile(std::to_string(c.reads) + ".velum", "<B/>");
        CParserFixture f;
        // The INCLUDE elements give bare file names, so the folder has to be set before parsing.
        f.parser.SetCurrentFolder(folder.Text().c_str());
        EXPECT_EQ(f.parser.ParseFile((folder / "1.velum").c_str()), c.parses) << c.reads;
        const bool reachedLeaf =
            std::find(f.recorder.events.begin(), f.recorder.events.end(), "<B>") != f.recorder.events.end();
        EXPECT_EQ(reachedLeaf, c.parses) << c.reads;
        EXPECT_EQ(Contains(f.Messages(), "E: INCLUDE: nesting limit reached"), !c.parses) << c.reads;
    }
}

} // namespace
