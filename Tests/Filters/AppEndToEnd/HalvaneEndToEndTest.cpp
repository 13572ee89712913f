// The program as a user meets it: Halvane started from the build folder on an
// Xvfb display of the case's own, with a JACK dummy server of the case's own
// (or none), driven through real X input and heard through a JACK client of
// the test's own. Each case has its own home, X server and JACK server, so
// nothing one leaves (a saved set-up, a window's place, the pointer, a key
// held, a client on a server) reaches the next.
// GoogleTest before Xlib, whose macros (None, Bool, Status) it would not survive.
#include <gtest/gtest.h>

#include "Filters/AppEndToEnd/JackLoop.h"
#include "Filters/AppEndToEnd/ProgramScreen.h"
#include "Filters/AppEndToEnd/ProgramUnderTest.h"
#include "Filters/AppEndToEnd/ScreenText.h"
#include "Filters/AppEndToEnd/Waiting.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/JackDummyServer.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace HalvaneEndToEnd;

constexpr auto kWindowWait = std::chrono::seconds(20);
constexpr auto kSoundWait = std::chrono::seconds(10);
constexpr const char* kBoxTitle = "Configure Audio Interface?";
constexpr const char* kPreferencesTitle = "Audio/MIDI Preferences";
// The device PortAudio's JACK host lists for the server.
constexpr const char* kJackDevice = "system";
// Menu rows as the menus lay them out: 22 pixels each, the first 2 below
// the menu's top.
constexpr int kMenuRowHeight = 22;
constexpr int kMenuTop = 2;

class HalvaneEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HalvaneTests::CXvfbServer::IsInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(m_xServer.Start()) << "Xvfb did not start";
        m_environment.Set("DISPLAY", m_xServer.DisplayName());
        // The JACK server of a case names itself the default server: the
        // names go back when the case ends.
        m_environment.Set("JACK_DEFAULT_SERVER", "halvane_e2e_unset");
        m_environment.Set("JACK_NO_START_SERVER", "1");
        m_screen = std::make_unique<CScreen>(m_xServer.DisplayName().c_str());
        m_input = std::make_unique<HalvaneTests::CXTestInput>();
        ASSERT_NE(m_screen->Display(), nullptr);
        ASSERT_TRUE(m_input->IsOpen());
    }

    void TearDown() override
    {
        m_input.reset();
        m_screen.reset();
    }

    std::string ProgramErrors() const { return Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt"); }

    // Answers the first-run box with the key; its window goes.
    void AnswerTheBox(KeySym key)
    {
        const std::optional<ScreenRect> box = m_screen->WaitTopLevel(kBoxTitle, kWindowWait);
        ASSERT_TRUE(box.has_value()) << "no \"" << kBoxTitle << "\" box; the program said: " << ProgramErrors();
        // The box is modal over the main window, which shows, painted,
        // under it: the script's name shows above the box.
        const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
        ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window under the box";
        EXPECT_TRUE(ShowsText(*main, "default.cxx", kWindowWait)) << "the window under the box is not painted";
        ASSERT_TRUE(WaitFor([&] { return m_screen->HasFocusIn(box->xid); }, kWindowWait)) << "the box has no focus";
        m_input->Key(key);
        EXPECT_TRUE(WaitFor([&] { return !m_screen->FindTopLevel(kBoxTitle); }, kWindowWait));
    }

    // Ctrl+P over the main window: the preferences.
    std::optional<ScreenRect> OpenPreferences(const ScreenRect& main)
    {
        if (!WaitFor([&] { return m_screen->HasFocusIn(main.xid); }, kWindowWait))
        {
            ADD_FAILURE() << "the window has no focus";
            return std::nullopt;
        }
        CtrlKey(XK_p);
        return m_screen->WaitTopLevel(kPreferencesTitle, kWindowWait);
    }

    // The preferences' "Ok" (the bottom right button) closes them.
    void ClosePreferences()
    {
        // A click the server delivers before the window took its controls'
        // places is lost on a loaded machine: the button is found again and
        // clicked again while the window is still there.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt)
        {
            const std::optional<ScreenRect> preferences = m_screen->FindTopLevel(kPreferencesTitle);
            ASSERT_TRUE(preferences.has_value());
            WaitFor([&] { return m_screen->HasFocusIn(preferences->xid); }, std::chrono::seconds(2));
            std::optional<ScreenRect> ok;
            for (const ScreenRect& child : m_screen->Descendants(preferences->xid))
                if (child.y + child.height > preferences->y + preferences->height - 40 && (!ok || child.x > ok->x))
                    ok = child;
            ASSERT_TRUE(ok.has_value());
            m_input->Click(ok->x + ok->width / 2, ok->y + ok->height / 2);
            closed = WaitFor([&] { return !m_screen->FindTopLevel(kPreferencesTitle); }, std::chrono::seconds(4));
        }
        EXPECT_TRUE(closed) << "\"Ok\" did not close the preferences";
    }

    void CtrlKey(KeySym key)
    {
        ::Display* display = m_screen->Display();
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
    }

    // The skin's windows inside the main window: its buttons (22 high) and
    // edit boxes (20 high), top first.
    std::vector<ScreenRect> SkinControls(const ScreenRect& main, int height)
    {
        std::vector<ScreenRect> found;
        for (const ScreenRect& child : m_screen->Descendants(main.xid))
            if (child.height == height && child.width > 20)
                found.push_back(child);
        std::sort(found.begin(), found.end(),
                  [](const ScreenRect& a, const ScreenRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return found;
    }

    // Those controls once at least one shows (the rows of a script's
    // parameters show once the script is loaded).
    std::vector<ScreenRect> WaitSkinControls(const ScreenRect& main, int height)
    {
        std::vector<ScreenRect> found;
        WaitFor([&] { return !(found = SkinControls(main, height)).empty(); }, kWindowWait);
        return found;
    }

    // Whether the window shows the text, once it does within the limit.
    bool ShowsText(const ScreenRect& window, const std::string& text, std::chrono::milliseconds limit)
    {
        return WaitFor(
            [&] {
                const std::optional<ScreenRect> now = m_screen->FindTopLevel(m_screen->Title(window.xid));
                const ScreenRect& area = now ? *now : window;
                return PictureShowsText(m_screen->Picture(area), area.width, area.height, text);
            },
            limit);
    }

    // Whether a rectangle of the screen (read against its own ground)
    // shows the text, once it does within the limit.
    bool ShowsTextIn(const ScreenRect& area, const std::string& text, std::chrono::milliseconds limit)
    {
        return WaitFor([&] { return PictureShowsText(m_screen->Picture(area), area.width, area.height, text); }, limit);
    }

    // Whether a rectangle of the screen shows something other than one
    // colour, once it does: a control painted.
    bool ShowsInk(const ScreenRect& area, std::chrono::milliseconds limit)
    {
        return WaitFor(
            [&] {
                const std::vector<std::uint32_t> pixels = m_screen->Picture(area);
                return !pixels.empty() && std::count(pixels.begin(), pixels.end(), pixels.front()) !=
                                              static_cast<std::ptrdiff_t>(pixels.size());
            },
            limit);
    }

    // The menu bar shows over the strip above the skin, its ground there.
    void ExpectMenuBar(const ScreenRect& main)
    {
        const ScreenRect strip{main.xid, main.x, main.y, main.width, 24};
        EXPECT_TRUE(ShowsTextIn(strip, "Edit", kWindowWait)) << "the menu bar shows no \"Edit\"";
    }

    // The popup that opens after the click, other than `other`.
    std::optional<ScreenRect> WaitNewPopup(::Window other)
    {
        std::optional<ScreenRect> popup;
        WaitFor([&] { return (popup = m_screen->TopPopup()).has_value() && popup->xid != other; }, kWindowWait);
        return popup;
    }

    // The row of an open menu that reads exactly `label`, clicked; false
    // when no row reads it. The rows are read as the user reads them, so a
    // menu whose rows move (a user script before them, a folder more) is
    // still chosen from by name.
    bool ChooseMenuItem(const ScreenRect& menu, const std::string& label)
    {
        std::optional<int> rowY;
        WaitFor(
            [&] {
                for (int top = menu.y + kMenuTop; top + kMenuRowHeight <= menu.y + menu.height; top += kMenuRowHeight)
                {
                    const ScreenRect row{menu.xid, menu.x, top, menu.width, kMenuRowHeight};
                    if (PictureShowsExactly(m_screen->Picture(row), row.width, row.height, label))
                    {
                        rowY = top + kMenuRowHeight / 2;
                        return true;
                    }
                }
                return false;
            },
            kWindowWait);
        if (!rowY)
            return false;
        m_input->Click(menu.x + 40, *rowY);
        return true;
    }

    // The script menu from the skin's "Script..." button, then the path of
    // menu rows (sub-menus first, the item last).
    void ChooseScript(const ScreenRect& main, const std::vector<std::string>& path)
    {
        const std::vector<ScreenRect> buttons = WaitSkinControls(main, 22);
        ASSERT_FALSE(buttons.empty()) << "no buttons in the skin";
        const ScreenRect& scriptButton = buttons.front();
        m_input->Click(scriptButton.x + scriptButton.width / 2, scriptButton.y + scriptButton.height / 2);
        ::Window last = 0;
        for (const std::string& label : path)
        {
            const std::optional<ScreenRect> menu = WaitNewPopup(last);
            ASSERT_TRUE(menu.has_value()) << "no menu to choose \"" << label << "\" from";
            ASSERT_TRUE(ChooseMenuItem(*menu, label)) << "no menu row reads \"" << label << "\"";
            last = menu->xid;
        }
        EXPECT_TRUE(WaitFor([&] { return !m_screen->TopPopup(); }, kWindowWait)) << "the menus stay open";
    }

    // A new value typed into a skin edit box, and Return.
    void TypeInto(const ScreenRect& box, const std::string& text)
    {
        ASSERT_TRUE(ShowsInk(box, kWindowWait)) << "the edit box is not painted";
        m_input->Click(box.x + box.width - 4, box.y + box.height / 2);
        for (int k = 0; k < 8; ++k)
            m_input->Key(XK_BackSpace);
        m_input->Type(text);
        m_input->Key(XK_Return);
    }

    // The window manager's close: the program ends with 0 within the wait.
    void CloseAndExpectCleanExit(CProgram& program, const ScreenRect& main)
    {
        m_screen->AskToClose(main.xid);
        const std::optional<int> code = program.WaitExit(std::chrono::seconds(5));
        ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_DELETE_WINDOW";
        EXPECT_EQ(*code, 0) << ProgramErrors();
    }

    void RunFirstTimeOnJack(CJackLoop& loop, bool chooseGain);
    void RunAgainOnTheSetup(CJackLoop& loop);
    void ChooseGainAndType(const ScreenRect& main, CJackLoop& loop, double passed);

    Halvane::Testing::ScopedTempFolder m_folder;
    Halvane::Testing::ScopedEnvironment m_environment;
    HalvaneTests::CXvfbServer m_xServer;
    std::unique_ptr<CScreen> m_screen;
    std::unique_ptr<HalvaneTests::CXTestInput> m_input;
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

HALVANE_XVFB_TSAN_SUPPRESSIONS()

// Each case starts its own X server: no process-wide one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
