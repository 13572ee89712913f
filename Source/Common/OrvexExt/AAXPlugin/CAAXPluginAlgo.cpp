/*
 * Runs a filter inside the host's render callback. RenderAudio finds the render state in each
 * context, RenderInstance turns the call's MIDI packets into events and cuts long calls into
 * slices, and RunSlice wraps the host's buffers as streams for the bypass manager.
 * SetChannelCounts comes before Prepare, which matches those counts to one of the filter's
 * configurations and sizes the streams and scratch buffers that slices use. Each slice ends by
 * handing MIDI, output values and a changed latency back to the host. The member streams and event
 * lists are reused from slice to slice, so an instance renders one call at a time.
 */
#include "Common/OrvexExt/AAXPlugin/CAAXPluginAlgo.h"

#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameter.h"
#include "Common/OrvexExt/AAXPlugin/CAAXTransportInfo.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IOutputDataSync.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvexExt::AAXPlugin
{

namespace
{

namespace DSP = Orvex::Audio::DSP;

// Up to this magnitude a sample counts as silence.
constexpr float kAlgoSilence = 1e-10F;

// The host's packets seen as MIDI events without copying them: each read
// fills one scratch event, so the view serves one reader reading in order.
class CAAXPacketsView : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    // Both arguments are held by reference, so the stream and the scratch event must outlive the
    // view.
    CAAXPacketsView(const AAX_CMidiStream& stream, Orvex::Audio::MIDI::CMIDIEvent& scratch)
        : m_stream(stream), m_scratch(scratch)
    {
    }
    std::int32_t GetCount() const override
    {
        // A null buffer counts as empty, whatever its size says. The cap keeps the unsigned size
        // from turning negative in the cast.
        return m_stream.mBuffer != nullptr ? static_cast<std::int32_t>(std::min<std::uint32_t>(m_stream.mBufferSize, 0x7FFFFFFF)) : 0;
    }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override
    {
        if (index < 0 || index >= GetCount())
            return nullptr;
        // Overwrites the one scratch event, so a pointer from an earlier GetAt now shows this
        // packet.
        Fill(m_stream.mBuffer[index], m_scratch);
        return &m_scratch;
    }
    static void Fill(const AAX_CMidiPacket& packet, Orvex::Audio::MIDI::CMIDIEvent& event)
    {
        std::uint8_t* data = event.GetData();
        // All four bytes are copied whatever the length; the size set below says how many of them
        // count.
        for (int i = 0; i < 4; ++i)
            data[i] = packet.mData[i];
        event.SetSize(static_cast<std::int32_t>(std::min<std::uint32_t>(packet.mLength, 4)));
        event.SetTimeStamp(static_cast<double>(packet.mTimestamp));
    }

private:
    const AAX_CMidiStream& m_stream;
    Orvex::Audio::MIDI::CMIDIEvent& m_scratch;
};

bool IsQuiet(const float* samples, std::int32_t n)
{
    // The first louder sample ends the scan, so only quiet buffers are read in full. An empty
    // range is quiet.
    for (std::int32_t i = 0; i < n; ++i)
        if (std::fabs(samples[i]) > kAlgoSilence)
            return false;
    return true;
}

void Silence(float* samples, std::int32_t n)
{
    if (samples != nullptr)
        std::fill(samples, samples + n, 0.0F);
}

std::int32_t ChannelsOf(const Orvex::Containers::IConstVector<DSP::IBusInfo>& busses, std::int32_t index)
{
    const DSP::IBusInfo* bus = busses.GetAt(index);
    // A bus that is not there adds no channels, so callers can sum without checking.
    return bus != nullptr ? bus->GetChannelsCount() : 0;
}

float* ChannelAt(float* const* channels, std::int32_t index, std::int32_t offset)
{
    // The offset is added only to a real pointer: a missing channel stays null in later slices
    // too, and callers can test for it.
    float* channel = channels != nullptr ? channels[index] : nullptr;
    return channel != nullptr ? channel + offset : nullptr;
}

} // namespace

