// The road from the program to a host: on a JACK server at 48 kHz with no
// saved set-up, Factory Scripts > gain chosen from the script menu, exported
// through the program's own export window (a new GUID, a destination typed,
// the stereo I/O configuration it offers), and the written VST 2 and VST3
// players loaded by our own hosts as a real host drives them. An export
// whose script file went reports its failure and the reason in the window.
#include "Filters/AppEndToEnd/ProgramFixture.h"

#include "Filters/AppEndToEnd/JackLoop.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/OS/PluginModule.h"
#include "Support/ExportedPlayerHosting.h"
#include "Support/JackDummyServer.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace HalvaneEndToEnd;
namespace DSP = Orvex::Audio::DSP;
namespace fs = std::filesystem;
using Orvex::Audio::Plugin::IAudioPlugin;
using namespace HalvaneTests::ExportedPlayers;

// Blocks until one plays the gain: the script loads in the background.
bool SettlesOnGain(IAudioPlugin& plugin, double gain)
{
    return WaitFor([&] { return PlaysStereoGain(plugin, gain); }, kWindowWait);
}

inline constexpr const char* kExportTitle = "Export Plug-ins";
// An export builds and checks two players: slow under the sanitizers.
inline constexpr auto kExportWait = std::chrono::seconds(90);
constexpr double kRate = 48000.0;

// One written player as our host loads it.
struct WrittenPlayer
{
    const char* name;
    // Its file under the destination's Linux folder.
    const char* file;
    std::function<IAudioPlugin*(const std::string& path)> load;
    // The host's value of Gain for a gain: a VST 2 host sees the position
    // over the range 0..2, a VST3 host the value.
    double (*gainValue)(double gain);
};

class ExportRoadEndToEndTest : public CProgramFixture
{
protected:
    void SetUp() override
    {
        CProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_server.Start("halvane_e2e", 48000));
        ASSERT_TRUE(m_loop.Open());
        // Our host checks nothing in a child first: the players are the
        // ones under test here, in process.
        SkipTheLoadCheck(true);
    }
    void TearDown() override
    {
        SkipTheLoadCheck(false);
        CProgramFixture::TearDown();
    }

    // The program on its first start, the box answered with Cancel; the
    // engine on the server at its rate.
    std::optional<ScreenRect> StartAt48kHz()
    {
        const std::optional<ScreenRect> none;
        AnswerTheBox(XK_Escape);
        const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
        if (!main)
        {
            ADD_FAILURE() << "no \"Halvane\" window";
            return none;
        }
        EXPECT_TRUE(WaitFor([&] { return m_loop.ConnectTo("Halvane"); }, kWindowWait))
            << "no \"Halvane:\" ports on the server";
        const std::optional<ScreenRect> preferences = OpenPreferences(*main);
        if (!preferences)
        {
            ADD_FAILURE() << "Ctrl+P opened no preferences";
            return none;
        }
        EXPECT_TRUE(ShowsText(*preferences, "48000 Hz", kWindowWait)) << "the engine does not run at 48000 Hz";
        ClosePreferences();
        return main;
    }

    // The export window from the main window's "Export plug-ins...".
    std::optional<ScreenRect> OpenExportWindow(const ScreenRect& main)
    {
        if (!ClickText(main, "Export plug-ins..."))
        {
            ADD_FAILURE() << "the window shows no \"Export plug-ins...\"";
            return std::nullopt;
        }
        return m_screen->WaitTopLevel(kExportTitle, kWindowWait);
    }

    // A destination typed into its box (the sixth, below the GUID's), and
    // Export pressed.
    void ExportTo(const ScreenRect& window, const fs::path& destination)
    {
        const std::vector<ScreenRect> boxes = WaitSkinControls(window, 20);
        ASSERT_GE(boxes.size(), 6U) << "the export window has no destination box";
        TypeInto(boxes[5], destination.string());
        ASSERT_TRUE(ClickButton(window, "Export")) << "no \"Export\" button";
    }

    std::vector<WrittenPlayer> Players()
    {
        return {{"VST 2", "My Plug-in VST.so", [](const std::string& path) { return LoadVST2(path); },
                 [](double gain) { return gain / 2.0; }},
                {"VST3", "My Plug-in VST3.vst3", [this](const std::string& path) { return LoadVST3(path, m_timers); },
                 [](double gain) { return gain; }}};
    }

    HalvaneTests::CJackDummyServer m_server;
    CJackLoop m_loop;
    OrvexTest::CManualTimerProvider m_timers;
};

