#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"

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