bool CAAXMIDIEventList::Add(const Orvex::Audio::MIDI::CMIDIEvent& event)
{
    // The vector's size is the capacity and m_count the used part. When full, the events already
    // held stay and the new one is lost.
    if (m_count >= static_cast<std::int32_t>(m_events.size()))
        return false;
    m_events[static_cast<std::size_t>(m_count++)] = event;
    return true;
}

bool CAAXMIDITarget::ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_node == nullptr)
        return false;
    AAX_CMidiPacket packet{};
    const double time = event.GetTimeStamp();
    // The range is tested before the cast, because converting a double that does not fit the
    // unsigned type is undefined. 12.7 becomes 12; -3 and anything too large become 0.
    packet.mTimestamp = time > 0.0 && time < 4294967295.0 ? static_cast<std::uint32_t>(time) : 0;
    // Held to 0..4, as the packet has four data bytes and the copy below takes this length.
    packet.mLength = static_cast<std::uint32_t>(std::min(std::max(event.GetSize(), 0), 4));
    std::memcpy(packet.mData, event.GetData(), packet.mLength);
    packet.mIsImmediate = false;
    return m_node->PostMIDIPacket(&packet) == AAX_SUCCESS;
}

bool CAAXMIDITarget::ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events)
{
    bool all = true;
    // ReceiveEvent stands left of the &&, so one failed post does not keep the later events from
    // being sent. Null entries are skipped and do not count as failures.
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
        if (const Orvex::Audio::MIDI::IConstMIDIEvent* event = events.GetAt(i))
            all = ReceiveEvent(*event) && all;
    return all;
}

CAAXPluginAlgo::CAAXPluginAlgo(Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals,
                               CAAXPluginConstParamsAdapter& outputs)
    : m_internals(internals), m_outputs(outputs)
{
}

CAAXPluginAlgo::~CAAXPluginAlgo() = default;

void CAAXPluginAlgo::SetChannelCounts(std::int32_t hostInputs, std::int32_t hostOutputs)
{
    m_hostInputs = std::max(hostInputs, 0);
    m_hostOutputs = std::max(hostOutputs, 0);
}

