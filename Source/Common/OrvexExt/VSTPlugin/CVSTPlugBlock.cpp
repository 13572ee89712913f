// The block road of the VST 2 effect: the host's events, its blocks, and
// what goes back to it afterwards (audio, MIDI, output values, latency).
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/CVSTTransportInfo.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IOutputDataSync.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

namespace
{

// Below this magnitude a sample counts as silence.
constexpr float kSilenceThreshold = 1e-10F;

float* ChannelOf(float** channels, std::int32_t index)
{
    return channels != nullptr ? channels[index] : nullptr;
}

void FillZeros(float* samples, std::int32_t count)
{
    if (samples != nullptr && count > 0)
        std::fill(samples, samples + count, 0.0F);
}

} // namespace

VstInt32 CVSTPlug::processEvents(VstEvents* events)
{
    if (events == nullptr)
        return 1;
    // Every event reaches the MIDI mapping at once; the first ones wait for
    // the filter.
    const CVSTEventsView view(events, m_scratchInEvent);
    m_internals->HandleMIDIEvents(view);
    for (std::int32_t i = 0; i < view.GetCount(); ++i)
        if (const VstMidiEvent* midi = CVSTEventsView::MidiAt(events, i))
            m_midiIn.Add(*midi);
    return 1;
}

[[gnu::hot]] void CVSTPlug::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const std::int32_t n = std::max<std::int32_t>(sampleFrames, 0);
    const std::int32_t limit = GetSliceLimit();
    if (n <= limit)
    {
        RunBlock(inputs, outputs, n, m_midiIn);
        m_midiIn.Clear();
        return;
    }
    RunSlices(inputs, outputs, n, limit);
}

void CVSTPlug::RunSlices(float** inputs, float** outputs, std::int32_t n, std::int32_t limit)
{
    // Longer than the filter was prepared for: slices of the prepared size,
    // each with the events that fall into it.
    const std::int32_t slices = (n + limit - 1) / limit;
    m_sliceMidi.Divide(limit, slices);
    for (std::int32_t slice = 0; slice < slices; ++slice)
    {
        const std::int32_t first = slice * limit;
        const std::int32_t count = std::min(limit, n - first);
        for (std::int32_t k = 0; k < m_numInputsInUse; ++k)
        {
            float* channel = ChannelOf(inputs, k);
            m_sliceInputs[static_cast<std::size_t>(k)] = channel != nullptr ? channel + first : nullptr;
        }
        for (std::int32_t k = 0; k < m_numOutputsInUse; ++k)
        {
            float* channel = ChannelOf(outputs, k);
            m_sliceOutputs[static_cast<std::size_t>(k)] = channel != nullptr ? channel + first : nullptr;
        }
        m_sliceMidi.Select(slice);
        RunBlock(inputs != nullptr ? m_sliceInputs.get() : nullptr, outputs != nullptr ? m_sliceOutputs.get() : nullptr,
                 count, m_sliceMidi);
    }
    m_midiIn.Clear();
}

