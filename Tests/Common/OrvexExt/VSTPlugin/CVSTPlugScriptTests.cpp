// The VST 2 effect over the scripting filter running the players' probe
// script (a block loop, a latency and tail query and an output pass of its
// own), with the outputs refreshed at the end of every block: the block,
// its queries and its refresh run on the audio thread and allocate nothing,
// and blocks go on while loads run on the filter's worker. The threaded case
// is run under ThreadSanitizer by make tsan.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Common/OrvexExt/VSTPlugin/VSTRecordingHost.h"
#include "Filters/CHalvaneFilter.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/ProbeScriptFilter.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace
{

using PluginsFilters::CHalvaneFilter;
using VSTTesting::CHostBuffers;
using VSTTesting::CRecordingHost;
using VSTTesting::CVSTPlug;

constexpr VstInt32 kBlock = 64;
// Far above any block on a loaded machine: a block that takes longer waited.
constexpr auto kBound = std::chrono::seconds(10);
// The host buffers' sine has a peak of 0.5.
const double kSignalLevel = Halvane::Testing::kProbeLevelOfHalf;

class VSTPlugScriptTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    void TearDown() override { plug.reset(); }

    // The effect over the probe script, stereo, outputs refreshed at every
    // block; started and run until the script runs.
    void Make()
    {
        filter = Halvane::Testing::MakeProbeFilter(Temp() / "factory");
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, (Temp() / "bin/Probe.so").c_str());
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        // Due at every block of 64 samples at 48 kHz.
        definition.defaultOutputRefreshRate = 48000.0;
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment;
        environment.settings = settings.get();
        environment.timers = &timers;
        plug = std::make_unique<CVSTPlug>(&CRecordingHost::Callback, definition, environment);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0F);
        Dispatch(effSetBlockSize, 0, kBlock);
        Dispatch(effMainsChanged, 0, 1);
        ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*filter, [this] { Process(); }));
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F)
    {
        AEffect* effect = plug->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void Process()
    {
        buffers.Refill();
        AEffect* effect = plug->getAeffect();
        effect->processReplacing(effect, buffers.inputs.data(), buffers.outputs.data(), kBlock);
    }

    double Level() const { return Halvane::Testing::ProbeLevel(*filter); }

    CRecordingHost host;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    CHalvaneFilter* filter = nullptr;
    std::unique_ptr<CVSTPlug> plug;
    CHostBuffers buffers{2, kBlock};
};

TEST_F(VSTPlugScriptTest, BlocksWithOutputRefreshesRunOnTheAudioThreadWithoutAllocating)
{
    Make();
    long allocations = 0;
    auto audio = std::async(std::launch::async, [this, &allocations] {
        // The first blocks of a thread set up its script data.
        for (int i = 0; i < 4; ++i)
            Process();
        OrvexTest::CThreadAllocationCounter counter;
        for (int i = 0; i < 64; ++i)
        {
            // As a script's print does: the refreshes hand the log's lines to
            // the worker.
            if (i % 8 == 0)
                filter->GetLog().LogFromAudioThread(2, "from the block");
            Process();
        }
        counter.Stop();
        allocations = counter.Count();
    });
    ASSERT_EQ(std::future_status::ready, audio.wait_for(kBound)) << "a block waited";
    audio.get();
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }
    // The refresh ran the script's output pass: its level is the signal's.
    EXPECT_NEAR(kSignalLevel, Level(), 0.01);
}

// The audio thread keeps running blocks, each with an output refresh, while
// the main thread loads the script again and again and reads the output
// objects under their lock; blocks go on meanwhile.
TEST_F(VSTPlugScriptTest, OutputsRefreshWhileLoadsRun)
{
    Make();
    const std::string script = Temp() / "factory/probe.cxx";
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    auto audio = std::async(std::launch::async, [this, &stop, &blocks] {
        while (!stop.load())
        {
            Process();
            ++blocks;
        }
    });
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = plug->GetInternals();
    for (int i = 0; i < 20; ++i)
    {
        filter->RequestLoad(script.c_str(), i % 2 == 0);
        // A reader of the output objects, as an editor reads them.
        Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> outputs(internals.GetOutputsLock());
        EXPECT_NE(nullptr, internals.GetOutputStrings().GetAt(0)->GetValue());
    }
    // Blocks ran meanwhile: none waited for the loads.
    const int before = blocks.load();
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (blocks.load() < before + 64 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    stop = true;
    ASSERT_EQ(std::future_status::ready, audio.wait_for(kBound));
    audio.get();
    EXPECT_GE(blocks.load(), before + 64);

    // The last load runs: the next blocks refresh the level again.
    filter->RequestLoad(script.c_str(), true);
    for (int i = 0; i < 8; ++i)
        Process();
    EXPECT_TRUE(filter->IsScriptOk());
    EXPECT_NEAR(kSignalLevel, Level(), 0.01);
}

} // namespace
