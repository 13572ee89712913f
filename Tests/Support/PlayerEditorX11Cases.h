#pragma once

// The cases both players' X11 executables run over their own format: the
// player over the gain package with its knob skin, its editor in a host's X
// window under Xvfb. It shows there what the skin shows headless, and a real
// drag on the Gain knob reaches the host as one gesture of automated values
// on the host's UI thread, after which the next block ramps to the new gain.
// Each executable includes this once and instantiates the cases with its
// format (INSTANTIATE_TEST_SUITE_P over PlayerEditorOnX11).
#include "Filters/Player/GainPlayer.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Filters/ScriptReadiness.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace PlayerEditorsTest
{

namespace T = Halvane::Testing;
namespace W = Platform::Windowing;

constexpr std::int32_t kBlock = 64;
constexpr int kChannels = 2;

// The host's record of the Gain parameter: gestures and values in order.
struct HostEdit
{
    enum Kind
    {
        kBegin,
        kValue,
        kEnd
    } kind;
    // The host's value, 0..1 over Gain's range 0..2.
    double value;
    std::thread::id thread;
};

using Channels = std::vector<std::vector<float>>;

// One player format as a host drives it.
class CHostedPlayer
{
public:
    virtual ~CHostedPlayer() = default;
    // Makes the instance over the player filter and the GUI (both taken
    // over) and starts it for blocks of kBlock.
    virtual void Make(T::CRenamablePlayer* player, Orvex::Audio::Plugin::IPluginGUI* gui,
                      Orvex::Audio::Plugin::IStaticSettings& settings) = 0;
    // Shows the editor in the host's X window, as the format's hosts do.
    virtual bool Open(unsigned long window) = 0;
    virtual void Close() = 0;
    // One block; the host's latest Gain goes with it where the format
    // hands host values to the block.
    virtual void Process(Channels& in, Channels& out) = 0;
    virtual std::vector<HostEdit> GainEdits() = 0;
};

struct PlayerFormat
{
    const char* name;
    std::function<std::unique_ptr<CHostedPlayer>()> make;
};

// The case names' suffix: the format's name.
inline std::string FormatName(const ::testing::TestParamInfo<PlayerFormat>& info)
{
    return info.param.name;
}

class PlayerEditorOnX11 : public ::testing::TestWithParam<PlayerFormat>, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_host.Handle(), W::WindowHandle()) << "the X11 back end is not in use";
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        ASSERT_TRUE(m_input.WaitViewable(m_host.Handle()));
        // Keeps the message loop turning while the test waits.
        m_ticks.Start(std::chrono::milliseconds(10));

        T::CRenamablePlayer* player = T::MakeGainPlayer(temp / "export");
        ASSERT_NE(player, nullptr);
        const std::string skin = T::WritePlayerKnobSkin(std::filesystem::path(temp / "export") / "Gain data");
        // The players' loader, which gives skins the plug-in's "dsp." objects.
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&m_loader);
        m_gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
        m_settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        m_player = GetParam().make();
        m_player->Make(player, m_gui, *m_settings);
        // After the instance's connections, which choose the default skin.
        m_gui->SetPresetSkinPath(skin.c_str());
        m_in.assign(kChannels, std::vector<float>(kBlock));
        m_out.assign(kChannels, std::vector<float>(kBlock));
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < kBlock; ++k)
                m_in[c][k] = static_cast<float>(0.4 * std::sin(0.05 * (k + 1) + c));
        ASSERT_TRUE(T::RunUntilTheScriptRuns(*player, [&] {
            Channels in = m_in;
            m_player->Process(in, m_out);
        }));
    }
    void TearDown() override
    {
        m_player.reset();
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(nullptr);
        HalvaneTests::PumpMessagesUntil([] { return true; });
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }

    // Opens the editor in the host's window and waits until the skin's
    // window is viewable.
    W::WindowHandle Open()
    {
        EXPECT_TRUE(m_player->Open(m_host.NativeWindow()));
        const W::WindowHandle skin = m_gui->GetSkinWidget().GetNativeHandle();
        EXPECT_TRUE(m_input.WaitViewable(skin));
        return skin;
    }

    // Pumps until the skin window's capture and what the server shows over
    // it are the headless picture within 1 per channel.
    ::testing::AssertionResult ShowsTheHeadlessPicture(W::WindowHandle skin)
    {
        const std::string reference = std::string(HALVANE_TEST_DATA_DIR "/Graphics/") + T::kKnobSkinPicture;
        int captured = -1;
        int shown = -1;
        const bool same = HalvaneTests::PumpMessagesUntil(
            [&] {
                W::CapturedImage capture;
                if (!W::WindowSystem::Instance().CaptureWindow(skin, capture))
                    return false;
                captured = HalvaneTests::LargestChannelDifference(capture, reference);
                shown = HalvaneTests::LargestChannelDifference(
                    HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(m_client, ScreenArea(skin))), reference);
                return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
            },
            std::chrono::seconds(10));
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "largest channel difference " << captured << " captured, " << shown
                                             << " on the screen";
    }

    W::Rect ScreenArea(W::WindowHandle skin)
    {
        W::Point origin{0, 0};
        W::WindowSystem::Instance().ClientToScreen(skin, origin);
        return W::Rect{origin.x, origin.y, origin.x + T::kKnobSkinWidth, origin.y + T::kKnobSkinHeight};
    }

    template <typename TCondition>
    bool PumpUntil(TCondition condition)
    {
        return HalvaneTests::PumpMessagesUntil(condition, std::chrono::seconds(10));
    }
    int CountOf(HostEdit::Kind kind)
    {
        int count = 0;
        for (const HostEdit& edit : m_player->GainEdits())
            count += edit.kind == kind ? 1 : 0;
        return count;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CX11HostWindow m_host{"PlayerEditorHost", 300, 200};
    HalvaneTests::CXTestInput m_input;
    HalvaneTests::CTickWindow m_ticks;
    ::Display* m_client = nullptr;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> m_settings;
    Orvex::Audio::Plugin::CPluginModelLoader m_loader;
    Orvex::Audio::Plugin::CAudioPluginSkinGUI* m_gui = nullptr;
    std::unique_ptr<CHostedPlayer> m_player;
    Channels m_in;
    Channels m_out;
};

