#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3AudioProcessor;
using Orvex::Audio::VST3Host::CVST3PluginAdapter;

class CVST3HostThreadingTests : public VST3HostFixture
{
};

// A plug-in stuck in process holds the run lock: Prepare gives up after its
// wait, changes nothing and says why; the host goes on once the block ends.
TEST_F(CVST3HostThreadingTests, PrepareGivesUpOnAPluginStuckInProcess)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(64));
    const auto hold = Module().Find<void (*)(int)>("HalvaneTestVst3HoldProcess");
    ASSERT_NE(hold, nullptr);
    hold(1);
    Module().ClearLog();
    std::thread audio([&] {
        CVst3TestBlock block;
        processor.Process(block.data);
    });
    // Bounded by the event: the block has entered the plug-in.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Module().CallsOf("process").empty() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_FALSE(Module().CallsOf("process").empty());
    processor.Prepare(48000.0, MakeVstSetup(128));
    EXPECT_EQ(processor.GetLastErrorText(), "the plug-in does not respond");
    EXPECT_TRUE(Module().CallsOf("setupProcessing").empty());
    hold(0);
    audio.join();
    processor.Prepare(48000.0, MakeVstSetup(128));
    EXPECT_TRUE(processor.GetLastErrorText().empty());
    EXPECT_EQ(Module().CallsOf("setupProcessing"), (std::vector<std::intptr_t>{128}));
    // A changed controller assignment is read again off the audio thread.
    EXPECT_EQ(adapter->GetComponentHandler()->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged),
              Steinberg::kResultOk);
}

// Blocks on an audio thread, edits from the GUI thread and from a thread of
// the plug-in's own, preparing again, and the idle timer on the shared
// message-loop thread, all at once (run under ThreadSanitizer by make tsan).
TEST_F(CVST3HostThreadingTests, BlocksEditsPreparingAndIdleFlushesRunTogether)
{
    std::unique_ptr<CVST3PluginAdapter> adapter(
        CVST3PluginAdapter::Create(Path().c_str(), kVst3TestProcessorCID, nullptr));
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(64));
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        CVst3TestBlock block;
        for (int n = 0; n < 400 && !stop.load(); ++n)
            processor.Process(block.data);
    });
    std::thread plugin([&] {
        for (int n = 0; n < 400; ++n)
            adapter->GetComponentHandler()->performEdit(105 + static_cast<Steinberg::Vst::ParamID>(n % 4),
                                                        (n % 10) / 10.0);
    });
    auto& parameters = processor.GetParamsAdapter();
    for (int n = 0; n < 200; ++n)
    {
        parameters.Find(3)->SetValue(100.0 + n);
        if (n % 50 == 0)
            processor.Prepare(44100.0, MakeVstSetup(n % 100 == 0 ? 64 : 128));
    }
    plugin.join();
    audio.join();
    stop.store(true);
    adapter.reset();
}

} // namespace
} // namespace OrvexTest
