// What a host keeps of the bundle across a session: each parameter's
// default, and a state restored into fresh instances sounding as it did when
// it was saved. Driven by the test host and by the project's own VST3 host.
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/OS/PluginModule.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

namespace DSP = Orvex::Audio::DSP;
using Orvex::Audio::VST3Host::CVST3PluginAdapter;

// The test sine: amplitude 0.5 on both channels, offset per channel.
float SineSample(std::int32_t channel, std::int32_t k)
{
    return static_cast<float>(0.5 * std::sin(0.05 * k + channel));
}

// The RMS level in dB of a run of samples.
double LevelDb(const float* samples, std::int32_t count)
{
    double sum = 0.0;
    for (std::int32_t k = 0; k < count; ++k)
        sum += static_cast<double>(samples[k]) * samples[k];
    return 10.0 * std::log10(std::max(sum / count, 1e-20));
}

// The level of the test sine scaled by a gain.
double SineLevelDb(double gain)
{
    std::vector<float> samples(static_cast<std::size_t>(kModuleBlock));
    for (std::int32_t k = 0; k < kModuleBlock; ++k)
        samples[static_cast<std::size_t>(k)] = static_cast<float>(gain * SineSample(0, k));
    return LevelDb(samples.data(), kModuleBlock);
}

constexpr double kLevelTolerance = 0.01;

// When a state comes: before the host sets processing up (as a session load
// does), after it, after a first block (the script still loading) or once
// the script runs.
enum class RestoreTime
{
    kBeforeSetUp,
    kAfterSetUp,
    kWhileLoading,
    kWhileProcessing
};

class VST3ModuleStateTest : public VST3ModuleTest
{
protected:
    // Processes one block of the test sine (with a point for the parameter
    // when point >= 0)
    // and answers the level of the first output channel.
    static double SineBlock(CTestHostInstance& instance, CModuleBlock& host, Vst::ParamID id = 0, double point = -1.0)
    {
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < kModuleBlock; ++k)
                host.in[c][static_cast<std::size_t>(k)] = SineSample(c, k);
        host.changes.clearQueue();
        if (point >= 0.0)
            host.AddPoint(id, 0, point);
        instance.processor->process(host.Block(kModuleBlock));
        return LevelDb(host.out[0].data(), kModuleBlock);
    }

    // Blocks of the sine until the level is the expected one (the script
    // loads in the background); the last level seen.
    static double SettleAt(CTestHostInstance& instance, CModuleBlock& host, double expected)
    {
        double level = 0.0;
        UntilTheScriptRuns([&] {
            level = SineBlock(instance, host);
            return std::abs(level - expected) < kLevelTolerance;
        });
        return level;
    }

    // A fresh instance, initialized, and set up as hosts do unless not asked.
    std::unique_ptr<CTestHostInstance> NewInstance(Steinberg::IPluginFactory& factory, bool setUp = true)
    {
        auto instance = std::make_unique<CTestHostInstance>();
        EXPECT_TRUE(main.Call([&] {
            return instance->Create(factory) && instance->component->initialize(nullptr) == Steinberg::kResultOk &&
                   instance->controller->initialize(nullptr) == Steinberg::kResultOk;
        }));
        if (setUp)
            HostSetUp(*instance, nullptr, true);
        return instance;
    }
};

TEST_F(VST3ModuleStateTest, EveryParameterDefaultsToTheValueOfAFreshInstance)
{
    const struct
    {
        const char* name;
        std::string script;
        const char* param;
        double expected;
    } cases[] = {
        {"GainDefaults", kModuleScripts + "/gain.cxx", "Gain", 0.5},
        // Latency 64 of 0 .. 1024, and an output parameter.
        {"ProbeDefaults", kPlayerScripts + "/probe.cxx", "Latency", 0.0625},
    };
    for (const auto& row : cases)
    {
        Export(row.name, row.script);
        CTestHostModule module(Bundle(row.name));
        ASSERT_TRUE(module.IsLoaded());
        Steinberg::IPluginFactory* factory = module.getFactory();
        std::unique_ptr<CTestHostInstance> instance = NewInstance(*factory, false);
        main.Call([&] {
            Vst::IEditController& controller = *instance->controller;
            bool bypassSeen = false;
            for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
            {
                Vst::ParameterInfo info{};
                EXPECT_EQ(Steinberg::kResultOk, controller.getParameterInfo(i, info));
                EXPECT_EQ(controller.getParamNormalized(info.id), info.defaultNormalizedValue)
                    << row.name << " " << Title(info.title);
                if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                {
                    bypassSeen = true;
                    EXPECT_EQ(0.0, info.defaultNormalizedValue) << row.name;
                }
                if (Title(info.title) == row.param)
                {
                    EXPECT_NEAR(row.expected, info.defaultNormalizedValue, 1e-12) << row.name;
                }
            }
            EXPECT_TRUE(bypassSeen) << row.name;
            instance->controller->terminate();
            instance->component->terminate();
            instance->Release();
            return 0;
        });
        factory->release();
    }
}

