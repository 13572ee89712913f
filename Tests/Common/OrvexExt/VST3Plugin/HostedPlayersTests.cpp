// Both players in the project's own hosts: the VST 2 player through the VST 2
// plug-in adapter, the VST3 player through the VST3 plug-in adapter, each
// over the gain package. Their load check passes in the checker program,
// their parameters are capture objects, a block plays the gain set, the
// probe script's latency is the processor's, the state and the preset files
// saved from one instance restore another, and a damaged package is a load
// error after which the host goes on.
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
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
    std::function<ExportedPlayer(const std::string& name, const std::string& script)> exportPlayer;
    std::function<bool(const std::string& path)> passesLoadCheck;
    std::function<IAudioPlugin*(const std::string& path)> load;
    // The preset files each saves and restores.
    std::vector<const char*> presetFiles;
    // The host's value of the Gain parameter for a gain: a VST 2 host sees
    // the position 0..1 over the range 0..2, a VST3 host the value.
    double (*gainValue)(double gain);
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
        vst2.exportPlayer = [this](const std::string& name, const std::string& script) {
            CPlayerPackageBuilder builder(Temp() / ("vst/" + name), name);
            builder.CopyModule(HALVANE_VST_PLAYER_MODULE);
            builder.CopyScript(script);
            WriteGainRecord(builder);
            return ExportedPlayer{builder, builder.ModulePath()};
        };
        vst2.passesLoadCheck = [](const std::string& path) {
            return Orvex::Audio::VSTHost::PassVSTLoadCheck(path.c_str(), 0, false);
        };
        vst2.load = [](const std::string& path) -> IAudioPlugin* { return CreateVSTPluginAdapter(path.c_str(), 0); };
        HostedFormat vst3{"VST3", "3", nullptr, nullptr, nullptr, {"state.vstpreset"}, [](double gain) { return gain; }};
        vst3.exportPlayer = [this](const std::string& name, const std::string& script) {
            return ExportedPlayer{Export(name, script), Bundle(name)};
        };
        vst3.passesLoadCheck = [](const std::string& path) {
            return Orvex::Audio::VST3Host::PassVST3LoadCheck(path.c_str(), kPlayerClass, false);
        };
        vst3.load = [this](const std::string& path) -> IAudioPlugin* {
            return CVST3PluginAdapter::Create(path.c_str(), kPlayerClass, &timers);
        };
        return {vst2, vst3};
    }

    // The VST3 tests' gain record, for a VST 2 layout.
    static void WriteGainRecord(const CPlayerPackageBuilder& builder)
    {
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(PlayerIdentity{});
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        record.config.enableMeters = false;
        const DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const DSP::IIOConfiguration* list[] = {&stereo};
        record.config.audioConfiguration = DSP::CProcessInfo(1, list, 0);
        EXPECT_TRUE(builder.WritePackage(record));
    }

    static void Start(IAudioPlugin& plugin)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = kBlock;
        plugin.GetProcessor()->Prepare(kModuleRate, setup);
        plugin.GetProcessor()->Start();
    }

    // One stereo block of the sine; the output channels.
    static std::vector<std::vector<float>> Block(IAudioPlugin& plugin)
    {
        std::vector<std::vector<float>> buffers(4, std::vector<float>(static_cast<std::size_t>(kBlock), 0.0F));
        std::vector<DSP::CAudioStream> streams;
        for (std::int32_t c = 0; c < 4; ++c)
        {
            for (std::int32_t k = 0; c < 2 && k < kBlock; ++k)
                buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = Sample(c, k);
            streams.emplace_back(buffers[static_cast<std::size_t>(c)].data(), kBlock);
        }
        DSP::CAudioStreams inputs(2, streams.data());
        DSP::CAudioStreams outputs(2, streams.data() + 2);
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = kBlock;
        plugin.GetProcessor()->Process(data);
        return {buffers[2], buffers[3]};
    }

    // Whether a block plays the input times the gain, on both channels.
    static bool PlaysGain(IAudioPlugin& plugin, double gain)
    {
        const auto out = Block(plugin);
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < kBlock; ++k)
                if (std::abs(out[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] - gain * Sample(c, k)) > 1e-5)
                    return false;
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
        const std::string path = format.exportPlayer(std::string("Gain") + format.tag, kModuleScripts + "/gain.cxx").path;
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

TEST_F(HostedPlayersTest, TheProbeScriptsLatencyIsTheProcessors)
{
    for (const HostedFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        const std::string path =
            format.exportPlayer(std::string("Probe") + format.tag, kPlayerScripts + "/probe.cxx").path;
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
            format.exportPlayer(std::string("Saved") + format.tag, kModuleScripts + "/gain.cxx").path;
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
            format.exportPlayer(std::string("Damaged") + format.tag, kModuleScripts + "/gain.cxx");
        damaged.builder.WriteBytes({1, 2, 3});
        std::unique_ptr<IAudioPlugin> refused(format.load(damaged.path));
        EXPECT_EQ(refused, nullptr);
        const char* reason = Platform::OS::GetLastErrorText();
        EXPECT_TRUE(reason != nullptr && reason[0] != '\0') << "a load error";
        // A sound player loads after it.
        const std::string sound =
            format.exportPlayer(std::string("After") + format.tag, kModuleScripts + "/gain.cxx").path;
        std::unique_ptr<IAudioPlugin> plugin(format.load(sound));
        EXPECT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
    }
}

} // namespace
} // namespace OrvexTest::VST3Plugin
