#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Containers/TVectorMapper.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

class IFilter;
class CDummyMidiTarget;
struct FilterProcessData;

using DynamicStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream>;

// Runs a filter on every block and makes bypass switches click-free: it fades
// between the filter's output (wet) and the latency-aligned input (dry). While
// bypassed the filter keeps running on silence into private buffers and MIDI
// input goes straight to the MIDI output. A filter that bypasses itself gets
// every block unchanged.
//
// Process, ProcessSilentInput and SetBypass run on the audio thread; once
// Prepare has sized the buffers for the largest block and the delay lines for
// the latency the filter can report until its next set-up (its bound, else
// the latency limit), they neither allocate nor lock, whatever latency the
// filter reports between blocks. A latency beyond that room is reported as
// it is, so the host sets the processing up again, and the dry path holds at
// the room until then. Prepare and SetCrossfadeTime run in the processing
// set-up, which the owner keeps apart from the blocks.
class CFilterBypassManagerBase
{
public:
    // The longest latency the dry path follows (about 1.4 s at 48 kHz); a
    // filter reporting more is held there, as growing the delay lines on the
    // audio thread would allocate.
    static constexpr std::int32_t kLatencyLimit = 65536;

    explicit CFilterBypassManagerBase(DynamicStreams* wetBuffers);
    CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase() = default;

    // Attaches the filter (not owned; may be null) and sizes every buffer.
    void Prepare(IFilter* filter, double sampleRate, std::int32_t maxBlockSize);
    void SetCrossfadeTime(double milliseconds);
    // Called with every block: the filter, told with Prepare and with every
    // change, is left alone while nothing changes (a call through its table
    // and a line of its own).
    void SetBypass(bool bypassed)
    {
        if (bypassed == m_active)
            ChangeBypass(bypassed);
    }
    void Process(const FilterProcessData& data);
    // A block whose inputs are silent; answers whether the filter still
    // produced output.
    bool ProcessSilentInput(const FilterProcessData& data);

    bool IsBypassed() const { return !m_active; }
    bool IsFading() const { return m_steady == 0; }
    float GetGain() const { return m_gain; }
    float GetGainStep() const { return m_gainStep; }
    std::int32_t GetLatency() const { return m_latency; }
    // The latency the dry path has room for, from the last Prepare.
    std::int32_t GetLatencyRoom() const { return m_room; }

private:
    [[gnu::noinline]] void ChangeBypass(bool bypassed);
    // Takes the filter's latency for the dry path when it changed.
    void FollowLatency();
    // Steps shared by both process calls: latency check, MIDI routing while
    // bypassed, silent inputs sized to the block. Answers whether the filter
    // adds its input to its output.
    bool PrepareBlock(FilterProcessData& copy, CDummyMidiTarget& dummy);
    const ConstStreamVector& PrepareDryStreams(const ConstStreamVector* source, std::int32_t n);
    void DelayIntoLines(const ConstStreamVector* source, std::int32_t n);
    void ResizeWet(std::int32_t channels, std::int32_t n);
    // Mixes the faded block into the outputs and ends the fade at 0 or 1.
    void MixFade(const ConstStreamVector& dry, StreamVector* outputs, std::int32_t n, bool additive);
    std::int32_t GetInputsCount() const;
    std::int32_t GetOutputsCount() const;

    // What a steady block reads comes first, on as few lines as it takes:
    // on a block after a sleep each of them is a cache miss.
    bool m_started = false;
    bool m_active = true;
    bool m_lastSilentAnswer = false;
    std::int32_t m_steady = 1;
    IFilter* m_filter = nullptr;
    std::int32_t m_latency = 0;
    std::int32_t m_room = 0;
    // The dry path's delay: the latency within the room.
    std::int32_t m_dryLatency = 0;
    float m_gain = 0.0F;
    float m_gainStep = 0.0F;
    DynamicStreams* m_wetBuffers;
    double m_sampleRate = 0.0;
    double m_crossfadeTime = 0.0;
    CEmptyStreams m_silentInputs{1, 1};
    DynamicStreams m_delayLines;
    Containers::TVectorMapper<IAudioStream> m_dryMapper;
};

// The dry/wet mix of a fade: out = (1 - g^2) * dry + g * wet per sample, the
// gain moving by `step` and held within 0..1, every channel (up to the limit
// unless it is negative) from the same stored gain, stored back at the end. A
// missing channel reads as silence; zero and denormal results are written as
// +0. True while the gain is strictly between 0 and 1. Audio thread.
bool MixDryWet(const ConstStreamVector& dry, const ConstStreamVector& wet, StreamVector& outputs, std::int32_t n,
               float& gain, float step, std::int32_t channelLimit);

} // namespace Orvex::Audio::DSP
