// Our own core as the engine's processor: blocks on a session's thread while
// the GUI thread writes parameters and the bypass, ticks the core's timers
// and opens new sessions, each one preparing the core again.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/PluginHost/Plugin/CAudioPluginFromCore.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace EngineTests
{
namespace
{

using Orvex::Audio::Plugin::CAudioPluginFromCore;
using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

// Owns a plugin built from the core and lends its processor to the engine, in place of the
// recording processor that other tests use.
class OwnCoreEngine : public EngineFixture, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The settings and the timers are handed to the plugin's internals below, so they must
        // exist before it and outlast it.
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        OrvexTest::Audio::CPluginTestFilter::Shape shape;
        Orvex::Audio::Plugin::PluginDefinition definition;
        // Kept as a plain pointer so a test can read its processCalls; the fixture never deletes
        // it.
        filter = new OrvexTest::Audio::CPluginTestFilter(shape);
        definition.filter = filter;
        plugin = std::make_unique<CAudioPluginFromCore>(
            new Orvex::Audio::Plugin::CAudioPluginInternalsBase(definition, *settings, "App", &timers));
    }
    void TearDown() override
    {
        // The engine works on the plugin's processor, so it has to go before the plugin does.
        engine.reset();
        plugin.reset();
        EngineFixture::TearDown();
    }

    // Makes the engine without a processor and gives it the plugin's one. Processor, rate and
    // block size are set before Open, which prepares the core with them.
    CAudioMIDIEngine& OpenEngine()
    {
        CAudioMIDIEngine& e = MakeEngine(false);
        e.SetProcessor(plugin->GetProcessor());
        e.SetSampleRate(48000.0);
        e.SetBufferSize(64);
        e.Open();
        return e;
    }

    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    OrvexTest::Audio::CPluginTestFilter* filter = nullptr;
    std::unique_ptr<CAudioPluginFromCore> plugin;
};

// The engine's two set-ups: a session's block size and configuration, and,
// without a session, none at all (every filter output then goes to a spare
// buffer).
TEST_F(OwnCoreEngine, TheEnginePreparesTheCoreForItsSession)
{
    // The block size 64 comes from OpenEngine and the 2 outputs from the device. Both filter
    // outputs then have a channel, so none is spare.
    OneDevice(2, 2);
    OpenEngine();
    EXPECT_EQ(plugin->GetCoreProcessor().GetStoredSetup().maxBlockSize, 64);
    EXPECT_EQ(plugin->GetCoreProcessor().GetStoredSetup().outputsCount, 2);
    EXPECT_EQ(plugin->GetCoreProcessor().GetSpareOutputsCount(), 0);
}

// No device is added, so Open finds nothing to run on, yet the core is still prepared: block size
// -1, 0 outputs, and both filter outputs spare.
TEST_F(OwnCoreEngine, WithoutASessionEveryOutputIsSpare)
{
    OpenEngine();
    EXPECT_EQ(plugin->GetCoreProcessor().GetStoredSetup().maxBlockSize, -1);
    EXPECT_EQ(plugin->GetCoreProcessor().GetStoredSetup().outputsCount, 0);
    EXPECT_EQ(plugin->GetCoreProcessor().GetSpareOutputsCount(), 2);
}

TEST_F(OwnCoreEngine, BlocksRunWhileTheGUIWritesAndSessionsChange)
{
    HalvaneTests::CWatchdog watchdog;
    OrvexTest::CFakeAudioSubSystem& device = OneDevice(2, 2);
    CAudioMIDIEngine& e = OpenEngine();
    // Each pass of the loop below opens its own session, so the one from OpenEngine is closed
    // first.
    e.Close();
    Orvex::Audio::Plugin::IAudioProcessor& processor = *plugin->GetProcessor();
    std::atomic<int> bypassChanges{0};
    struct CCount : Orvex::Core::ICommand
    {
        explicit CCount(std::atomic<int>& countValue) : count(countValue) {}
        void Execute() override { count.fetch_add(1); }
        std::atomic<int>& count;
    } onBypass(bypassChanges);
    // Connected once, outside the loop, so the count runs on across all three sessions.
    processor.GetBypassChangedEvent()->Connect(onBypass);

    for (int sessionIndex = 0; sessionIndex < 3; ++sessionIndex)
    {
        e.Open();
        e.Start();
        OrvexTest::CFakeAudioSession& session = Session(device);
        std::atomic<bool> stop{false};
        std::atomic<int> chunks{0};
        // The thread uses locals of this loop pass by reference, so it must be joined before the
        // pass ends.
        std::thread audioThread([&] {
            while (!stop.load())
            {
                session.RunChunk(64);
                chunks.fetch_add(1);
            }
        });
        for (int round = 0; round < 200; ++round)
        {
            // Parameters 1 and 2 take turns with values 0 to 9: round 13 writes 3 to parameter 2.
            // The bypass is on in every seventh round, and the timers tick ten times a session.
            processor.SetParameter(1 + round % 2, round % 10);
            processor.SetBypass(round % 7 == 0);
            if (round % 20 == 0)
                timers.TickAll();
        }
        // Ten more chunks must finish after the last writes, so each session surely processes
        // some, however quickly the 200 rounds went by.
        const int seen = chunks.load();
        while (chunks.load() < seen + 10)
            std::this_thread::yield();
        stop.store(true);
        // No chunk may still be running in the session when Close takes it down.
        audioThread.join();
        e.Close();
    }
    processor.SetBypass(false);
    EXPECT_GT(filter->processCalls, 30);
    EXPECT_FALSE(processor.IsBypassed());
    EXPECT_GT(bypassChanges.load(), 0);
    // The command is a local of this test while the event belongs to the plugin, which lives until
    // TearDown, so it must be disconnected here.
    processor.GetBypassChangedEvent()->DisconnectAll(&onBypass);
}

} // namespace
} // namespace EngineTests