// Replaces the vectors that slices read through raw pointers, so it must not overlap a render call
// of the same instance.
void CAAXPluginAlgo::Prepare(double sampleRate, AAX_IController* controller, const AAX_ITransport* transport)
{
    m_controller = controller;
    m_transport = transport;
    m_sampleRate = sampleRate;
    const DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IProcessInfo* processInfo = filter != nullptr ? filter->GetProcessInfo() : nullptr;

    m_chosen = -1;
    // The process info is itself a configuration and serves when the filter lists none.
    const DSP::IIOConfiguration* chosen = processInfo;
    if (processInfo != nullptr && processInfo->GetIOConfigurations().GetCount() > 0)
    {
        for (const std::int32_t k : ListIOConfigurations(*processInfo))
        {
            std::int32_t inputs = 0;
            std::int32_t outputs = 0;
            GetMainChannelCounts(*processInfo->GetIOConfigurations().GetAt(k), inputs, outputs);
            // The first match in the order of ListIOConfigurations wins. With a host of 2 in and 2
            // out, a 1/1 entry is passed over and the first 2/2 entry is taken.
            if (inputs == m_hostInputs && outputs == m_hostOutputs)
            {
                m_chosen = k;
                break;
            }
        }
        // Without a match the default configuration supplies the channel counts below, but
        // m_chosen stays -1 and goes into the setup as that.
        const std::int32_t index = m_chosen >= 0 ? m_chosen : processInfo->GetDefaultIOConfiguration();
        if (const DSP::IIOConfiguration* listed = processInfo->GetIOConfigurations().GetAt(index))
            chosen = listed;
    }

    // A second input bus is what makes a side chain.
    m_sideChain = chosen != nullptr && chosen->GetInputBusses().GetCount() > 1;
    m_outputTotal = 0;
    m_inputTotal = 0;
    if (chosen != nullptr)
    {
        const auto& outBusses = chosen->GetOutputBusses();
        for (std::int32_t i = 0; i < outBusses.GetCount(); ++i)
            m_outputTotal += ChannelsOf(outBusses, i);
        // A configuration without output busses is counted by its plain channel list.
        if (outBusses.GetCount() == 0)
            m_outputTotal = chosen->GetOutputs().GetCount();
        const auto& inBusses = chosen->GetInputBusses();
        // Only the main bus and the side-chain bus count: input busses of 2, 1 and 2 channels give
        // 3.
        for (std::int32_t i = 0; i < std::min(inBusses.GetCount(), 2); ++i)
            m_inputTotal += ChannelsOf(inBusses, i);
        if (inBusses.GetCount() == 0)
            m_inputTotal = m_hostInputs;
    }

    // Stream records for the widest configuration the filter may switch to.
    const std::int32_t inputRecords = std::max(processInfo != nullptr ? processInfo->GetInputs().GetCount() : 0, m_inputTotal);
    const std::int32_t outputRecords =
        std::max(processInfo != nullptr ? processInfo->GetOutputs().GetCount() : 0, m_outputTotal);
    m_inputStreams.assign(static_cast<std::size_t>(inputRecords), DSP::CAudioStream());
    m_outputStreams.assign(static_cast<std::size_t>(outputRecords), DSP::CAudioStream());
    // One full slice for each output record, so an output without a host channel still has
    // somewhere to be written.
    m_scratch.assign(static_cast<std::size_t>(outputRecords), std::vector<float>(kMaxRenderSlice, 0.0F));

    DSP::ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = kMaxRenderSlice;
    setup.paramSlotsCount = 1;
    setup.ioConfigIndex = m_chosen;
    setup.inputsCount = m_inputTotal;
    setup.outputsCount = m_outputTotal;
    m_internals.PrepareProcessing(sampleRate, setup);
    // How far the host's output array is indexed. A host count of 2 with output busses of 2 and 2
    // channels gives 4, so the second bus reaches the host as well.
    m_usableOutputs = std::max(m_hostOutputs, m_outputTotal);
    ReportLatency();
}

[[gnu::hot]] void CAAXPluginAlgo::ReportLatency()
{
    // Called after every slice, but only a change reaches the host. Without a controller the last
    // value is left alone, so the difference is still reported once there is one.
    const std::int32_t latency = m_internals.GetBypassManager().GetLatency();
    if (m_controller == nullptr || latency == m_lastLatency)
        return;
    m_lastLatency = latency;
    m_controller->SetSignalLatency(latency);
}

