#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Support/ScopedAllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio;
using namespace Orvex::Audio::VSTHost;

class CVSTHostThreadingTests : public VSTHostFixture
{
};

// The effect grows and shrinks its channel counts from a thread of its own
// (as an editor may) while blocks run: each block keeps to the counts it
// read and checked, so it either runs the effect within the host's buffers
// or stays silent, and a settled count is taken up by the next block.
TEST_F(CVSTHostThreadingTests, ChannelCountsChangedWhileBlocksRunStayWithinTheBuffers)
{
    constexpr std::int32_t kBlock = 2048;
    constexpr VstInt32 kPrepared = 2;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    AEffect* effect = adapter->GetEffect();
    processor.Prepare(48000.0, MakeVstSetup(kBlock));
    CVstTestStreams inputs(kPrepared, kBlock);
    CVstTestStreams outputs(kPrepared, kBlock);
    for (std::int32_t c = 0; c < kPrepared; ++c)
        for (std::int32_t s = 0; s < kBlock; ++s)
            inputs.At(c, s) = static_cast<float>(s % 100) / 100.0F + static_cast<float>(c);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = kBlock;
    // A block either ran the effect (outputs are its inputs) or is silent.
    const auto blockIsSound = [&] {
        for (std::int32_t c = 0; c < kPrepared; ++c)
        {
            if (outputs.GetAt(c)->IsSilent())
                continue;
            for (std::int32_t s = 0; s < kBlock; ++s)
                if (outputs.At(c, s) != inputs.At(c, s))
                    return false;
        }
        return true;
    };
    const auto runBlock = [&] {
        for (std::int32_t c = 0; c < kPrepared; ++c)
        {
            outputs.GetAt(c)->SetSilent(false);
            std::fill(outputs.buffers[static_cast<std::size_t>(c)].begin(),
                      outputs.buffers[static_cast<std::size_t>(c)].end(), -1.0F);
        }
        processor.Process(data);
    };

    std::atomic<bool> running{true};
    std::thread editor([&] {
        while (running.load(std::memory_order_relaxed))
            for (const VstInt32 count : {kPrepared + 4, kPrepared})
            {
                __atomic_store_n(&effect->numInputs, count, __ATOMIC_RELAXED);
                __atomic_store_n(&effect->numOutputs, count, __ATOMIC_RELAXED);
            }
    });
    int unsound = 0;
    {
        CThreadAllocationCounter allocations;
        for (int n = 0; n < 2000; ++n)
        {
            runBlock();
            unsound += blockIsSound() ? 0 : 1;
        }
        allocations.Stop();
        EXPECT_EQ(allocations.Count(), 0);
    }
    running.store(false);
    editor.join();
    EXPECT_EQ(unsound, 0);

    __atomic_store_n(&effect->numInputs, kPrepared + 4, __ATOMIC_RELAXED);
    runBlock();
    EXPECT_TRUE(processor.IsOutgrown());
    EXPECT_TRUE(outputs.GetAt(0)->IsSilent());
    __atomic_store_n(&effect->numInputs, kPrepared, __ATOMIC_RELAXED);
    __atomic_store_n(&effect->numOutputs, kPrepared, __ATOMIC_RELAXED);
    runBlock();
    EXPECT_FALSE(processor.IsOutgrown());
    EXPECT_FALSE(outputs.GetAt(0)->IsSilent());
    EXPECT_TRUE(blockIsSound());
}

// Blocks on an audio thread while the GUI side writes and captures values
// and the effect's own thread automates, edits and sends MIDI; Prepare
// between two sessions, with the audio thread stopped.
TEST_F(CVSTHostThreadingTests, BlocksRunWhileTheGUIAndTheEffectsThreadWork)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    AEffect* effect = adapter->GetEffect();
    CVstCountingCommand changes;
    CVSTHostParamAdapter* watched = processor.GetParamsAdapter().Find(1);
    std::atomic<int> delivered{0};
    for (int session = 0; session < 2; ++session)
    {
        processor.Prepare(session == 0 ? 48000.0 : 44100.0, MakeVstSetup(128));
        watched->GetValueChangedEvent().Connect(changes);
        const int deliveredBefore = delivered.load();
        std::atomic<bool> running{true};
        std::thread audio([&] {
            CVstTestStreams inputs(2, 128);
            CVstTestStreams outputs(2, 128);
            MIDI::CBufferMIDITarget midiOut(CVSTAudioProcessor::kMaxEvents);
            DSP::FilterProcessData data;
            data.inputs = &inputs;
            data.outputs = &outputs;
            data.samplesCount = 128;
            data.midiOutput = &midiOut;
            while (running.load())
            {
                processor.Process(data);
                delivered += midiOut.GetEventArray().GetCount();
                midiOut.Clear();
            }
        });
        std::thread gui([&] {
            CVSTHostParamAdapter* parameter = processor.GetParamsAdapter().Find(0);
            for (int n = 0; n < 500; ++n)
            {
                parameter->BeginCapture();
                parameter->SetValue((n % 10) / 10.0);
                parameter->EndCapture();
            }
        });
        std::thread plugin([&] {
            VstMidiEvent event{};
            event.type = kVstMidiType;
            event.midiData[0] = static_cast<char>(0x90);
            VstEvents list{};
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<VstEvent*>(&event);
            for (int n = 0; n < 500; ++n)
            {
                VSTHostCallback(effect, audioMasterBeginEdit, 1, 0, nullptr, 0.0F);
                effect->setParameter(effect, 1, 0.5F);
                VSTHostCallback(effect, audioMasterAutomate, 1, 0, nullptr, 0.5F);
                VSTHostCallback(effect, audioMasterEndEdit, 1, 0, nullptr, 0.0F);
                VSTHostCallback(effect, audioMasterProcessEvents, 0, 0, &list, 0.0F);
            }
        });
        gui.join();
        plugin.join();
        // The audio thread hands on what the effect sent; bounded by a
        // generous limit, not a guess at the timing.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (delivered.load() == deliveredBefore && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        running = false;
        audio.join();
        watched->GetValueChangedEvent().DisconnectAll(&changes);
        processor.Stop();
    }
    EXPECT_EQ(changes.count, 1000);
    EXPECT_GT(delivered.load(), 0);
    EXPECT_FALSE(processor.GetParamsAdapter().Find(0)->IsCaptured());
}

} // namespace
} // namespace OrvexTest
