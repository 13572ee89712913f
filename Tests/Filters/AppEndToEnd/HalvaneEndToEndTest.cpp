// The program as a user meets it: Halvane started from the build folder on an
// Xvfb display of the case's own, with a JACK dummy server of the case's own
// (or none), driven through real X input and heard through a JACK client of
// the test's own. Each case has its own home, X server and JACK server, so
// nothing one leaves (a saved set-up, a window's place, the pointer, a key
// held, a client on a server) reaches the next.
#include "Filters/AppEndToEnd/ProgramFixture.h"

#include "Filters/AppEndToEnd/JackLoop.h"
#include "Support/JackDummyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace HalvaneEndToEnd;

// The cases of a user's first runs: the sound through the default script,
// a script chosen and its parameter typed, the rate of the JACK server, no
// server at all.
class HalvaneEndToEndTest : public CProgramFixture
{
protected:
    void RunFirstTimeOnJack(CJackLoop& loop, bool chooseGain);
    void RunAgainOnTheSetup(CJackLoop& loop);
    void ChooseGainAndType(const ScreenRect& main, CJackLoop& loop, double passed);
};


// Steps 1 to 4 of a user's first run on JACK; the script step is taken
// only where asked for (see below).
void HalvaneEndToEndTest::RunFirstTimeOnJack(CJackLoop& loop, bool chooseGain)
{
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());

    // 1. The box, Return, the window: the preferences over the running engine.
    AnswerTheBox(XK_Return);
    const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window";
    const std::optional<ScreenRect> preferences = m_screen->WaitTopLevel(kPreferencesTitle, kWindowWait);
    ASSERT_TRUE(preferences.has_value());
    // The engine runs: the program's client is on the server.
    EXPECT_TRUE(WaitFor([&] { return loop.ConnectTo("Halvane"); }, kWindowWait))
        << "no \"Halvane:\" ports on the server";
    EXPECT_TRUE(ShowsText(*preferences, "Audio Engine Is Running", kWindowWait))
        << "the preferences do not show the engine running";
    ClosePreferences();

    // 2. The skin's picture, and the default script passing the sine through.
    const std::vector<std::uint32_t> picture = m_screen->Picture(*main);
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(main->width, 400);
    EXPECT_GT(main->height, 250);
    EXPECT_NE(std::count(picture.begin(), picture.end(), picture.front()), static_cast<std::ptrdiff_t>(picture.size()))
        << "the window shows one colour";
    ExpectMenuBar(*main);
    const double passed = loop.WaitForLevelDb(-12.0, 0.5, kSoundWait);
    EXPECT_NEAR(passed, -12.0, 0.5);

    if (chooseGain)
        ChooseGainAndType(*main, loop, passed);

    // 4. The window manager's close: exit 0, the setup names JACK.
    CloseAndExpectCleanExit(program, *main);
    const std::string setup = Halvane::Testing::ReadWholeFile(SetupFile(m_folder));
    EXPECT_NE(AttributeOf(setup, "subSystemName").find("JACK"), std::string::npos) << setup;
    EXPECT_EQ(AttributeOf(setup, "inputDeviceName"), kJackDevice) << setup;
    EXPECT_EQ(AttributeOf(setup, "outputDeviceName"), kJackDevice) << setup;
}

// A second run takes the setup the first one saved: no box, the engine on
// JACK at once, the window with its menu bar, and a script chosen and its
// parameter typed as on the first run.
void HalvaneEndToEndTest::RunAgainOnTheSetup(CJackLoop& loop)
{
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window the second time";
    EXPECT_TRUE(WaitFor([&] { return loop.ConnectTo("Halvane"); }, kWindowWait))
        << "no \"Halvane:\" ports on the server the second time";
    EXPECT_TRUE(ShowsText(*main, "default.cxx", kWindowWait)) << "the window is not painted the second time";
    ExpectMenuBar(*main);
    EXPECT_FALSE(m_screen->FindTopLevel(kBoxTitle).has_value()) << "the box came again";
    const double passed = loop.WaitForLevelDb(-12.0, 0.5, kSoundWait);
    EXPECT_NEAR(passed, -12.0, 0.5) << "the sound does not pass the second time";
    ChooseGainAndType(*main, loop, passed);
    CloseAndExpectCleanExit(program, *main);
}

