/*
 * Builds test signals in contiguous or interleaved layout, puts them into a process block and
 * reads samples back in channel order, whatever the layout. A block borrows the streams it is
 * given, so the audio data must outlive it. The test filter takes its behaviour from public fields
 * set before processing and leaves its records in others to be read afterwards. The MIDI collector
 * can stand behind a block's MIDI output to catch what a filter sends.
 */
#pragma once

// Streams with real buffers and a configurable identity filter, shared by the
// audio tests.
#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OrvexTest::Audio
{

using Orvex::Audio::CAudioData;
namespace DSP = Orvex::Audio::DSP;

// `channels` contiguous streams of `length` samples, each filled with
// value(channel, sample).
template <typename TValue>
std::unique_ptr<CAudioData> MakeStreams(std::int32_t channels, std::int32_t length, TValue value)
{
    auto data = std::make_unique<CAudioData>(48000.0, length, channels);
    for (std::int32_t c = 0; c < channels; ++c)
    {
        float* samples = data->GetStream(c).GetWriteSamples();
        // Indexes without an increment, which holds because these streams are contiguous.
        for (std::int32_t k = 0; k < length; ++k)
            samples[k] = static_cast<float>(value(c, k));
    }
    return data;
}

inline std::unique_ptr<CAudioData> MakeZeroStreams(std::int32_t channels, std::int32_t length)
{
    // Nothing is filled in here: the samples are the ones a new CAudioData starts with.
    return std::make_unique<CAudioData>(48000.0, length, channels);
}

// `channels` streams that are slices of one interleaved buffer of `frames`
// frames, filled with value(channel, frame).
template <typename TValue>
std::unique_ptr<CAudioData> MakeInterleaved(std::int32_t channels, std::int32_t frames, TValue value)
{
    // Set up by hand rather than by the constructor used above, because the streams are to share
    // one buffer.
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(48000.0);
    data->SetSamplesCount(static_cast<std::uint64_t>(frames));
    data->SetChannelsCount(channels);
    // The cast comes before the multiplication, so the size is worked out in std::size_t and not
    // in 32 bits.
    float* buffer = new float[static_cast<std::size_t>(channels) * frames];
    // Frame f starts at f * channels: with 2 channels, frame 3 of channel 1 lies at 3 * 2 + 1 = 7.
    for (std::int32_t f = 0; f < frames; ++f)
        for (std::int32_t c = 0; c < channels; ++c)
            buffer[f * channels + c] = static_cast<float>(value(c, f));
    for (std::int32_t c = 0; c < channels; ++c)
    {
        DSP::CAudioStream& stream = data->GetStream(c);
        // Stream c starts at offset c and steps over the other channels. The last argument is true
        // for stream 0 alone, since the one shared allocation, which is not deleted here, may be
        // released just once.
        stream.SetBuffer(buffer, c, c == 0);
        stream.SetIncrement(channels);
        stream.SetLength(frames);
    }
    return data;
}

// A block over the streams of two audio data (either may be null).
inline DSP::FilterProcessData MakeBlock(const CAudioData* inputs, CAudioData* outputs, std::int32_t samplesCount)
{
    // Holds pointers into the audio data and copies no samples. The sample count is not checked
    // against the stream lengths, so the caller has to keep it within them.
    DSP::FilterProcessData block;
    block.inputs = inputs != nullptr ? &inputs->GetStreams() : nullptr;
    block.outputs = outputs != nullptr ? &outputs->GetStreams() : nullptr;
    block.samplesCount = samplesCount;
    return block;
}

inline std::vector<float> SamplesOf(const DSP::IAudioStream& stream, std::int32_t n = -1)
{
    // A negative n means the whole stream, while 0 gives an empty list. A larger n must not exceed
    // the stream's length.
    const std::int32_t count = n < 0 ? stream.GetLength() : n;
    std::vector<float> samples;
    // The samples are stepped by the increment, so contiguous and interleaved streams give
    // comparable lists: with an increment of 2, sample 3 is read at offset 6.
    const float* data = stream.GetSamples();
    for (std::int32_t k = 0; k < count; ++k)
        samples.push_back(data[static_cast<std::int64_t>(k) * stream.GetIncrement()]);
    return samples;
}

// A MIDI target that keeps what it receives.
class CCollectingMIDITarget : public Orvex::Audio::MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override
    {
        events.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& list) override
    {
        // The entries are dereferenced unchecked, so the list must not hold null pointers.
        for (std::int32_t i = 0; i < list.GetCount(); ++i)
            events.emplace_back(*list.GetAt(i));
        return true;
    }
    std::vector<Orvex::Audio::MIDI::CMIDIEvent> events;
};