[[gnu::hot]] void CAAXPluginAlgo::RenderInstance(const AAX_SPlayerRenderContext& context)
{
    // Nothing to render from: no buffers, no length, or a negative one.
    if (context.bufferLength == nullptr || *context.bufferLength < 0 || context.inputs == nullptr ||
        context.outputs == nullptr)
        return;
    const std::int32_t n = *context.bufferLength;
    std::int32_t sideIndex = 0;
    if (m_sideChain && context.sideChainIndex != nullptr)
        sideIndex = *context.sideChainIndex;

    // Every packet reaches the MIDI mapping at once; the first ones wait
    // for the filter.
    m_midi.Clear();
    AAX_CMidiStream* stream = context.midiInput != nullptr ? context.midiInput->GetNodeBuffer() : nullptr;
    if (stream != nullptr && stream->mBuffer != nullptr && stream->mBufferSize > 0)
    {
        const CAAXPacketsView view(*stream, m_scratchEvent);
        m_internals.HandleMIDIEvents(view);
        Orvex::Audio::MIDI::CMIDIEvent queued;
        for (std::int32_t i = 0; i < view.GetCount() && m_midi.GetCount() < kMaxBlockEvents; ++i)
        {
            CAAXPacketsView::Fill(stream->mBuffer[i], queued);
            m_midi.Add(queued);
        }
    }

    if (n <= kMaxRenderSlice)
    {
        // The usual path: the events go on with their times unchanged and uncopied. A length of 0
        // also comes here, so the block's bookkeeping and the MIDI and output flush still run.
        RunSlice(context.inputs, context.outputs, sideIndex, 0, n, m_midi, context.midiOutput);
    }
    else
    {
        // Longer than the filter was prepared for: slices, each with the
        // events that fall into it.
        const std::int32_t slices = (n + kMaxRenderSlice - 1) / kMaxRenderSlice;
        // The count is rounded up: 2500 samples give (2500 + 1023) / 1024 = 3 slices, of 1024,
        // 1024 and 452.
        for (std::int32_t slice = 0; slice < slices; ++slice)
        {
            const std::int32_t first = slice * kMaxRenderSlice;
            m_sliceMidi.Clear();
            for (std::int32_t i = 0; i < m_midi.GetCount(); ++i)
            {
                // Changed as a copy, because the following slices search the same list by its
                // call-wide times.
                Orvex::Audio::MIDI::CMIDIEvent event = m_midi[i];
                const double time = event.GetTimeStamp();
                // The cap keeps the cast within 32 bits. An event at 1500 falls into slice 1 and
                // gets the time 1500 - 1024 = 476 there.
                const std::int32_t at = static_cast<std::int32_t>(std::min(time, 2.0e9)) / kMaxRenderSlice;
                // Events timed past the end go to the last slice instead of being lost: in a call
                // of 2500 samples, time 5000 gives 4, which is held to 2.
                if (std::min(at, slices - 1) != slice)
                    continue;
                event.SetTimeStamp(std::max(time - first, 0.0));
                m_sliceMidi.Add(event);
            }
            RunSlice(context.inputs, context.outputs, sideIndex, first, std::min(kMaxRenderSlice, n - first),
                     m_sliceMidi, context.midiOutput);
        }
    }
    m_midi.Clear();
}