// 3. Factory Scripts > gain from the script menu, "Gain" typed as 0.25: the
// sound drops by 12 dB.
void HalvaneEndToEndTest::ChooseGainAndType(const ScreenRect& main, CJackLoop& loop, double passed)
{
    ChooseScript(main, {"Factory Scripts", "gain"});
    EXPECT_TRUE(ShowsText(main, "gain.cxx", kWindowWait)) << "the window does not show \"gain.cxx\"";
    // The gain's row shows once the script has loaded and declared it.
    const std::vector<ScreenRect> edits = WaitSkinControls(main, 20);
    ASSERT_FALSE(edits.empty()) << "no parameter edit box after choosing \"gain\"";
    TypeInto(edits.front(), "0.25");
    const double scaled = loop.WaitForLevelDb(passed - 12.0, 0.5, kSoundWait);
    EXPECT_NEAR(scaled - passed, -12.0, 0.5);
}

TEST_F(HalvaneEndToEndTest, OnJackItPassesTheSoundClosesCleanlyAndOpensAgainOnItsSetup)
{
    HalvaneTests::CJackDummyServer server;
    ASSERT_TRUE(server.Start("halvane_e2e", 44100));
    CJackLoop loop;
    ASSERT_TRUE(loop.Open());
    RunFirstTimeOnJack(loop, false);
    if (!HasFatalFailure())
        RunAgainOnTheSetup(loop);
}

TEST_F(HalvaneEndToEndTest, OnJackTheGainTheUserTypesScalesTheSound)
{
    HalvaneTests::CJackDummyServer server;
    ASSERT_TRUE(server.Start("halvane_e2e", 44100));
    CJackLoop loop;
    ASSERT_TRUE(loop.Open());
    RunFirstTimeOnJack(loop, true);
}

// A first start on a server of another rate than the engine's default: the
// engine takes the server's rate, and a Cancel on the first-run box leaves it
// running.
TEST_F(HalvaneEndToEndTest, OnAJackServerAt48kHzTheFirstStartRunsAtItsRateAndCancelLeavesItRunning)
{
    HalvaneTests::CJackDummyServer server;
    ASSERT_TRUE(server.Start("halvane_e2e", 48000));
    CJackLoop loop;
    ASSERT_TRUE(loop.Open());
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    AnswerTheBox(XK_Escape);
    const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window";
    EXPECT_FALSE(m_screen->FindTopLevel(kPreferencesTitle).has_value()) << "Cancel opened the preferences";
    EXPECT_TRUE(WaitFor([&] { return loop.ConnectTo("Halvane"); }, kWindowWait))
        << "no \"Halvane:\" ports on the server after Cancel";
    EXPECT_NEAR(loop.WaitForLevelDb(-12.0, 0.5, kSoundWait), -12.0, 0.5) << "the sound does not pass";

    const std::optional<ScreenRect> preferences = OpenPreferences(*main);
    ASSERT_TRUE(preferences.has_value()) << "Ctrl+P opened no preferences";
    EXPECT_TRUE(ShowsText(*preferences, "Audio Engine Is Running", kWindowWait))
        << "the preferences do not show the engine running";
    EXPECT_TRUE(ShowsText(*preferences, "48000 Hz", kWindowWait)) << "the preferences do not show 48000 Hz";
    ClosePreferences();

    CloseAndExpectCleanExit(program, *main);
    const std::string setup = Halvane::Testing::ReadWholeFile(SetupFile(m_folder));
    EXPECT_EQ(AttributeOf(setup, "sampleRate"), "48000") << setup;
    // ALSA's probing complaints went to the log, not to the terminal.
    EXPECT_EQ(ProgramErrors().find("ALSA lib"), std::string::npos) << ProgramErrors();
}

TEST_F(HalvaneEndToEndTest, WithoutAServerItRunsOnAndClosesCleanly)
{
    m_environment.Set("JACK_DEFAULT_SERVER", "halvane_e2e_none_" + std::to_string(getpid()));
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    AnswerTheBox(XK_Escape);
    const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window";
    // The status line says why the engine does not run.
    EXPECT_TRUE(ShowsText(*main, "The audio", kWindowWait)) << "the status line does not say why";

    const std::optional<ScreenRect> preferences = OpenPreferences(*main);
    ASSERT_TRUE(preferences.has_value()) << "Ctrl+P opened no preferences";
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(ShowsText(*preferences, "Audio Engine Is NOT Running", kWindowWait))
        << "the preferences do not show the engine stopped";
    // And why: no driver type has a device that opens here.
    EXPECT_TRUE(ShowsText(*preferences, "The audio", kWindowWait)) << "the preferences do not say why";
    ClosePreferences();

    CloseAndExpectCleanExit(program, *main);
}

} // namespace