// A filter that copies its inputs to its outputs (optionally times a gain) and
// records what the base hands its hooks. Recording never allocates once the
// filter is built.
class CTestFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CTestFilter(std::int32_t inputs, std::int32_t outputs) : m_processInfo(inputs, outputs) {}
    explicit CTestFilter(const DSP::CProcessInfo& processInfo) : m_processInfo(processInfo) {}

    // Copies the settings and the records alike, so a clone's counters start from the values
    // reached so far and not from 0.
    IFilter* Clone() const override { return new CTestFilter(*this); }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
    const DSP::IProcessInfo* GetProcessInfo() const override { return &m_processInfo; }
    std::int32_t GetTailSize() const override { return tail; }
    std::int32_t GetLatency() const override { return latency; }
    std::int32_t GetLatencyBound() const override { return latencyBound; }
    bool HandlesBypass(const DSP::FilterProcessData&) const override { return handlesBypass; }
    bool ProducesMIDIOutput() const override { return producesMIDI; }
    void SetBypass(bool bypassed) override
    {
        // The base has to run as well, since this override replaces it. The count goes up with
        // every call, even when the state stays the same.
        DSP::CBaseCoreDSPFilter::SetBypass(bypassed);
        ++bypassCalls;
    }

    ParamInfoCollection& Params() { return GetEditableInputParams(); }
    StringInfoCollection& Strings() { return GetEditableInputStrings(); }
    CurveInfoCollection& Curves() { return GetEditableInputCurves(); }

    // The settings down to sendsNote are handed out by the overrides or read in DoProcess, so a
    // change takes effect at the next call.
    std::int32_t tail = 0;
    std::int32_t latency = 0;
    // Negative: any latency may come.
    std::int32_t latencyBound = -1;
    bool wantsSilence = false;
    bool midiWhenSilent = false;
    bool handlesBypass = false;
    bool producesMIDI = false;
    // The filter writes input * gain (0 for a missing input).
    float gain = 1.0F;
    // A note sent to the MIDI output on every processed block, when set.
    bool sendsNote = false;

    int prepareCalls = 0;
    bool lastChanged = false;
    int resetCalls = 0;
    int processCalls = 0;
    int updateCalls = 0;
    int bypassCalls = 0;
    int skipped = 0;
    // Stays -1 while nothing was processed or when a block has no MIDI input, which keeps that
    // apart from an empty input with 0.
    int lastMIDIInputCount = -1;
    bool lastInputsSilent = false;
    double lastFirstParam = -1.0;

protected:
    void Prepare(const DSP::ProcessingSetup&, bool changed) override
    {
        ++prepareCalls;
        lastChanged = changed;
    }
    void Reset() override { ++resetCalls; }
    bool WantsSilence() const override { return wantsSilence; }
    bool ProcessesMIDIWhenSilent() const override { return midiWhenSilent; }
    // Adds up over calls: 64 and then 32 skipped samples give 96.
    void SkipSilentSamples(std::int32_t n) override { skipped += n; }
    void DoUpdateParams(const Orvex::Containers::IConstValueVector<double>* values) override
    {
        // Counted even without values; lastFirstParam then keeps what it had.
        ++updateCalls;
        if (values != nullptr && values->GetCount() > 0)
            lastFirstParam = values->GetValue(0);
    }
    void DoProcess(const DSP::FilterProcessData& data) override
    {
        ++processCalls;
        lastMIDIInputCount = data.midiInput != nullptr ? data.midiInput->GetCount() : -1;
        // Comes before the check for outputs, so a block that carries MIDI alone sends its note
        // too.
        if (sendsNote && data.midiOutput != nullptr)
            data.midiOutput->ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 60, 100));
        // Missing inputs are recorded as not silent, because the answer needs streams to look at.
        lastInputsSilent = data.inputs != nullptr && DSP::AreBelow(*data.inputs, 0.0F);
        // Leaves after the records are made, so a block without outputs still counts as processed.
        if (data.outputs == nullptr)
            return;
        for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
        {
            DSP::IAudioStream* out = data.outputs->GetAt(c);
            // An output beyond the last input gets no source and is filled with zeros: with 1
            // input and 2 outputs, channel 1 is silent. Inputs beyond the last output are not
            // read.
            const DSP::IAudioStream* in =
                data.inputs != nullptr && c < data.inputs->GetCount() ? data.inputs->GetAt(c) : nullptr;
            float* o = out->GetWriteSamples();
            const float* i = in != nullptr ? in->GetSamples() : nullptr;
            // The steps are 64 bits wide, so k * step can't overflow a 32-bit index. Input and
            // output may differ in layout, as each has its own step.
            const std::int64_t oStep = out->GetIncrement();
            const std::int64_t iStep = in != nullptr ? in->GetIncrement() : 0;
            for (std::int64_t k = 0; k < data.samplesCount; ++k)
                o[k * oStep] = i != nullptr ? i[k * iStep] * gain : 0.0F;
        }
    }

private:
    DSP::CProcessInfo m_processInfo;
    DSP::CFilterProductInfo m_productInfo{"Tests", "Test Filter", "1.0"};
};

} // namespace OrvexTest::Audio