TEST_P(PlayerEditorOnX11, ShowsInTheHostsWindowWhatTheSkinShowsHeadless)
{
    const W::WindowHandle skin = Open();
    EXPECT_TRUE(ShowsTheHeadlessPicture(skin));
    m_player->Close();
}

TEST_P(PlayerEditorOnX11, ADragOnTheGainKnobReachesTheHostAndTheNextBlockRampsToTheNewGain)
{
    const W::WindowHandle skin = Open();
    // The knob takes the pointer once the screen shows it: on a loaded
    // machine a press made earlier can reach the editor before its skin.
    ASSERT_TRUE(ShowsTheHeadlessPicture(skin));
    ASSERT_TRUE(m_player->GainEdits().empty());
    const W::Rect area = ScreenArea(skin);
    const int x = area.left + T::kKnobSkinSide + T::kKnobSize / 2;
    const int y = area.top + T::kKnobSize / 2;
    // The server keeps the order: the move, then the press.
    m_input.PointerTo(x, y);
    m_input.Button(true);
    EXPECT_TRUE(PumpUntil([&] { return CountOf(HostEdit::kBegin) >= 1; }));
    m_input.PointerTo(x, y - 30);
    EXPECT_TRUE(PumpUntil([&] { return CountOf(HostEdit::kValue) >= 1; }));
    m_input.Button(false);
    EXPECT_TRUE(PumpUntil([&] { return CountOf(HostEdit::kEnd) >= 1; }));

    const std::vector<HostEdit> edits = m_player->GainEdits();
    ASSERT_GE(edits.size(), 3U);
    EXPECT_EQ(edits.front().kind, HostEdit::kBegin);
    EXPECT_EQ(edits.back().kind, HostEdit::kEnd);
    EXPECT_EQ(CountOf(HostEdit::kBegin), 1);
    EXPECT_EQ(CountOf(HostEdit::kEnd), 1);
    double value = -1.0;
    for (const HostEdit& edit : edits)
    {
        EXPECT_EQ(edit.thread, std::this_thread::get_id()) << "off the host's UI thread";
        if (edit.kind == HostEdit::kValue)
            value = edit.value;
    }
    const double gain = 2.0 * value;
    EXPECT_GT(gain, 1.0) << "dragged up from the default";

    // The next block ramps from the gain in force to the new one, and the
    // gain script plays a block's start value: that block plays the old
    // gain, the one after it the new.
    for (const double played : {1.0, gain})
    {
        SCOPED_TRACE(played == 1.0 ? "the next block" : "the block after");
        Channels in = m_in;
        m_player->Process(in, m_out);
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < kBlock; ++k)
                ASSERT_NEAR(m_out[c][k], m_in[c][k] * played, 1e-5) << "channel " << c << ", sample " << k;
    }
    m_player->Close();
}

} // namespace PlayerEditorsTest