[[gnu::hot]] void CVSTPlug::RunBlock(float** inputs, float** outputs, std::int32_t n,
                                     const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& midi)
{
    namespace DSP = Orvex::Audio::DSP;
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = *m_internals;
    internals.BeginBlock();
    internals.TickParamCountdowns(n);
    const bool bypassed = internals.IsBypassRequested();
    m_bypassed.store(bypassed, std::memory_order_relaxed);
    internals.GetBypassManager().SetBypass(bypassed);

    const Orvex::Audio::Plugin::CAudioPluginInternalsBase::BlockIO& io = internals.GetBlockIO();
    const std::int32_t cIn = std::min(io.inputs, m_inputStreamsCount);
    const std::int32_t cOut = std::min(io.outputs, m_outputStreamsCount);

    bool silent = true;
    for (std::int32_t k = 0; k < cIn; ++k)
    {
        DSP::CAudioStream& stream = m_inputStreams[static_cast<std::size_t>(k)];
        float* channel = k < m_numInputsInUse ? ChannelOf(inputs, k) : nullptr;
        // A channel the host does not connect (or gives as null) reads as
        // silence: one zero repeated.
        stream.Attach(channel != nullptr ? channel : &m_zero, n, channel != nullptr ? 1 : 0);
        for (std::int32_t i = 0; silent && channel != nullptr && i < n; ++i)
            silent = std::fabs(channel[i]) <= kSilenceThreshold;
    }
    for (std::int32_t k = 0; k < cOut; ++k)
    {
        DSP::CAudioStream& stream = m_outputStreams[static_cast<std::size_t>(k)];
        float* channel = k < m_numOutputsInUse ? ChannelOf(outputs, k) : nullptr;
        // An output the host does not connect (or gives as null) still gets
        // written: into a buffer nobody reads.
        stream.Attach(channel != nullptr ? channel : m_discard.data(), n, 1);
        stream.SetSilent(false);
    }
    const DSP::CAudioStreams inputStreams(cIn, m_inputStreams.get());
    DSP::CAudioStreams outputStreams(cOut, m_outputStreams.get());

    const DSP::CFilterPropertiesVariations* changes = internals.GetBlockParamValues(n);
    CVSTTransportInfo transport(*this);
    CVSTMIDITarget target(m_midiOut);
    m_midiOut.Clear();
    DSP::FilterProcessData data;
    data.inputs = &inputStreams;
    data.outputs = &outputStreams;
    data.samplesCount = n;
    data.propertyChanges = changes;
    data.midiInput = &midi;
    data.midiOutput = &target;
    data.transport = m_hostSendsTimeInfo ? &transport : nullptr;
    data.outputsObserved = internals.IsConnected() ? 1 : 0;
    if (silent && cIn != 0)
        internals.GetBypassManager().ProcessSilentInput(data);
    else
        internals.GetBypassManager().Process(data);
    internals.AfterProcess(n);
    if (changes != nullptr)
        internals.CommitBlockParamValues();
    internals.PublishOutputs();
    SendGatheredEvents();
    SendOutputsToHost();

    if (cOut == 0 || cOut < m_numOutputsInUse)
        FillUnusedOutputs(inputs, outputs, n, cOut);
    if (const DSP::IFilter* filter = internals.GetFilter())
        m_tailSize = filter->GetTailSize();
    // Inside the block: see ReportLatency.
    ReportLatency();
    internals.EndBlock(n);
}

void CVSTPlug::FillUnusedOutputs(float** inputs, float** outputs, std::int32_t n, std::int32_t written)
{
    if (written == 0)
    {
        PassThrough(inputs, outputs, n);
        return;
    }
    for (std::int32_t k = written; k < m_numOutputsInUse; ++k)
        FillZeros(ChannelOf(outputs, k), n);
}

[[gnu::hot]] void CVSTPlug::SendOutputsToHost()
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = *m_internals;
    CVSTMIDITarget target(m_midiOut);
    m_midiOut.Clear();
    internals.SendMIDIParamMessages(target, false);
    SendGatheredEvents();
    Orvex::Audio::DSP::IOutputDataSync& refresh = internals.GetOutputRefreshFlag();
    const bool due = refresh.IsDue();
    if (due)
        refresh.Reset();
    // A refresh that found the outputs busy is tried again, a staged one
    // finished.
    if (due || internals.IsOutputUpdateOwed())
        RefreshOutputsForHost(target);
}

[[gnu::hot]] void CVSTPlug::RefreshOutputsForHost(Orvex::Audio::MIDI::IMIDITarget& target)
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = *m_internals;
    m_updatingBlockOutputs = true;
    const bool complete = internals.RunBlockOutputUpdate();
    m_updatingBlockOutputs = false;
    if (!complete)
        return;
    internals.SendMIDIParamMessages(target, true);
    SendGatheredEvents();
}

// The effect record's latency is written only while the block lock is held
// (here, by the idle refresh in OnOutputsChanged and by resume), so the
// comparison and the write are one step and each change is announced once.
[[gnu::hot]] void CVSTPlug::ReportLatency()
{
    const VstInt32 latency = m_internals->GetBypassManager().GetLatency() + GetExtraLatency();
    if (latency == cEffect.initialDelay)
        return;
    setInitialDelay(latency);
    // The host hears of it from the idle check, never from this thread.
    m_ioChangedRequest.exchange(1);
}

void CVSTPlug::PassThrough(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (m_numInputsInUse == 0)
        return;
    const std::int32_t n = std::max<std::int32_t>(sampleFrames, 0);
    for (std::int32_t k = 0; k < m_numOutputsInUse; ++k)
    {
        float* output = ChannelOf(outputs, k);
        const float* input = ChannelOf(inputs, std::min(k, m_numInputsInUse - 1));
        if (output == nullptr || output == input)
            continue;
        if (input == nullptr)
            FillZeros(output, n);
        else
            std::memmove(output, input, sizeof(float) * static_cast<std::size_t>(n));
    }
}

} // namespace OrvexExt::VSTPlugin
