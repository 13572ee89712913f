/*
 * Runs a filter next to a delayed copy of its input and fades between the two when the bypass is
 * switched. Prepare must come first, as it attaches the filter and sizes the buffers that the
 * block calls reuse. Unless the filter handles bypass itself, a block takes one of three routes,
 * told apart by m_active and m_steady: the filter alone, the dry path with the filter fed silence,
 * or a fade that moves m_gain towards 0 or 1. Each route feeds the delay lines while there is
 * latency, so a switch finds the input's history in place.
 */
#include "Orvex/Audio/DSP/CFilterBypassManagerBase.h"

#include "Orvex/Audio/DSP/CDummyMidiTarget.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/StreamSamples.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Containers/TConstVectorAdapter.h"
#include "Orvex/Core/Array.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvex::Audio::DSP
{

namespace
{

// 1 / (the single-precision value of 0.001): one over the fade length in
// samples is this over (sample rate x milliseconds).
constexpr double kStepScale = 999.999952502551;

// The MIDI input a bypassed filter sees: no events.
const Containers::TConstVectorAdapter<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent, Core::Array<MIDI::CMIDIEvent>> kNoEvents;

float Clamp01(float value)
{
    return std::max(0.0F, std::min(1.0F, value));
}

std::int32_t DryPathLatency(const IFilter& filter)
{
    return std::min(std::max(filter.GetLatency(), 0), CFilterBypassManagerBase::kLatencyLimit);
}

// Most filters never report latency (a script without its query): room for
// the limit would be a quarter megabyte per channel of untouched heap.
std::int32_t LatencyRoom(const IFilter& filter, std::int32_t latency)
{
    const std::int32_t bound = filter.GetLatencyBound();
    // A negative bound sets no limit of its own, so the full one is reserved. Otherwise a bound of
    // 100 with a latency of 300 gets room for 300.
    if (bound < 0)
        return CFilterBypassManagerBase::kLatencyLimit;
    return std::min(std::max(bound, latency), CFilterBypassManagerBase::kLatencyLimit);
}

} // namespace

// During a fade Process has already scaled the filter's input by g, so its output scaled by g
// again carries g * g of the input, and the dry weight 1 - g * g makes up the rest. A filter that
// passes its input through keeps its level: at g = 0.5 the sum is 0.75 + 0.5 * 0.5 = 1.
bool MixDryWet(const ConstStreamVector& dry, const ConstStreamVector& wet, StreamVector& outputs, std::int32_t n,
               float& gain, float step, std::int32_t channelLimit)
{
    return RampStreamPairs(dry, wet, outputs, n, gain, step, channelLimit,
                           [](float g, float d, float w) { return (1.0F - g * g) * d + g * w; });
}

CFilterBypassManagerBase::CFilterBypassManagerBase(DynamicStreams* wetBuffers) : m_wetBuffers(wetBuffers) {}

std::int32_t CFilterBypassManagerBase::GetInputsCount() const
{
    const IIOConfiguration* configuration = m_filter != nullptr ? m_filter->GetIOConfiguration() : nullptr;
    return configuration != nullptr ? configuration->GetInputs().GetCount() : 0;
}

std::int32_t CFilterBypassManagerBase::GetOutputsCount() const
{
    const IIOConfiguration* configuration = m_filter != nullptr ? m_filter->GetIOConfiguration() : nullptr;
    return configuration != nullptr ? configuration->GetOutputs().GetCount() : 0;
}

// The order matters: the filter gives the channel counts and the latency, the latency gives the
// line lengths, and SetCrossfadeTime needs the latency and the sample rate. A fade in progress is
// dropped, with the gain put at the end that matches m_active.
void CFilterBypassManagerBase::Prepare(IFilter* filter, double sampleRate, std::int32_t maxBlockSize)
{
    m_filter = filter;
    if (m_filter != nullptr)
        m_filter->SetBypass(!m_active);
    m_sampleRate = sampleRate;
    m_latency = m_filter != nullptr ? DryPathLatency(*m_filter) : 0;
    m_room = m_filter != nullptr ? LatencyRoom(*m_filter, m_latency) : 0;
    m_dryLatency = m_latency;
    const std::int32_t inputs = GetInputsCount();
    const std::int32_t channels = std::max(inputs, GetOutputsCount());
    m_wetBuffers->GetStorage().SetSize(channels, false);
    m_delayLines.GetStorage().SetSize(inputs, true);
    m_dryMapper.SetSize(channels, true);
    for (CDynamicAudioStream& wet : m_wetBuffers->GetStorage())
        wet.SetLength(std::max(maxBlockSize, 0));
    for (CDynamicAudioStream& line : m_delayLines.GetStorage())
    {
        // The room first: a later change only moves the length within it.
        line.SetLength(m_room + std::max(maxBlockSize, 0));
        line.SetLength(m_latency + std::max(maxBlockSize, 0));
    }
    SilenceStreams(m_delayLines);
    SetCrossfadeTime(m_crossfadeTime);
    m_steady = 1;
    m_started = false;
    m_lastSilentAnswer = false;
    m_gain = m_active ? 1.0F : 0.0F;
}

void CFilterBypassManagerBase::SetCrossfadeTime(double milliseconds)
{
    m_crossfadeTime = milliseconds;
    double step = 0.0;
    if (m_sampleRate > 0.0 && milliseconds > 0.0)
    {
        // At 48000 Hz and 10 ms the step is about 1 / 480. A latency of 1000 samples lowers it to
        // 1 / 1000, so that a full fade lasts at least as long as the latency; with 100 samples it
        // stays at 1 / 480.
        step = kStepScale / (m_sampleRate * milliseconds);
        if (m_latency > 0 && 1.0 / m_latency < step)
            step = 1.0 / m_latency;
    }
    else
    {
        m_steady = 1;
    }
    m_gainStep = static_cast<float>(m_active ? step : -step);
}

void CFilterBypassManagerBase::ChangeBypass(bool bypassed)
{
    const bool active = !bypassed;
    if (m_filter != nullptr)
        m_filter->SetBypass(bypassed);
    m_active = active;
    m_gainStep = -m_gainStep;
    // No fade begins without a step or before Process has seen a sample. One that is already
    // running just turns round at its present gain, since the step's sign was flipped above.
    if (m_gainStep == 0.0F || m_steady == 0 || !m_started)
        return;
    // While steady the stored gain may lag behind m_active, so the fade sets its own start: 0
    // towards the filter, 1 towards the dry input.
    m_gain = m_active ? 0.0F : 1.0F;
    m_steady = 0;
}

[[gnu::hot]] void CFilterBypassManagerBase::FollowLatency()
{
    const std::int32_t latency = DryPathLatency(*m_filter);
    if (latency != m_latency)
    {
        m_latency = latency;
        m_dryLatency = std::min(latency, m_room);
        SetCrossfadeTime(m_crossfadeTime);
    }
}

bool CFilterBypassManagerBase::PrepareBlock(FilterProcessData& copy, CDummyMidiTarget& dummy)
{
    const bool additive = m_filter->AddsInputToOutput();
    FollowLatency();
    // Events go to the real output before the pointers are swapped. Without a MIDI output the
    // filter keeps its MIDI input even while bypassed. The caller owns the dummy because the copy
    // points to it until the filter has run.
    if (!m_active && copy.midiOutput != nullptr && m_filter->ProducesMIDIOutput())
    {
        if (copy.midiInput != nullptr)
            copy.midiOutput->ReceiveEvents(*copy.midiInput);
        copy.midiInput = &kNoEvents;
        copy.midiOutput = &dummy;
    }
    m_silentInputs.SetCount(GetInputsCount());
    m_silentInputs.SetLength(copy.samplesCount);
    return additive;
}

void CFilterBypassManagerBase::DelayIntoLines(const ConstStreamVector* source, std::int32_t n)
{
    const std::int32_t latency = m_dryLatency;
    for (std::int32_t i = 0; i < m_delayLines.GetCount(); ++i)
    {
        CDynamicAudioStream& line = m_delayLines.GetStorage()[i];
        const std::int32_t p = line.GetLength();
        // The line still holds the last block behind its history, and its newest samples become
        // the new history. With a latency of 3 after a block of 4, p is 7 and samples 4 to 6 move
        // to 0 to 2. This comes before the resize, which may cut them off.
        if (p > latency)
        {
            float* samples = line.GetWriteSamples();
            std::memmove(samples, samples + (p - latency), sizeof(float) * static_cast<std::size_t>(latency));
        }
        line.SetLength(latency + std::max(n, 0));
        float* samples = line.GetWriteSamples();
        // The latency has grown: going from 3 to 10 with p at 7, the 7 samples move to 3 to 9 and
        // 0 to 2 become zeros, so the newest sample still sits just before the new block.
        if (p < latency)
        {
            const std::int32_t kept = std::max(p, 0);
            std::memmove(samples + (latency - kept), samples, sizeof(float) * static_cast<std::size_t>(kept));
            FillSamples(samples, latency - kept, 1, 0.0F);
        }
        const IAudioStream* channel = source != nullptr && i < source->GetCount() ? source->GetAt(i) : nullptr;
        const float* in = channel != nullptr ? channel->GetSamples() : nullptr;
        if (in == nullptr)
        {
            FillSamples(samples + latency, n, 1, 0.0F);
            continue;
        }
        const std::int64_t step = channel->GetIncrement();
        const std::int64_t available = step == 0 ? n : std::min(n, channel->GetLength());
        for (std::int64_t j = 0; j < n; ++j)
            samples[latency + j] = j < available ? in[j * step] : 0.0F;
    }
}

const ConstStreamVector& CFilterBypassManagerBase::PrepareDryStreams(const ConstStreamVector* source, std::int32_t n)
{
    if (m_dryLatency > 0)
    {
        DelayIntoLines(source, n);
        source = &m_delayLines;
    }
    if (source == nullptr)
        source = &m_silentInputs;
    const IIOConfiguration* configuration = m_filter->GetIOConfiguration();
    std::int32_t inCount = GetInputsCount();
    std::int32_t outCount = GetOutputsCount();
    std::int32_t usable = source->GetCount();
    // Only the first input and output busses take part in the dry path. With 4 source channels and
    // first busses of 2 channels each, usable becomes 2 and the other channels are left out.
    if (configuration != nullptr)
    {
        if (const IBusInfo* bus = configuration->GetInputBusses().GetAt(0))
        {
            inCount = bus->GetChannelsCount();
            usable = std::min(usable, inCount);
        }
        if (const IBusInfo* bus = configuration->GetOutputBusses().GetAt(0))
        {
            outCount = bus->GetChannelsCount();
            usable = std::min(usable, outCount);
        }
    }
    if (inCount == 1 && outCount > 1)
    {
        m_dryMapper.SetSize(outCount, false);
        for (std::int32_t i = 0; i < outCount; ++i)
            m_dryMapper.SetItem(i, *source, 0);
        return m_dryMapper;
    }
    if (source->GetCount() == usable)
        return *source;
    usable = std::max(usable, 0);
    m_dryMapper.SetSize(usable, false);
    for (std::int32_t i = 0; i < usable; ++i)
        m_dryMapper.SetItem(i, *source, i);
    return m_dryMapper;
}

void CFilterBypassManagerBase::ResizeWet(std::int32_t channels, std::int32_t n)
{
    m_wetBuffers->GetStorage().SetSize(std::max(channels, 0), false);
    for (CDynamicAudioStream& wet : m_wetBuffers->GetStorage())
        wet.SetLength(std::max(n, 0));
}

void CFilterBypassManagerBase::MixFade(const ConstStreamVector& dry, StreamVector* outputs, std::int32_t n,
                                       bool additive)
{
    if (outputs == nullptr)
    {
        // Nobody hears the block, but the fade still moves on.
        m_gain = Clamp01(m_gain + m_gainStep * static_cast<float>(std::max(n, 0)));
    }
    else if (additive)
    {
        // The wet signal of an additive filter already carries the faded input, so the dry input
        // is faded against silence and the wet is added at full level.
        CrossfadeStreams(dry, m_silentInputs, *outputs, n, m_gain, m_gainStep, -1);
        MixStreams(*m_wetBuffers, *outputs, n);
    }
    else
    {
        MixDryWet(dry, *m_wetBuffers, *outputs, n, m_gain, m_gainStep, -1);
    }
    // Tested after the mix, because a fade starts at exactly 0 or 1.
    if (m_gain <= 0.0F || m_gain >= 1.0F)
        m_steady = 1;
}

[[gnu::hot]] void CFilterBypassManagerBase::Process(const FilterProcessData& data)
{
    if (data.samplesCount != 0)
        m_started = true;
    if (m_filter == nullptr)
        return;
    m_lastSilentAnswer = true;
    if (m_filter->HandlesBypass(data))
    {
        m_filter->Process(data);
        return;
    }
    if (m_steady != 0 && m_active)
    {
        // The filter alone: the dry path only keeps its delay lines fed, so
        // that a bypass later plays the input in time.
        FollowLatency();
        if (m_dryLatency > 0)
            DelayIntoLines(data.inputs, data.samplesCount);
        m_filter->Process(data);
        return;
    }
    FilterProcessData copy = data;
    CDummyMidiTarget dummy;
    const bool additive = PrepareBlock(copy, dummy);
    const std::int32_t n = copy.samplesCount;
    const ConstStreamVector& dry = PrepareDryStreams(copy.inputs, n);
    if (m_steady != 0)
    {
        // Bypassed and steady: the outputs get the dry input, and the filter's own output stays in
        // the wet buffers unless the filter is additive.
        ResizeWet(GetOutputsCount(), n);
        FilterProcessData wet = copy;
        wet.inputs = nullptr;
        wet.outputs = m_wetBuffers;
        m_lastSilentAnswer = m_filter->ProcessSilentInput(wet);
        if (copy.outputs != nullptr)
        {
            CopyStreamsAndClear(dry, *copy.outputs, n);
            if (additive)
                MixStreams(*m_wetBuffers, *copy.outputs, n);
        }
        return;
    }
    // The filter works in place here, so the wet buffers need room for its inputs as well as its
    // outputs.
    ResizeWet(std::max(GetOutputsCount(), GetInputsCount()), n);
    SilenceStreams(*m_wetBuffers);
    // The filter's input follows the same gain ramp as the final mix.
    float inputGain = m_gain;
    const ConstStreamVector& inputs = copy.inputs != nullptr ? *copy.inputs : m_silentInputs;
    // inputGain takes the end of this ramp, leaving m_gain at the block's start for MixFade.
    CrossfadeStreams(m_silentInputs, inputs, *m_wetBuffers, n, inputGain, m_gainStep, -1);
    FilterProcessData wet = copy;
    wet.inputs = m_wetBuffers;
    wet.outputs = m_wetBuffers;
    m_filter->Process(wet);
    MixFade(dry, copy.outputs, n, additive);
}

[[gnu::hot]] bool CFilterBypassManagerBase::ProcessSilentInput(const FilterProcessData& data)
{
    if (m_filter == nullptr)
        return m_lastSilentAnswer;
    if (m_filter->HandlesBypass(data))
    {
        m_lastSilentAnswer = m_filter->ProcessSilentInput(data);
        return m_lastSilentAnswer;
    }
    FilterProcessData copy = data;
    CDummyMidiTarget dummy;
    const bool additive = PrepareBlock(copy, dummy);
    const std::int32_t n = copy.samplesCount;
    // The delay lines are fed silence, so the dry path still plays out its
    // history.
    const ConstStreamVector& dry = PrepareDryStreams(&m_silentInputs, n);
    // The dry streams are not used on this route, but preparing them has fed the lines; without
    // that a later bypass would play old input out of time.
    if (m_steady != 0 && m_active)
    {
        m_lastSilentAnswer = m_filter->ProcessSilentInput(copy);
        return m_lastSilentAnswer;
    }
    ResizeWet(GetOutputsCount(), n);
    FilterProcessData wet = copy;
    wet.outputs = m_wetBuffers;
    m_lastSilentAnswer = m_filter->ProcessSilentInput(wet);
    if (m_steady != 0)
    {
        if (copy.outputs != nullptr)
        {
            CopyStreamsAndClear(dry, *copy.outputs, n);
            if (additive)
                MixStreams(*m_wetBuffers, *copy.outputs, n);
        }
    }
    else
    {
        MixFade(dry, copy.outputs, n, additive);
    }
    return m_lastSilentAnswer;
}

} // namespace Orvex::Audio::DSP
