// Both players in the project's own hosts: the VST 2 player through the VST 2
// plug-in adapter, the VST3 player through the VST3 plug-in adapter, each
// over the gain package. Their load check passes in the checker program,
// their parameters are capture objects, a block plays the gain set, the
// probe script's latency is the processor's, an export of up to eight
// channels plays input k at output k on any count the host uses, the state
// and the preset files saved from one instance restore another, and a
// damaged package is a load error after which the host goes on.
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Filters/CHlvPlayerConfig.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"
#include "Platform/OS/PluginModule.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

namespace DSP = Orvex::Audio::DSP;
using Orvex::Audio::Plugin::IAudioPlugin;
using Orvex::Audio::VST3Host::CVST3PluginAdapter;
using Orvex::Audio::VSTHost::CreateVSTPluginAdapter;

constexpr Steinberg::FUID kPlayerClass{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF};
constexpr std::int32_t kBlock = 256;

float Sample(std::int32_t channel, std::int32_t k)
{
    return static_cast<float>(0.5 * std::sin(0.05 * k + channel));
}

// An exported player and the path a host loads it from.
struct ExportedPlayer
{
    CPlayerPackageBuilder builder;
    std::string path;
};

// One player format as our host meets it.
struct HostedFormat
{
    const char* name;
    // Set after the player's name: the two formats' exports lie apart.
    const char* tag;
    // Exports with the I/O given, or stereo alone.
    std::function<ExportedPlayer(const std::string& name, const std::string& script, const DSP::CProcessInfo* audio)>
        exportWith;
    std::function<bool(const std::string& path)> passesLoadCheck;
    std::function<IAudioPlugin*(const std::string& path)> load;
    // The preset files each saves and restores.
    std::vector<const char*> presetFiles;
    // The host's value of the Gain parameter for a gain: a VST 2 host sees
    // the position 0..1 over the range 0..2, a VST3 host the value.
    double (*gainValue)(double gain);

    ExportedPlayer ExportPlayer(const std::string& name, const std::string& script,
                                const DSP::CProcessInfo* audio = nullptr) const
    {
        return exportWith(name, script, audio);
    }
};

class HostedPlayersTest : public VST3ModuleTest
{
protected:
    void SetUp() override
    {
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram(HALVANE_PLUGIN_CHECK);
        Orvex::Audio::VSTHost::ClearVSTLoadCheckResults();
    }
    void TearDown() override
    {
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        Orvex::Audio::VSTHost::ClearVSTLoadCheckResults();
    }

    std::vector<HostedFormat> Formats()
    {
        HostedFormat vst2{"VST 2", "2", nullptr, nullptr, nullptr, {"program.fxp", "bank.fxb"},
                          [](double gain) { return gain / 2.0; }};
        vst2.exportWith = [this](const std::string& name, const std::string& script, const DSP::CProcessInfo* audio) {
            CPlayerPackageBuilder builder(Temp() / ("vst/" + name), name);
            builder.CopyModule(HALVANE_VST_PLAYER_MODULE);
            builder.CopyScript(script);
            WriteGainRecord(builder, audio);
            return ExportedPlayer{builder, builder.ModulePath()};
        };
        vst2.passesLoadCheck = [](const std::string& path) {
            return Orvex::Audio::VSTHost::PassVSTLoadCheck(path.c_str(), 0, false);
        };
        vst2.load = [](const std::string& path) -> IAudioPlugin* { return CreateVSTPluginAdapter(path.c_str(), 0); };
        HostedFormat vst3{"VST3", "3", nullptr, nullptr, nullptr, {"state.vstpreset"}, [](double gain) { return gain; }};
        vst3.exportWith = [this](const std::string& name, const std::string& script, const DSP::CProcessInfo* audio) {
            return ExportedPlayer{Export(name, script, PlayerIdentity{}, "1.2.3", audio), Bundle(name)};
        };
        vst3.passesLoadCheck = [](const std::string& path) {
            return Orvex::Audio::VST3Host::PassVST3LoadCheck(path.c_str(), kPlayerClass, false);
        };
        vst3.load = [this](const std::string& path) -> IAudioPlugin* {
            return CVST3PluginAdapter::Create(path.c_str(), kPlayerClass, &timers);
        };
        return {vst2, vst3};
    }

    // The VST3 tests' gain record, for a VST 2 layout: stereo unless audio
    // gives the I/O.
    static void WriteGainRecord(const CPlayerPackageBuilder& builder, const DSP::CProcessInfo* audio)
    {
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(PlayerIdentity{});
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        record.config.enableMeters = false;
        const DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const DSP::IIOConfiguration* list[] = {&stereo};
        record.config.audioConfiguration = audio != nullptr ? *audio : DSP::CProcessInfo(1, list, 0);
        EXPECT_TRUE(builder.WritePackage(record));
    }