TEST_F(ExportRoadEndToEndTest, GainChosenFromTheMenuExportsStereoPlayersThatPlayAndRestoreInOurHosts)
{
    const fs::path destination = m_folder / "exported";
    {
        CProgram program(m_folder);
        ASSERT_TRUE(program.Started());
        const std::optional<ScreenRect> main = StartAt48kHz();
        ASSERT_TRUE(main.has_value());
        ChooseScript(*main, {"Factory Scripts", "gain"});
        ASSERT_TRUE(ShowsText(*main, "gain.cxx", kWindowWait)) << "the window does not show \"gain.cxx\"";

        const std::optional<ScreenRect> window = OpenExportWindow(*main);
        ASSERT_TRUE(window.has_value()) << "no \"" << kExportTitle << "\" window";
        EXPECT_TRUE(ShowsText(*window, "Stereo", kWindowWait)) << "the I/O configuration is not \"Stereo\"";
        const std::vector<ScreenRect> boxes = WaitSkinControls(*window, 20);
        ASSERT_GE(boxes.size(), 5U);
        const std::vector<std::uint32_t> emptyGuid = m_screen->Picture(boxes[4]);
        ASSERT_TRUE(ClickButton(*window, "New GUID")) << "no \"New GUID\" button";
        EXPECT_TRUE(WaitFor([&] { return m_screen->Picture(boxes[4]) != emptyGuid; }, kWindowWait))
            << "\"New GUID\" wrote nothing into the GUID's box";
        ExportTo(*window, destination);
        EXPECT_TRUE(ShowsText(*window, "Succeeded", kExportWait)) << "the window does not say \"Succeeded\"";
        EXPECT_FALSE(ShowsText(*window, "warnings", std::chrono::milliseconds(0))) << "the export had warnings";
        CloseAndExpectCleanExit(program, *main);
    }
    // What a user would take to a real host, kept where asked for a try by
    // hand (the case's own folder goes with it).
    if (const char* keep = std::getenv("HALVANE_E2E_KEEP_EXPORT"))
        fs::copy(destination, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    for (const WrittenPlayer& player : Players())
    {
        SCOPED_TRACE(player.name);
        const std::string path = (destination / "Linux-x86_64" / player.file).string();
        ASSERT_TRUE(fs::exists(path)) << path << " was not written";
        Orvex::Serialization::CMemDataObject state;
        {
            std::unique_ptr<IAudioPlugin> plugin(player.load(path));
            ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
            const DSP::IIOConfiguration& io = plugin->GetProcessor()->GetIOConfiguration();
            EXPECT_EQ(io.GetInputs().GetCount(), 2);
            EXPECT_EQ(io.GetOutputs().GetCount(), 2);
            const std::int32_t gain = FindParam(*plugin, "Gain");
            ASSERT_GE(gain, 0);
            StartStereo(*plugin, kRate);
            EXPECT_TRUE(SettlesOnGain(*plugin, 1.0)) << "the default gain does not pass the sound";
            plugin->GetProcessor()->SetParameter(gain, player.gainValue(0.5));
            EXPECT_TRUE(SettlesOnGain(*plugin, 0.5)) << "the gain set does not scale outputs 1-2";
            ASSERT_TRUE(plugin->SerializeTo(state));
            plugin->GetProcessor()->Stop();
        }
        std::unique_ptr<IAudioPlugin> restored(player.load(path));
        ASSERT_NE(restored, nullptr) << Platform::OS::GetLastErrorText();
        StartStereo(*restored, kRate);
        ASSERT_TRUE(restored->DeSerializeFrom(state));
        EXPECT_NEAR(restored->GetProcessor()->GetParameters().GetAt(FindParam(*restored, "Gain"))->GetValue(),
                    player.gainValue(0.5), 1e-6);
        EXPECT_TRUE(SettlesOnGain(*restored, 0.5)) << "the restored state does not play the gain";
        restored->GetProcessor()->Stop();
    }
}

TEST_F(ExportRoadEndToEndTest, AnExportWhoseScriptFileWentSaysItFailedAndWhy)
{
    // A user script, chosen from the menu and then gone before the export.
    const fs::path scripts = m_folder / "home/Documents/Tollan Audio/Halvane/Scripts";
    fs::create_directories(scripts);
    fs::copy_file(fs::path(HALVANE_SCRIPTS_DIR) / "gain.cxx", scripts / "mygain.cxx");
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    const std::optional<ScreenRect> main = StartAt48kHz();
    ASSERT_TRUE(main.has_value());
    ChooseScript(*main, {"mygain"});
    ASSERT_TRUE(ShowsText(*main, "mygain.cxx", kWindowWait)) << "the window does not show \"mygain.cxx\"";
    fs::remove(scripts / "mygain.cxx");

    const std::optional<ScreenRect> window = OpenExportWindow(*main);
    ASSERT_TRUE(window.has_value()) << "no \"" << kExportTitle << "\" window";
    ExportTo(*window, m_folder / "exported");
    EXPECT_TRUE(ShowsText(*window, "Failed", kExportWait)) << "the window does not say \"Failed\"";
    EXPECT_TRUE(ShowsText(*window, "No plug-in built", kWindowWait)) << "the window does not say why";
    EXPECT_FALSE(fs::exists(m_folder / "exported/Linux-x86_64/My Plug-in VST.so"));
    CloseAndExpectCleanExit(program, *main);
}

} // namespace