[[gnu::hot]] void CAAXPluginAlgo::RunSlice(float* const* inputs, float* const* outputs, std::int32_t sideIndex,
                                           std::int32_t offset, std::int32_t n, const CAAXMIDIEventList& midi,
                                           AAX_IMIDINode* midiOut)
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = m_internals;
    // BeginBlock and EndBlock bracket the slice. Nothing in between returns early, and a new early
    // exit would have to keep the pair.
    internals.BeginBlock();
    internals.TickParamCountdowns(n);
    internals.GetBypassManager().SetBypass(internals.IsBypassRequested());

    const Orvex::Audio::Plugin::CAudioPluginInternalsBase::BlockIO& io = internals.GetBlockIO();
    const DSP::IIOConfiguration* configuration = io.configuration;
    // Held to the records made in Prepare, so the loops below cannot index past them.
    const std::int32_t total = std::min(io.inputs, static_cast<std::int32_t>(m_inputStreams.size()));
    // The known flag is needed besides the pointer, because a null configuration would otherwise
    // look like one already read.
    if (!m_inputSplit.known || m_inputSplit.configuration != configuration)
    {
        m_inputSplit.busses = configuration != nullptr && configuration->GetInputBusses().GetCount() > 1;
        m_inputSplit.main = m_inputSplit.busses ? ChannelsOf(configuration->GetInputBusses(), 0) : 0;
        m_inputSplit.side = m_inputSplit.busses ? ChannelsOf(configuration->GetInputBusses(), 1) : 0;
        m_inputSplit.configuration = configuration;
        m_inputSplit.known = true;
    }
    // Without separate busses every input is a main one. With busses of 2 and 1 channels and a
    // total of 3, the main loop takes 2 and the side loop 1.
    const std::int32_t main = m_inputSplit.busses ? std::min(m_inputSplit.main, total) : total;
    const std::int32_t side = m_inputSplit.side;
    // The host's input array holds the main inputs, then the side-chain
    // channel: an index outside it reads silence.
    const std::int32_t hostChannels = m_hostInputs + (m_sideChain ? 1 : 0);
    // Index 0 means no side chain is connected, which is also the value RenderInstance passes when
    // the host gives none.
    const bool sideInUse = m_sideChain && sideIndex > 0 && sideIndex < hostChannels && side > 0;

    const auto readFrom = [&](DSP::CAudioStream& stream, float* channel) {
        // A missing channel is attached to the single m_zero with a step of 0, so all n reads land
        // on that one sample and no silent buffer is needed.
        stream.Attach(channel != nullptr ? channel : &m_zero, n, channel != nullptr ? 1 : 0);
        stream.SetSilent(false);
    };
    // Stays true only while each host channel read is quiet. Missing channels do not clear it, and
    // after the first loud one no more are scanned.
    bool silent = true;
    std::int32_t k = 0;
    for (; k < main; ++k)
    {
        float* channel = k < m_hostInputs ? ChannelAt(inputs, k, offset) : nullptr;
        readFrom(m_inputStreams[static_cast<std::size_t>(k)], channel);
        if (silent && channel != nullptr)
            silent = IsQuiet(channel, n);
    }
    float* sideChannel = sideInUse ? ChannelAt(inputs, sideIndex, offset) : nullptr;
    if (sideChannel != nullptr && silent)
        silent = IsQuiet(sideChannel, n);
    // The host gives one side-chain channel, so each channel of the side bus reads the same one.
    for (std::int32_t s = 0; s < side && k < total; ++s, ++k)
        readFrom(m_inputStreams[static_cast<std::size_t>(k)], sideChannel);
    for (; k < total; ++k)
        readFrom(m_inputStreams[static_cast<std::size_t>(k)], nullptr);

    const std::int32_t cOut = std::min(io.outputs, static_cast<std::int32_t>(m_outputStreams.size()));
    for (std::int32_t c = 0; c < cOut; ++c)
    {
        float* channel = c < m_usableOutputs ? ChannelAt(outputs, c, offset) : nullptr;
        DSP::CAudioStream& stream = m_outputStreams[static_cast<std::size_t>(c)];
        // The filter gets a writable buffer for each output, even where the host has none; what
        // lands in scratch is dropped.
        stream.Attach(channel != nullptr ? channel : m_scratch[static_cast<std::size_t>(c)].data(), n, 1);
        stream.SetSilent(false);
    }
    const DSP::CAudioStreams inputStreams(total, m_inputStreams.data());
    DSP::CAudioStreams outputStreams(cOut, m_outputStreams.data());

    const CAAXTransportInfo transport(m_transport, internals.GetSampleRate());
    CAAXMIDITarget target(midiOut);
    const DSP::CFilterPropertiesVariations* changes = internals.GetBlockParamValues(n);
    DSP::FilterProcessData data;
    data.inputs = &inputStreams;
    data.outputs = &outputStreams;
    data.samplesCount = n;
    data.propertyChanges = changes;
    data.midiInput = &midi;
    data.midiOutput = midiOut != nullptr ? &target : nullptr;
    data.transport = m_transport != nullptr ? &transport : nullptr;
    data.outputsObserved = internals.IsConnected() ? 1 : 0;
    // A filter without inputs leaves silent true, so the total is tested too: otherwise a
    // generator would always be run as if its input were silent.
    if (silent && total != 0)
        internals.GetBypassManager().ProcessSilentInput(data);
    else
        internals.GetBypassManager().Process(data);
    internals.AfterProcess(n);
    // Committed only after processing, as data.propertyChanges refers to these values until then.
    if (changes != nullptr)
        internals.CommitBlockParamValues();
    internals.PublishOutputs();

    // With 2 outputs written and 6 usable, outputs 2 to 5 are cleared. With none written, the
    // inputs are passed through.
    if (io.outputs == 0 || io.outputs < m_usableOutputs)
        FillUnusedOutputs(inputs, outputs, offset, n, io.outputs);
    FlushOutputs(midiOut);
    ReportLatency();
    internals.EndBlock(n);
}

