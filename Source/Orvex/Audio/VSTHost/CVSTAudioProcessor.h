#pragma once

#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/VSTHost/CVSTHostParamsAdapter.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Platform/PluginFormats/Vst2.h"

#include <atomic>
#include <thread>
#include <vector>

namespace Orvex::Audio::VSTHost
{

// The processor of one hosted VST 2 effect: its channels, preparation and
// blocks with MIDI both ways and time info, a bypass that the effect does
// itself or that the processor does with latency compensation, and the
// effect's parameters.
//
// Threads: Prepare, Start, Stop and SetBypass on the owner's thread, never
// while Process runs. Process on the audio thread: it allocates nothing and
// never waits for a lock (MIDI that another thread sends while the block
// runs waits for the next block). ReceiveEvents and GetTimeInfo come from the
// host callback on any thread.
class CVSTAudioProcessor : public Plugin::IAudioProcessor
{
public:
    static constexpr std::int32_t kMaxEvents = 2048;
    // The slice length when no block size was prepared.
    static constexpr std::int32_t kDefaultBlockSize = 1024;

    CVSTAudioProcessor(AEffect* effect, audioMasterCallback host);
    ~CVSTAudioProcessor() override;
    CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
    CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_processInfo; }
    const DSP::IIOConfiguration& GetIOConfiguration() const override { return m_configuration; }
    std::int32_t GetTailSize() const override;
    std::int32_t GetLatency() const override;
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
    void Start() override;
    void Process(const DSP::FilterProcessData& data) override;
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void Stop() override;
    void SetBypass(bool bypassed) override;
    bool IsBypassed() const override { return m_bypassed.load(std::memory_order_acquire); }
    Core::IEventProvider* GetBypassChangedEvent() override;
    Containers::IVector<DataModel::ICaptureParam>& GetParameters() override { return m_parameters; }
    const Containers::IConstVector<DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return m_parameters;
    }
    void SetParameter(std::int32_t index, double value) override;

    // For the adapter and the host callback.
    CVSTHostParamsAdapter& GetParamsAdapter() { return m_parameters; }
    // Marks time info wanted; the record is refreshed before each block.
    VstTimeInfo* GetTimeInfo();
    double GetSampleRate() const { return m_sampleRate; }
    // The prepared block size, 1024 when none was given.
    std::int32_t GetMaxBlockSize() const { return m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize; }
    // The effect's output events: straight to the block's MIDI output when
    // the effect sends them from inside the block, else kept for the start
    // of the next block. False when an event was not taken.
    bool ReceiveEvents(const VstEvents* events);
    bool IsBypassHandledByEffect() const { return m_effectBypass; }
    // True while the effect's channel counts outgrow what Prepare sized: its
    // blocks are silent then, the effect uncalled. Set by Prepare and by
    // each block; any thread may ask.
    bool IsOutgrown() const { return m_outgrown.load(std::memory_order_relaxed); }

private:
    void NameChannels();
    void SizeChannelBuffers();
    void SetSpeakerArrangement(std::int32_t inputs, std::int32_t outputs);
    void RefreshTimeInfo(const DSP::FilterProcessData& data);
    void DeliverPendingMIDI(MIDI::IMIDITarget* target);
    void ProcessBypassed(const DSP::FilterProcessData& data);
    void SendMIDIInput(const DSP::FilterProcessData& data, std::int32_t from, std::int32_t to);
    // The block in slices over the effect's channel counts as Process read
    // and checked them.
    void RunSlices(const DSP::FilterProcessData& data, std::int32_t numInputs, std::int32_t numOutputs);
    void Silence(const DSP::FilterProcessData& data);

    CVSTHostParamsAdapter m_parameters;
    AEffect* m_effect;
    DSP::CProcessInfo m_processInfo;
    DSP::CIOConfiguration m_configuration;
    double m_sampleRate = 44100.0;
    DSP::CMultiChannelDelay m_bypassDelay;
    std::int32_t m_delayCapacity = 0;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
    // One slice of samples per channel, inputs and outputs apart so an
    // effect never gets one buffer on both sides unless the host gave it.
    std::vector<std::vector<float>> m_inputScratch;
    std::vector<std::vector<float>> m_outputScratch;
    std::int32_t m_maxBlockSize = 0;
    // The start of the slice the effect runs, on the audio thread only.
    std::int32_t m_sliceOffset = 0;
    // The event list with room for kMaxEvents pointers, each to its own record.
    std::vector<unsigned char> m_eventListStorage;
    VstEvents* m_eventList = nullptr;
    std::vector<VstMidiEvent> m_eventRecords;
    System::CMTEventProvider m_bypassChanged;
    System::CCriticalSection m_midiLock;
    // The audio thread's own block target, set and cleared by that thread.
    std::atomic<MIDI::IMIDITarget*> m_blockTarget{nullptr};
    std::atomic<std::thread::id> m_processThread{};
    MIDI::CBufferMIDITarget m_pendingMIDI{kMaxEvents};
    bool m_effectBypass = false;
    std::atomic<bool> m_timeInfoWanted{false};
    std::atomic<bool> m_bypassed{false};
    bool m_started = false;
    std::atomic<bool> m_outgrown{false};
    VstTimeInfo m_timeInfo{};
    std::int32_t m_previousTransportFlags = 0;
};

} // namespace Orvex::Audio::VSTHost
