// A processor for the engine's tests and benchmarks: records what the
// engine gives it, writes constants or passes its inputs through, and emits
// MIDI on request. No test framework here, so benchmarks can use it.
#pragma once

#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/Plugin/NoParameters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace EngineTests
{

namespace DSP = Orvex::Audio::DSP;
namespace MIDI = Orvex::Audio::MIDI;

using OrvexTest::CNoParameters;

// A processor with two configurations (0: 2 in 2 out, 1: 4 in 2 out, default
// 0) or one of its own, that records what it is given. Its outputs carry
// output k = input k (pass-through) or the constant k + 1. Its records are
// fixed arrays: processing allocates nothing.
class CRecordingProcessor : public Orvex::Audio::Plugin::IAudioProcessor
{
public:
    // Only the first 64 chunks get a record; later ones are still processed and counted.
    // kKeptEvents limits both the input events kept per chunk and the events that EmitNext can
    // hold.
    static constexpr int kKept = 64;
    static constexpr int kKeptEvents = 64;

    CRecordingProcessor() : CRecordingProcessor(MakeDefaultInfo()) {}
    explicit CRecordingProcessor(DSP::CProcessInfo info) : m_info(std::move(info)) {}

    static DSP::CProcessInfo MakeDefaultInfo()
    {
        DSP::CIOConfiguration stereo(2, 2, "Stereo");
        DSP::CIOConfiguration quad(4, 2, "Quad In");
        const DSP::IIOConfiguration* list[] = {&stereo, &quad};
        return DSP::CProcessInfo(2, list, 0);
    }

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_info; }
    // Takes the configuration from the last Prepare if its index is valid, else the default one,
    // else the process info itself when the list offers neither. With the two default
    // configurations, index 1 gives the quad input and index 5 falls back to 0.
    const DSP::IIOConfiguration& GetIOConfiguration() const override
    {
        const auto& list = m_info.GetIOConfigurations();
        const std::int32_t index = m_current >= 0 && m_current < list.GetCount() ? m_current
                                                                                 : m_info.GetDefaultIOConfiguration();
        if (index >= 0 && index < list.GetCount())
            return *list.GetAt(index);
        return m_info;
    }
    std::int32_t GetTailSize() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override
    {
        ++prepares;
        preparedRate = sampleRate;
        prepared = setup;
        // Stored unchecked; GetIOConfiguration tests the range each time it reads it.
        m_current = setup.ioConfigIndex;
    }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    // The bypass never changes here, so there is no event; a caller has to check for null before
    // connecting.
    Orvex::Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>& GetParameters() override { return m_parameters; }
    const Orvex::Containers::IConstVector<Orvex::DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return m_parameters;
    }
    void SetParameter(std::int32_t, double) override {}

    // Records the chunk first, then writes the outputs, then emits MIDI, and raises the chunk
    // count last. Meant for one calling thread at a time, since the count is loaded here and
    // stored at the end rather than incremented in one step.
    void Process(const DSP::FilterProcessData& data) override
    {
        const int chunk = chunks.load();
        const std::int32_t n = data.samplesCount;
        // Outside the record limit, so a long-running stream can still be watched after the first
        // 64 chunks.
        if (data.inputs != nullptr && data.inputs->GetCount() > 0 && n > 0)
            lastFirstInput0.store(data.inputs->GetAt(0)->GetSamples()[0]);
        if (chunk < kKept)
        {
            Chunk& record = records[static_cast<std::size_t>(chunk)];
            record.frames = n;
            record.firstInput0 = 0.0F;
            record.input0Silent = false;
            if (data.inputs != nullptr && data.inputs->GetCount() > 0 && n > 0)
            {
                const DSP::IAudioStream* input = data.inputs->GetAt(0);
                record.input0Silent = input->IsSilent();
                record.firstInput0 = input->GetSamples()[0];
            }
            // Cleared first so that outputs the engine didn't give read as null. At most four
            // addresses are kept; further outputs are still written below.
            record.outputSamples.fill(nullptr);
            if (data.outputs != nullptr)
                for (std::int32_t k = 0; k < data.outputs->GetCount() && k < 4; ++k)
                    record.outputSamples[static_cast<std::size_t>(k)] = data.outputs->GetAt(k)->GetWriteSamples();
            record.eventCount = 0;
            // Events past the first 64 are left out of the record, though echoMIDI still passes on
            // the whole input.
            if (data.midiInput != nullptr)
                for (std::int32_t i = 0; i < data.midiInput->GetCount() && record.eventCount < kKeptEvents; ++i)
                    record.events[static_cast<std::size_t>(record.eventCount++)] = MIDI::CMIDIEvent(*data.midiInput->GetAt(i));
            // Without a transport the record keeps its zeros and playing stays false.
            if (data.transport != nullptr)
            {
                record.tempo = data.transport->GetTempo();
                record.top = data.transport->GetTimeSignatureNumerator();
                record.bottom = data.transport->GetTimeSignatureDenominator();
                record.playing = data.transport->IsPlaying();
                record.position = data.transport->GetPositionInSamples();
            }
        }
        if (data.outputs != nullptr)
            for (std::int32_t k = 0; k < data.outputs->GetCount(); ++k)
            {
                DSP::IAudioStream* output = data.outputs->GetAt(k);
                // An output with no matching input gets its constant even in pass-through; with
                // four inputs and two outputs, inputs 2 and 3 are not passed on.
                const DSP::IAudioStream* input =
                    data.inputs != nullptr && k < data.inputs->GetCount() ? data.inputs->GetAt(k) : nullptr;
                float* samples = output->GetWriteSamples();
                const float* source = passThrough && input != nullptr ? input->GetSamples() : nullptr;
                // Samples may lie apart in memory: with an increment of 2, frame 3 is at index 6.
                // The index is widened to 64 bits before it is multiplied, so it can't overflow in
                // 32.
                for (std::int32_t s = 0; s < n; ++s)
                    samples[static_cast<std::int64_t>(s) * output->GetIncrement()] =
                        source != nullptr ? source[static_cast<std::int64_t>(s) * input->GetIncrement()]
                                          : static_cast<float>(k + 1);
            }
        // The order is fixed: requested events, then the echoed input, then the note of every
        // chunk. Nothing here sorts them by time.
        if (data.midiOutput != nullptr)
        {
            // Taking the count and zeroing it in one step sends each request once. With no MIDI
            // output the count is left alone, so the events wait for a later chunk that has one.
            const int pending = pendingOutputs.exchange(0);
            // The count can be larger than the array: a request for 70 events stores 64 but leaves
            // the count at 70, and this limit stops at the last one stored.
            for (int i = 0; i < pending && i < kKeptEvents; ++i)
                data.midiOutput->ReceiveEvent(outputEvents[static_cast<std::size_t>(i)]);
            if (echoMIDI && data.midiInput != nullptr)
                data.midiOutput->ReceiveEvents(*data.midiInput);
            if (emitEveryChunk)
                data.midiOutput->ReceiveEvent(m_everyChunkEvent);
        }
        // Stored last, so a thread that sees the count at n + 1 can read record n in full.
        chunks.store(chunk + 1);
    }

    // Output events for the next chunk (set before it runs).
    void EmitNext(const std::vector<MIDI::CMIDIEvent>& events)
    {
        // Events beyond the array's 64 places are dropped. A second call before a chunk has taken
        // the first overwrites it.
        for (std::size_t i = 0; i < events.size() && i < outputEvents.size(); ++i)
            outputEvents[i] = events[i];
        // Stored after the copy, so the chunk that picks up the count finds the events in place.
        pendingOutputs.store(static_cast<int>(events.size()));
    }

    struct Chunk
    {
        std::int32_t frames = 0;
        float firstInput0 = 0.0F;
        bool input0Silent = false;
        // Kept for comparing addresses with the device's buffers, not for reading samples later.
        std::array<float*, 4> outputSamples{};
        int eventCount = 0;
        std::array<MIDI::CMIDIEvent, kKeptEvents> events{};
        double tempo = 0.0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        bool playing = false;
        // In samples, as the transport gave it for this chunk.
        std::int64_t position = 0;
    };

    // These switches are plain bools, so set them while no chunk can be running on another thread.
    bool passThrough = false;
    bool echoMIDI = false;
    // A note at the start of every chunk.
    bool emitEveryChunk = false;
    // Plain counters, unlike chunks, so read them only when no call to the processor can be under
    // way.
    int prepares = 0;
    int starts = 0;
    int stops = 0;
    double preparedRate = 0.0;
    DSP::ProcessingSetup prepared;
    // Both the number of chunks processed and the index of the next record.
    std::atomic<int> chunks{0};
    // The first sample of input 0 in the latest chunk.
    std::atomic<float> lastFirstInput0{0.0F};
    std::array<Chunk, kKept> records{};

private:
    DSP::CProcessInfo m_info;
    // No configuration chosen until Prepare; GetIOConfiguration then falls back to the default.
    std::int32_t m_current = -1;
    CNoParameters m_parameters;
    std::array<MIDI::CMIDIEvent, kKeptEvents> outputEvents{};
    std::atomic<int> pendingOutputs{0};
    // A note-on for key 60 on the first MIDI channel, at frame 0. Built once, so sending it needs
    // no new event in Process.
    const MIDI::CMIDIEvent m_everyChunkEvent{0x90, 60, 90, 0.0};
};

} // namespace EngineTests