    // Prepared for the channels asked (-1: the host's own choice) and started.
    static void Start(IAudioPlugin& plugin, std::int32_t channels = -1)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = kBlock;
        setup.inputsCount = channels;
        setup.outputsCount = channels;
        plugin.GetProcessor()->Prepare(kModuleRate, setup);
        plugin.GetProcessor()->Start();
    }

    // One block of `channels` in and out, the first `fed` inputs carrying a
    // sine of their own phase, the rest silent; the output channels.
    static std::vector<std::vector<float>> Block(IAudioPlugin& plugin, std::int32_t channels = 2,
                                                 std::int32_t fed = 2)
    {
        std::vector<std::vector<float>> buffers(static_cast<std::size_t>(2 * channels),
                                                std::vector<float>(static_cast<std::size_t>(kBlock), 0.0F));
        std::vector<DSP::CAudioStream> streams;
        for (std::int32_t c = 0; c < 2 * channels; ++c)
        {
            for (std::int32_t k = 0; c < fed && k < kBlock; ++k)
                buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = Sample(c, k);
            // Outputs start away from zero: what a block leaves unwritten shows.
            for (std::int32_t k = 0; c >= channels && k < kBlock; ++k)
                buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = 0.3F;
            streams.emplace_back(buffers[static_cast<std::size_t>(c)].data(), kBlock);
        }
        DSP::CAudioStreams inputs(channels, streams.data());
        DSP::CAudioStreams outputs(channels, streams.data() + channels);
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = kBlock;
        plugin.GetProcessor()->Process(data);
        return {buffers.begin() + channels, buffers.end()};
    }

    // Whether a block plays input k times the gain at output k, on every
    // channel (silence where nothing is fed).
    static bool PlaysGain(IAudioPlugin& plugin, double gain, std::int32_t channels = 2, std::int32_t fed = 2)
    {
        const auto out = Block(plugin, channels, fed);
        for (std::int32_t c = 0; c < channels; ++c)
            for (std::int32_t k = 0; k < kBlock; ++k)
            {
                const double expected = c < fed ? gain * Sample(c, k) : 0.0;
                if (std::abs(out[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] - expected) > 1e-5)
                    return false;
            }
        return true;
    }

    static std::int32_t FindParam(IAudioPlugin& plugin, const char* name)
    {
        auto& parameters = plugin.GetProcessor()->GetParameters();
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
            if (std::strcmp(parameters.GetAt(i)->GetInfo().GetName(), name) == 0)
                return i;
        return -1;
    }

    CManualTimerProvider timers;
};

TEST_F(HostedPlayersTest, BothPlayersPassTheirLoadCheckAndPlayTheGainSet)
{
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const std::string path = format.ExportPlayer(std::string("Gain") + format.tag, kModuleScripts + "/gain.cxx").path;
        EXPECT_TRUE(format.passesLoadCheck(path)) << Platform::OS::GetLastErrorText();
        std::unique_ptr<IAudioPlugin> plugin(format.load(path));
        ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
        const std::int32_t gain = FindParam(*plugin, "Gain");
        ASSERT_GE(gain, 0) << "the parameters are capture objects of the host";
        Orvex::DataModel::ICaptureParam* parameter = plugin->GetProcessor()->GetParameters().GetAt(gain);
        Start(*plugin);
        plugin->GetProcessor()->SetParameter(gain, format.gainValue(0.5));
        EXPECT_TRUE(UntilTheScriptRuns([&] { return PlaysGain(*plugin, 0.5); }));
        EXPECT_NEAR(parameter->GetValue(), format.gainValue(0.5), 1e-6);
        EXPECT_TRUE(PlaysGain(*plugin, 0.5)) << "the next block too";
    }
}

