/*
 * Builds what one call of a hosted plug-in takes and reduces collected timings to one figure.
 * CHostBenchBlock owns the audio, MIDI buffers and transport as members, while its `data` only
 * points at them, so the block has to stay alive and in place as long as `data` is in use. The
 * audio is silence until a caller fills `buffers`.
 */
#pragma once

// What the hosting benchmarks (VST 2 and VST3) share: owned block streams,
// a playing transport and the median of the timed calls.
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace HalvaneBench
{

class CHostBenchStreams : public Orvex::Audio::DSP::StreamVector
{
public:
    CHostBenchStreams(std::int32_t channels, std::int32_t length)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            // Each stream gets a raw pointer into its inner vector. When `buffers` grows, the
            // inner vectors are moved and keep their heap storage, so pointers taken for earlier
            // channels still hold.
            buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            streams.push_back(std::make_unique<Orvex::Audio::DSP::CAudioStream>(buffers.back().data(), length));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        return streams[static_cast<std::size_t>(index)].get();
    }
    const Orvex::Audio::DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return streams[static_cast<std::size_t>(index)].get();
    }
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<Orvex::Audio::DSP::CAudioStream>> streams;
};

class CHostBenchTransport : public Orvex::Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return 120.0; }
    std::int32_t GetTimeSignatureNumerator() const override { return 4; }
    std::int32_t GetTimeSignatureDenominator() const override { return 4; }
    bool IsPlaying() const override { return true; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    // Moves only when a caller writes `position`; seconds and quarter notes stay at 0 whatever it
    // holds.
    std::int64_t GetPositionInSamples() const override { return position; }
    double GetPositionInSeconds() const override { return 0.0; }
    double GetPositionInQuarterNotes() const override { return 0.0; }
    double GetLastBarStartInQuarterNotes() const override { return 0.0; }
    double GetLoopStartInQuarterNotes() const override { return 0.0; }
    double GetLoopEndInQuarterNotes() const override { return 0.0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0.0; }
    std::int64_t position = 0;
};

// One stereo block for a hosted plug-in: streams, 16 notes spread over the
// block (note-ons, or note-ons and note-offs in turn), a MIDI output and a
// playing transport, handed over only `withEvents`.
struct CHostBenchBlock
{
    CHostBenchBlock(std::int32_t block, bool withEvents, bool alternateNoteOffs)
        : inputs(2, block), outputs(2, block), midiIn(16), midiOut(16)
    {
        for (int k = 0; k < 16; ++k)
        {
            const std::uint8_t status = alternateNoteOffs && k % 2 != 0 ? 0x80 : 0x90;
            // Keys run from 40 to 55, one per event. With a block of 512 the events lie 32 samples
            // apart, the last at 480; below 16 samples the division gives 0 and they all fall on
            // the first sample.
            midiIn.ReceiveEvent(
                Orvex::Audio::MIDI::CMIDIEvent(status, static_cast<std::uint8_t>(40 + k), 90, k * (block / 16)));
        }
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = block;
        if (withEvents)
        {
            data.midiInput = &midiIn.GetBlockEvents();
            data.midiOutput = &midiOut;
            data.transport = &transport;
        }
    }

    CHostBenchStreams inputs;
    CHostBenchStreams outputs;
    Orvex::Audio::MIDI::CBufferMIDITarget midiIn;
    Orvex::Audio::MIDI::CBufferMIDITarget midiOut;
    CHostBenchTransport transport;
    Orvex::Audio::DSP::FilterProcessData data;
};

inline double HostBenchMedian(std::vector<double>& values)
{
    // Orders only as far as the middle needs, and reorders the caller's vector. An even count
    // gives the upper of the two middle values: of 4, the third smallest. At least one value is
    // required.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace HalvaneBench