void CAAXPluginAlgo::FillUnusedOutputs(float* const* inputs, float* const* outputs, std::int32_t offset, std::int32_t n,
                                       std::int32_t written)
{
    if (written != 0)
    {
        for (std::int32_t c = written; c < m_usableOutputs; ++c)
            Silence(ChannelAt(outputs, c, offset), n);
        return;
    }
    for (std::int32_t c = 0; c < m_usableOutputs; ++c)
    {
        float* output = ChannelAt(outputs, c, offset);
        const float* input = c < m_hostInputs ? ChannelAt(inputs, c, offset) : nullptr;
        // A host may use one buffer for both input and output; the signal is then already in
        // place.
        if (output == nullptr || output == input)
            continue;
        // memmove, as the two host buffers may overlap.
        if (input != nullptr)
            std::memmove(output, input, sizeof(float) * static_cast<std::size_t>(n));
        else
            Silence(output, n);
    }
}

[[gnu::hot]] void CAAXPluginAlgo::FlushOutputs(AAX_IMIDINode* node)
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals = m_internals;
    CAAXMIDITarget target(node);
    if (node != nullptr)
        internals.SendMIDIParamMessages(target, false);
    DSP::IOutputDataSync& refresh = internals.GetOutputRefreshFlag();
    // Kept in a local, because the test below still needs the answer after Reset.
    const bool due = refresh.IsDue();
    if (due)
        refresh.Reset();
    // A refresh that found the outputs busy is tried again, a staged one
    // finished.
    if (due || internals.IsOutputUpdateOwed())
        RefreshOutputs(node, true);
}

[[gnu::hot]] void CAAXPluginAlgo::RefreshOutputs(AAX_IMIDINode* node, bool useSettings)
{
    // Raised only around the update: IsOutputAutomated, asked while values are being set, consults
    // the settings in this window alone.
    m_useSettings.store(useSettings, std::memory_order_relaxed);
    const bool complete = m_internals.RunBlockOutputUpdate();
    m_useSettings.store(false, std::memory_order_relaxed);
    // An update that did not complete sends no messages; FlushOutputs comes back to it in a later
    // slice while it is still owed.
    if (complete && node != nullptr)
    {
        CAAXMIDITarget target(node);
        m_internals.SendMIDIParamMessages(target, true);
    }
}

bool CAAXPluginAlgo::IsOutputAutomated(std::int32_t index) const
{
    // Outside the window no output is automated, so values copied at other times are set without
    // automation.
    if (!m_useSettings.load(std::memory_order_relaxed))
        return false;
    const auto& settings = m_internals.GetMIDIController().GetOutputCCSettings();
    const Orvex::Audio::Plugin::IMIDICCSetting* setting = settings.GetAt(index);
    return setting != nullptr && setting->IsAutomationEnabled();
}

void CAAXPluginAlgo::CopyOutputValues()
{
    const DSP::IFilter* filter = m_internals.GetFilter();
    if (filter == nullptr)
        return;
    const auto& values = filter->GetOutputParamsValues();
    // The shorter of the two lists bounds the loop, so neither is read past its end.
    const std::int32_t count = std::min(values.GetCount(), m_outputs.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
        m_outputs.Find(i)->SetValueFromPlugin(values.GetValue(i));
}

[[gnu::hot]] void RenderAudio(AAX_SPlayerRenderContext* const first[], const void* end)
{
    if (first == nullptr)
        return;
    // The end pointer is one past the last entry, so an empty range runs no pass.
    for (AAX_SPlayerRenderContext* const* at = first; static_cast<const void*>(at) < end; ++at)
    {
        const AAX_SPlayerRenderContext* context = *at;
        // The field points to a slot that holds the state's pointer, so both levels are checked. A
        // context without a state is skipped and its outputs are left untouched.
        if (context == nullptr || context->instancePacket == nullptr || *context->instancePacket == nullptr)
            continue;
        // The slot must hold a pointer to CAAXPluginAlgo itself: a cast from void* cannot adjust a
        // pointer that was stored as its base class.
        static_cast<CAAXPluginAlgo*>(*context->instancePacket)->RenderInstance(*context);
    }
}

} // namespace OrvexExt::AAXPlugin
