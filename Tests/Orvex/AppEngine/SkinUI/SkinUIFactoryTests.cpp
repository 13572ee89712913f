/*
 * Checks the order of a skin load and how its end is reported. The load tests compare the log with
 * the lines LoadLines puts together, so a skipped, repeated or reordered pass shows as a
 * difference. The last two tests drive the handler directly: they queue CAnswer commands, end the
 * build through EndSkin or FinishBuild, and count the runs.
 */
#include "SkinUITestSupport.h"

#include "Orvex/Core/TReturnCommand.h"

namespace SkinUITest
{
namespace
{

const std::vector<std::string> kModelBuild = {
    "I: Pre-Linking objects (managing dynamic collections)...",
    "I: Pre-Compiling Collections...",
    "I: Storing objects information...",
    "I: Setting up collections count...",
    "I: Linking objects...",
    "I: Executing Post Build Commands",
    "I: Cleaning...",
};

// Puts the expected log in order: two parsing passes, the seven model build lines, then the two
// closing steps, 11 lines in all. The pass lines are parameters because file and text loads word
// them differently.
std::vector<std::string> LoadLines(const char* preParse, const char* parse)
{
    std::vector<std::string> lines = {std::string("I: ") + preParse, std::string("I: ") + parse};
    lines.insert(lines.end(), kModelBuild.begin(), kModelBuild.end());
    lines.push_back("I: Executing Post Open Commands");
    lines.push_back("I: Building widgets...");
    return lines;
}

constexpr char kEmptySkin[] = "<SKIN/>";

TEST(SkinUIFactory, FileLoadLogsEachPassThenTheBuild)
{
    CSkinUIFixture fixture;
    // The whole log is compared below, so even one extra warning fails the test.
    EXPECT_TRUE(fixture.factory.LoadSkinFile(DataFile("Empty.xml").c_str()));
    EXPECT_EQ(fixture.Messages(), LoadLines("Pre-Parsing the model...", "Parsing the skin..."));
}

TEST(SkinUIFactory, TextLoadLogsEachPassThenTheBuild)
{
    CSkinUIFixture fixture;
    EXPECT_TRUE(fixture.factory.LoadSkinText(kEmptySkin));
    EXPECT_EQ(fixture.Messages(), LoadLines("Pre-Parsing the skin...", "Parsing the string..."));
}

// The log must match that of a plain load. If the load parsed ahead again, the first line would
// appear twice.
TEST(SkinUIFactory, LoadAfterPreParseSkipsItsOwnPreParse)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.PreParseSkinFile(DataFile("Empty.xml").c_str()));
    EXPECT_TRUE(fixture.factory.LoadSkinFile(DataFile("Empty.xml").c_str()));
    EXPECT_EQ(fixture.Messages(), LoadLines("Pre-Parsing the model...", "Parsing the skin..."));
    // The load uses up the earlier pre-parse, so it cannot be taken for that of a later skin.
    EXPECT_FALSE(fixture.factory.IsPreParsed());
}

TEST(SkinUIFactory, EachLoadRunsItsOwnPreParse)
{
    CSkinUIFixture fixture;
    EXPECT_TRUE(fixture.factory.LoadSkinText(kEmptySkin));
    // Without clearing, the first line would still be the one from the text load.
    fixture.log.Clear();
    // The handler is reused, so what the first build left in it has to go before the second
    // begins.
    fixture.factory.GetElementsHandler().ResetBuildState();
    EXPECT_TRUE(fixture.factory.LoadSkinFile(DataFile("Empty.xml").c_str()));
    EXPECT_EQ(fixture.Messages().front(), "I: Pre-Parsing the model...");
}

TEST(SkinUIFactory, FailingPreParseEndsTheLoad)
{
    CSkinUIFixture fixture;
    // The WIDGET is never closed, which already the first pass rejects.
    EXPECT_FALSE(fixture.factory.LoadSkinText("<SKIN><WIDGET></SKIN>"));
    const std::vector<std::string> messages = fixture.Messages();
    // Guards front() and back(), and makes sure that they are two different lines.
    ASSERT_GE(messages.size(), 2U);
    EXPECT_EQ(messages.front(), "I: Pre-Parsing the skin...");
    EXPECT_EQ(messages.back(), "E: Fatal error: skin loading failed");
    for (const std::string& message : messages)
        EXPECT_NE(message, "I: Parsing the string...");
}

// A post-open command that answers as told and counts its runs.
class CAnswer
{
public:
    explicit CAnswer(bool answer) : m_answer(answer) {}
    bool Run()
    {
        ++runs;
        return m_answer;
    }
    int runs = 0;

private:
    bool m_answer;
};

// The failing command is queued first on purpose: if the first failure ended the run, the passing
// one would stay at 0.
TEST(SkinUIFactory, EveryPostOpenCommandRunsAndAFailureFailsTheEnd)
{
    CSkinUIFixture fixture;
    CAnswer failing(false);
    CAnswer passing(true);
    auto& handler = fixture.Handler();
    handler.AddPostOpenCommand(new Orvex::Core::TReturnCommand<CAnswer, bool>(&failing, &CAnswer::Run));
    handler.AddPostOpenCommand(new Orvex::Core::TReturnCommand<CAnswer, bool>(&passing, &CAnswer::Run));
    EXPECT_FALSE(fixture.factory.EndSkin());
    EXPECT_EQ(failing.runs, 1);
    EXPECT_EQ(passing.runs, 1);
}

// In item mode, the second argument of BeginSkinRoot, the model is built and the post-open
// commands run, but the surrounding window and layout stay as they were.
TEST(SkinUIFactory, ItemModeBuildsTheModelAndLeavesWindowsAndLayoutAlone)
{
    CSkinUIFixture fixture;
    auto& handler = fixture.Handler();
    Orvex::Layout::CGroupLayoutCell root(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical);
    // Switched off first, so that a build which enables the layout, as an ordinary hosted skin
    // does, would be noticed.
    root.SetLayoutEnabled(false, false);
    Orvex::AppEngine::CSkinUIElementsHandler::CHandlerState state;
    state.layoutCell = &root;
    handler.SetDefaultState(state);
    ASSERT_TRUE(handler.BeginSkinRoot(Orvex::Containers::CNamedAttributes(), true));
    CAnswer command(true);
    handler.AddPostOpenCommand(new Orvex::Core::TReturnCommand<CAnswer, bool>(&command, &CAnswer::Run));
    // Taken after the root has begun, so the later comparison covers FinishBuild alone.
    const std::size_t windows = handler.GetWindowDepth();
    // Any main-list call would replace it.
    Orvex::AppEngine::CWidgetOpenList untouched;
    // The address serves as a marker; the list itself is not used.
    fixture.host.skinUI->openListHost = &untouched;
    EXPECT_TRUE(handler.FinishBuild());
    EXPECT_EQ(command.runs, 1);
    EXPECT_FALSE(root.IsLayoutEnabled());
    EXPECT_EQ(handler.GetWindowDepth(), windows);
    EXPECT_EQ(fixture.host.skinUI->openListHost, &untouched);
    EXPECT_EQ(fixture.Messages().back(), "I: Building widgets...");
}

} // namespace
} // namespace SkinUITest