// Saved at Gain 1.5 (through a block's automation or the controller alone),
// restored into a fresh instance in the orders hosts use: the same level.
TEST_F(VST3ModuleStateTest, ARestoredStateSoundsAsTheSavedInstanceDid)
{
    Export("GainSession", kModuleScripts + "/gain.cxx");
    CTestHostModule module(Bundle("GainSession"));
    ASSERT_TRUE(module.IsLoaded());
    Steinberg::IPluginFactory* factory = module.getFactory();
    const double expected = SineLevelDb(1.5);

    const struct
    {
        const char* name;
        bool throughBlocks;
        bool componentStateBefore;
        bool componentStateAfter;
        RestoreTime when;
    } cases[] = {
        {"automated, setState before the set-up", true, false, false, RestoreTime::kBeforeSetUp},
        {"controller only, setState before the set-up", false, false, false, RestoreTime::kBeforeSetUp},
        {"setComponentState then setState before the set-up", true, true, false, RestoreTime::kBeforeSetUp},
        {"setState then setComponentState before the set-up", false, false, true, RestoreTime::kBeforeSetUp},
        {"automated, setState after the set-up", true, false, false, RestoreTime::kAfterSetUp},
        {"controller only, both calls after the set-up", false, true, true, RestoreTime::kAfterSetUp},
        {"setState while the script loads", true, false, false, RestoreTime::kWhileLoading},
        {"setState while processing", true, false, false, RestoreTime::kWhileProcessing},
        {"controller only, both calls while processing", false, true, true, RestoreTime::kWhileProcessing},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        Steinberg::MemoryStream state;
        double saved = 0.0;
        {
            std::unique_ptr<CTestHostInstance> source = NewInstance(*factory);
            const Vst::ParamID gain = FindParam(*source->controller, "Gain");
            CModuleBlock host;
            if (row.throughBlocks)
                SineBlock(*source, host, gain, 0.75);
            else
                main.Call([&] { return source->controller->setParamNormalized(gain, 0.75); });
            saved = SettleAt(*source, host, expected);
            ASSERT_NEAR(expected, saved, kLevelTolerance);
            ASSERT_EQ(Steinberg::kResultOk, main.Call([&] { return source->component->getState(&state); }));
            HostTearDown(*source);
        }

        std::unique_ptr<CTestHostInstance> restored = NewInstance(*factory, row.when != RestoreTime::kBeforeSetUp);
        const Vst::ParamID gain = FindParam(*restored->controller, "Gain");
        CModuleBlock host;
        if (row.when == RestoreTime::kWhileLoading)
            SineBlock(*restored, host);
        if (row.when == RestoreTime::kWhileProcessing)
            SettleAt(*restored, host, SineLevelDb(1.0));
        main.Call([&] {
            const auto rewound = [&] {
                state.seek(0, Steinberg::IBStream::kIBSeekSet);
                return &state;
            };
            if (row.componentStateBefore)
                restored->controller->setComponentState(rewound());
            EXPECT_EQ(Steinberg::kResultOk, restored->component->setState(rewound()));
            if (row.componentStateAfter)
                restored->controller->setComponentState(rewound());
            EXPECT_NEAR(0.75, restored->controller->getParamNormalized(gain), 1e-9);
            return 0;
        });
        if (row.when == RestoreTime::kBeforeSetUp)
            HostSetUp(*restored, nullptr, true);
        EXPECT_NEAR(0.75, main.Call([&] { return restored->controller->getParamNormalized(gain); }), 1e-9);
        // Blocks run at the stored gain once the script runs; until then they
        // pass through.
        EXPECT_NEAR(saved, SettleAt(*restored, host, saved), kLevelTolerance);
        HostTearDown(*restored);
    }
    factory->release();
}

// The player's class in the project's own VST3 host: the session runs on the
// test's thread as a host's offline render does.
class VST3HostedPlayerTest : public VST3ModuleTest
{
protected:
    static constexpr Steinberg::FUID kPlayerClass{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF};

    std::unique_ptr<CVST3PluginAdapter> Load(const std::string& name)
    {
        return std::unique_ptr<CVST3PluginAdapter>(
            CVST3PluginAdapter::Create(Bundle(name).c_str(), kPlayerClass, &timers));
    }

    // One block of the test sine through the hosted player; the level of its
    // first output channel.
    double SineBlock(CVST3PluginAdapter& plugin)
    {
        // Two input channels, then two output channels.
        std::vector<std::vector<float>> buffers(4, std::vector<float>(static_cast<std::size_t>(kModuleBlock)));
        std::vector<DSP::CAudioStream> streams;
        for (std::int32_t c = 0; c < 4; ++c)
        {
            for (std::int32_t k = 0; c < 2 && k < kModuleBlock; ++k)
                buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = SineSample(c, k);
            streams.emplace_back(buffers[static_cast<std::size_t>(c)].data(), kModuleBlock);
        }
        DSP::CAudioStreams inputs(2, streams.data());
        DSP::CAudioStreams outputs(2, streams.data() + 2);
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = kModuleBlock;
        plugin.GetProcessor()->Process(data);
        return LevelDb(buffers[2].data(), kModuleBlock);
    }