// An export without an I/O configuration offers one to eight channels in and
// out. Whatever count the host asks for, and however many of them it feeds,
// the sound of input k comes out at output k scaled by the gain.
TEST_F(HostedPlayersTest, OnAnyChannelCountTheHostUsesInputKComesOutAtOutputK)
{
    struct Layout
    {
        const char* name;
        std::int32_t channels;
        std::int32_t fed;
    };
    const Layout layouts[] = {
        {"stereo", 2, 2},
        {"mono", 1, 1},
        {"eight, the first two fed", 8, 2},
        {"eight, all fed", 8, 8},
        {"five, the first three fed", 5, 3},
    };
    const DSP::CProcessInfo upToEight = PluginsFilters::CHlvPlayerConfig().audioConfiguration;
    ASSERT_EQ(upToEight.GetIOConfigurations().GetCount(), 8);
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const std::string path =
            format.ExportPlayer(std::string("Eight") + format.tag, kModuleScripts + "/gain.cxx", &upToEight).path;
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(layout.name);
            std::unique_ptr<IAudioPlugin> plugin(format.load(path));
            ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
            Start(*plugin, layout.channels);
            const DSP::IIOConfiguration& configuration = plugin->GetProcessor()->GetIOConfiguration();
            EXPECT_EQ(configuration.GetInputs().GetCount(), layout.channels) << "the host's count is one offered";
            EXPECT_EQ(configuration.GetOutputs().GetCount(), layout.channels);
            plugin->GetProcessor()->SetParameter(FindParam(*plugin, "Gain"), format.gainValue(0.5));
            EXPECT_TRUE(UntilTheScriptRuns([&] { return PlaysGain(*plugin, 0.5, layout.channels, layout.fed); }));
        }
    }
}

TEST_F(HostedPlayersTest, TheProbeScriptsLatencyIsTheProcessors)
{
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const std::string path =
            format.ExportPlayer(std::string("Probe") + format.tag, kPlayerScripts + "/probe.cxx").path;
        std::unique_ptr<IAudioPlugin> plugin(format.load(path));
        ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
        Start(*plugin);
        EXPECT_TRUE(UntilTheScriptRuns([&] {
            Block(*plugin);
            return plugin->GetProcessor()->GetLatency() == 64;
        })) << plugin->GetProcessor()->GetLatency();
    }
}

TEST_F(HostedPlayersTest, TheStateAndThePresetFilesOfOneInstanceRestoreAnother)
{
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const std::string path =
            format.ExportPlayer(std::string("Saved") + format.tag, kModuleScripts + "/gain.cxx").path;
        Orvex::Serialization::CMemDataObject state;
        {
            std::unique_ptr<IAudioPlugin> saved(format.load(path));
            ASSERT_NE(saved, nullptr) << Platform::OS::GetLastErrorText();
            Start(*saved);
            saved->GetProcessor()->SetParameter(FindParam(*saved, "Gain"), format.gainValue(1.5));
            ASSERT_TRUE(UntilTheScriptRuns([&] { return PlaysGain(*saved, 1.5); }));
            ASSERT_TRUE(saved->SerializeTo(state));
            for (const char* file : format.presetFiles)
                ASSERT_TRUE(saved->GetPresetSaver()->SaveFile((Temp() / file).c_str())) << file;
        }
        const auto restores = [&](const std::function<bool(IAudioPlugin&)>& restore, const char* what) {
            SCOPED_TRACE(what);
            std::unique_ptr<IAudioPlugin> restored(format.load(path));
            ASSERT_NE(restored, nullptr) << Platform::OS::GetLastErrorText();
            Start(*restored);
            ASSERT_TRUE(restore(*restored));
            const std::int32_t gain = FindParam(*restored, "Gain");
            EXPECT_NEAR(restored->GetProcessor()->GetParameters().GetAt(gain)->GetValue(), format.gainValue(1.5), 1e-6);
            EXPECT_TRUE(UntilTheScriptRuns([&] { return PlaysGain(*restored, 1.5); }));
        };
        restores([&](IAudioPlugin& plugin) { return plugin.DeSerializeFrom(state); }, "the state");
        for (const char* file : format.presetFiles)
            restores([&](IAudioPlugin& plugin) { return plugin.GetPresetLoader()->LoadFile((Temp() / file).c_str()); },
                     file);
    }
}

TEST_F(HostedPlayersTest, ADamagedPackageIsALoadErrorAndTheHostGoesOn)
{
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const ExportedPlayer damaged =
            format.ExportPlayer(std::string("Damaged") + format.tag, kModuleScripts + "/gain.cxx");
        damaged.builder.WriteBytes({1, 2, 3});
        std::unique_ptr<IAudioPlugin> refused(format.load(damaged.path));
        EXPECT_EQ(refused, nullptr);
        const char* reason = Platform::OS::GetLastErrorText();
        EXPECT_TRUE(reason != nullptr && reason[0] != '\0') << "a load error";
        // A sound player loads after it.
        const std::string sound =
            format.ExportPlayer(std::string("After") + format.tag, kModuleScripts + "/gain.cxx").path;
        std::unique_ptr<IAudioPlugin> plugin(format.load(sound));
        EXPECT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
    }
}

} // namespace
} // namespace OrvexTest::VST3Plugin