    void Start(CVST3PluginAdapter& plugin)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = kModuleBlock;
        plugin.GetProcessor()->Prepare(kModuleRate, setup);
        plugin.GetProcessor()->Start();
    }

    // Blocks until the level is the expected one; the last level seen.
    double SettleAt(CVST3PluginAdapter& plugin, double expected)
    {
        double level = 0.0;
        UntilTheScriptRuns([&] {
            level = SineBlock(plugin);
            return std::abs(level - expected) < kLevelTolerance;
        });
        return level;
    }

    static std::int32_t FindHostParam(CVST3PluginAdapter& plugin, const char* name)
    {
        auto& parameters = plugin.GetProcessor()->GetParameters();
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
            if (std::strcmp(parameters.GetAt(i)->GetInfo().GetName(), name) == 0)
                return i;
        ADD_FAILURE() << "no parameter " << name;
        return -1;
    }

    CManualTimerProvider timers;
};

TEST_F(VST3HostedPlayerTest, TheHostSeesEachParametersDefaultAsItsValue)
{
    Export("HostedDefaults", kPlayerScripts + "/probe.cxx");
    std::unique_ptr<CVST3PluginAdapter> plugin = Load("HostedDefaults");
    ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
    auto& parameters = plugin->GetProcessor()->GetParameters();
    ASSERT_GT(parameters.GetCount(), 0);
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
    {
        const auto& parameter = *parameters.GetAt(i);
        EXPECT_NEAR(parameter.GetValue(), parameter.GetInfo().GetDefault(), 1e-9) << parameter.GetInfo().GetName();
    }
    EXPECT_NEAR(64.0, parameters.GetAt(FindHostParam(*plugin, "Latency"))->GetInfo().GetDefault(), 1e-9);
}

// Set a parameter, save the session, load it into new instances that get
// nothing but the saved states: the same sound.
TEST_F(VST3HostedPlayerTest, AnOfflineSessionSoundsTheSameAfterItIsReloaded)
{
    Export("HostedGain", kModuleScripts + "/gain.cxx");
    const double expected = SineLevelDb(1.5);
    Orvex::Serialization::CMemDataObject session;
    double saved = 0.0;
    {
        std::unique_ptr<CVST3PluginAdapter> plugin = Load("HostedGain");
        ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
        Start(*plugin);
        plugin->GetProcessor()->SetParameter(FindHostParam(*plugin, "Gain"), 1.5);
        saved = SettleAt(*plugin, expected);
        ASSERT_NEAR(expected, saved, kLevelTolerance);
        ASSERT_TRUE(plugin->SerializeTo(session));
    }
    for (const bool startFirst : {false, true})
    {
        SCOPED_TRACE(startFirst ? "restored while running" : "restored before the first block");
        std::unique_ptr<CVST3PluginAdapter> plugin = Load("HostedGain");
        ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
        if (startFirst)
        {
            Start(*plugin);
            SineBlock(*plugin);
        }
        ASSERT_TRUE(plugin->DeSerializeFrom(session));
        if (!startFirst)
            Start(*plugin);
        EXPECT_NEAR(1.5, plugin->GetProcessor()->GetParameters().GetAt(FindHostParam(*plugin, "Gain"))->GetValue(),
                    1e-9);
        EXPECT_NEAR(saved, SettleAt(*plugin, saved), kLevelTolerance);
    }
}

TEST_F(VST3HostedPlayerTest, APlayerWithoutItsPackageIsListedButRefused)
{
    // The bundle alone: no "Name data" beside the module.
    const CPlayerPackageBuilder builder = Export("Lonely", kModuleScripts + "/gain.cxx");
    fs::remove_all(builder.DataFolder());
    // A host's scan lists what the factory offers, then makes the class.
    std::vector<Steinberg::FUID> classes;
    {
        CVST3PluginAdapter::CVST3ShellIterator items(Bundle("Lonely").c_str());
        for (items.First(); !items.IsDone(); items.Next())
            classes.push_back(Steinberg::FUID::fromTUID(items.classInfo.cid));
    }
    ASSERT_EQ(1U, classes.size());
    testing::internal::CaptureStderr();
    std::unique_ptr<CVST3PluginAdapter> plugin(
        CVST3PluginAdapter::Create(Bundle("Lonely").c_str(), classes.front(), &timers));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, plugin);
    EXPECT_NE(std::string::npos, shown.find("Load Plugin Error")) << shown;
}

} // namespace
} // namespace OrvexTest::VST3Plugin
