// The road of one host block through the player (CVST3Plug::process).
#include "Common/OrvexExt/VST3Plugin/CVST3Controller.h"
#include "Common/OrvexExt/VST3Plugin/CVST3MIDITarget.h"
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Common/OrvexExt/VST3Plugin/CVST3TransportInfo.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IBusInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/VST3Host/VST3Conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvexExt::VST3Plugin
{

namespace Vst = Steinberg::Vst;
namespace DSP = Orvex::Audio::DSP;
using Steinberg::int32;

namespace
{

// A host's normalized MIDI value: NaN counts as 0, the rest is held in 0..1.
double ClampMIDIValue(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::min(1.0, std::max(0.0, value));
}

std::uint8_t SevenBits(double value)
{
    const auto scaled = static_cast<std::int32_t>(ClampMIDIValue(value) * 127.0 + 0.5);
    return static_cast<std::uint8_t>(std::min(127, std::max(0, scaled)));
}

// Whether a point or event at sampleOffset belongs to the slice: the first
// slice also takes what lies before the block, the last what lies after it.
bool InSlice(int32 sampleOffset, std::int32_t offset, std::int32_t count, bool last)
{
    if (sampleOffset < offset && offset > 0)
        return false;
    return last || sampleOffset < offset + count;
}

// Up to this magnitude a sample counts as silence.
constexpr float kSilence = 1e-10F;

bool IsQuiet(const float* samples, std::int32_t count)
{
    for (std::int32_t k = 0; k < count; ++k)
        if (std::fabs(samples[k]) > kSilence)
            return false;
    return true;
}

double SliceTime(int32 sampleOffset, std::int32_t offset, std::int32_t count)
{
    const std::int32_t local = sampleOffset - offset;
    return static_cast<double>(std::max(0, count > 0 ? std::min(local, count - 1) : 0));
}

} // namespace

void CVST3Plug::SilenceOutputs(Vst::ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;
    for (int32 j = 0; j < data.numOutputs; ++j)
    {
        Vst::AudioBusBuffers& bus = data.outputs[j];
        if (bus.channelBuffers32 == nullptr)
            continue;
        for (int32 c = 0; c < bus.numChannels; ++c)
        {
            if (data.symbolicSampleSize == Vst::kSample64)
            {
                if (bus.channelBuffers64[c] != nullptr)
                    std::fill(bus.channelBuffers64[c], bus.channelBuffers64[c] + data.numSamples, 0.0);
            }
            else if (bus.channelBuffers32[c] != nullptr)
                std::fill(bus.channelBuffers32[c], bus.channelBuffers32[c] + data.numSamples, 0.0F);
        }
        bus.silenceFlags = bus.numChannels >= 64 ? ~0ull : ((1ull << bus.numChannels) - 1);
    }
}

[[gnu::hot]] Steinberg::tresult PLUGIN_API CVST3Plug::process(Vst::ProcessData& data)
{
    if (data.numSamples < 0 || data.numInputs < 0 || data.numOutputs < 0 ||
        (data.numInputs > 0 && data.inputs == nullptr) || (data.numOutputs > 0 && data.outputs == nullptr))
        return Steinberg::kInvalidArgument;
    for (int32 j = 0; j < data.numOutputs; ++j)
        if (data.outputs[j].numChannels < 0)
            return Steinberg::kInvalidArgument;
    for (int32 j = 0; j < data.numInputs; ++j)
        if (data.inputs[j].numChannels < 0)
            return Steinberg::kInvalidArgument;
    const std::int32_t maxBlock = m_setup.maxBlockSize;
    const bool ready = maxBlock > 0 && m_sampleRate > 0.0 && m_symbolicSampleSize == Vst::kSample32 &&
                       data.symbolicSampleSize == Vst::kSample32;
    if (!ready)
    {
        SilenceOutputs(data);
        return Steinberg::kResultOk;
    }
    if (data.numSamples == 0)
    {
        ProcessSlice(data, 0, 0, true);
        return Steinberg::kResultOk;
    }
    for (std::int32_t offset = 0; offset < data.numSamples; offset += maxBlock)
    {
        const std::int32_t count = std::min(maxBlock, data.numSamples - offset);
        ProcessSlice(data, offset, count, offset + count >= data.numSamples);
    }
    return Steinberg::kResultOk;
}

void CVST3Plug::GatherParameterChanges(Vst::ProcessData& data, std::int32_t offset, std::int32_t count, bool last)
{
    Vst::IParameterChanges* changes = data.inputParameterChanges;
    if (changes == nullptr)
        return;
    const auto inputs = static_cast<Vst::ParamID>(m_controller->GetInputCount());
    const Vst::ParamID firstProgram = m_controller->GetFirstProgramChangeID();
    const Vst::ParamID firstController = m_controller->GetFirstMidiControllerID();
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q)
    {
        Vst::IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr)
            continue;
        const Vst::ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        if (id < inputs)
        {
            // The last point that has arrived by the end of the slice.
            for (int32 p = points - 1; p >= 0; --p)
            {
                int32 sampleOffset = 0;
                Vst::ParamValue value = 0.0;
                if (queue->getPoint(p, sampleOffset, value) != Steinberg::kResultOk)
                    continue;
                if (!last && sampleOffset >= offset + count)
                    continue;
                m_controller->GetInputParams().Find(static_cast<std::int32_t>(id))->TakeHostValue(value);
                break;
            }
            continue;
        }
        const bool controller = id >= firstController && id - firstController < CVST3Controller::kMidiControllerCount;
        const bool program = id >= firstProgram && id - firstProgram < CVST3Controller::kChannels;
        if (!controller && !program)
            continue;
        for (int32 p = 0; p < points; ++p)
        {
            int32 sampleOffset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint(p, sampleOffset, value) != Steinberg::kResultOk ||
                !InSlice(sampleOffset, offset, count, last))
                continue;
            Orvex::Audio::MIDI::CMIDIEvent& event = m_scratchEvent;
            event.SetTimeStamp(SliceTime(sampleOffset, offset, count));
            std::uint8_t* bytes = event.GetData();
            if (controller)
            {
                const auto index = static_cast<std::int32_t>(id - firstController);
                const auto channel = static_cast<std::uint8_t>(index / CVST3Controller::kControllersPerChannel);
                const std::int32_t number = index % CVST3Controller::kControllersPerChannel;
                event.SetSize(3);
                if (number == Vst::kAfterTouch)
                {
                    bytes[0] = static_cast<std::uint8_t>(0xD0 | channel);
                    bytes[1] = SevenBits(value);
                    bytes[2] = 0;
                }
                else if (number == Vst::kPitchBend)
                {
                    const auto scaled = static_cast<std::int32_t>(ClampMIDIValue(value) * 16383.0 + 0.5) - 8192;
                    const std::int32_t bend = std::min(8191, std::max(-8192, scaled)) + 8192;
                    bytes[0] = static_cast<std::uint8_t>(0xE0 | channel);
                    bytes[1] = static_cast<std::uint8_t>(bend & 0x7F);
                    bytes[2] = static_cast<std::uint8_t>((bend >> 7) & 0x7F);
                }
                else
                {
                    bytes[0] = static_cast<std::uint8_t>(0xB0 | channel);
                    bytes[1] = static_cast<std::uint8_t>(number);
                    bytes[2] = SevenBits(value);
                }
            }
            else
            {
                event.SetSize(2);
                bytes[0] = static_cast<std::uint8_t>(0xC0 | (id - firstProgram));
                bytes[1] = SevenBits(value);
                bytes[2] = 0;
            }
            bytes[3] = 0;
            m_midiInput.ReceiveEvent(event);
            m_midiInputFilled = true;
            m_parameterEvents = true;
        }
    }
}

void CVST3Plug::GatherInputEvents(Vst::ProcessData& data, std::int32_t offset, std::int32_t count, bool last)
{
    Vst::IEventList* events = data.inputEvents;
    if (events == nullptr)
        return;
    const int32 total = events->getEventCount();
    for (int32 i = 0; i < total; ++i)
    {
        Vst::Event event{};
        if (events->getEvent(i, event) != Steinberg::kResultOk || !InSlice(event.sampleOffset, offset, count, last))
            continue;
        if (!Orvex::Audio::VST3Host::FromVST3Event(event, m_scratchEvent))
            continue;
        m_scratchEvent.SetTimeStamp(SliceTime(event.sampleOffset, offset, count));
        m_midiInput.ReceiveEvent(m_scratchEvent);
        m_midiInputFilled = true;
    }
}

const CVST3Plug::BlockBuses& CVST3Plug::LookUpBlockBuses(const DSP::IIOConfiguration* config)
{
    for (const bool outputs : {false, true})
    {
        std::vector<std::int32_t>& channels = m_blockBuses.channels[outputs ? 1 : 0];
        const std::int32_t count = std::min(BusCountOf(config, outputs), static_cast<std::int32_t>(channels.size()));
        m_blockBuses.count[outputs ? 1 : 0] = count;
        for (std::int32_t b = 0; b < count; ++b)
            channels[static_cast<std::size_t>(b)] = BusChannelsOf(config, outputs, b);
    }
    m_blockBuses.config = config;
    m_blockBuses.known = true;
    return m_blockBuses;
}

[[gnu::hot]] bool CVST3Plug::FillStreams(Vst::ProcessData& data, const BlockBuses& buses, std::int32_t offset,
                                         std::int32_t count, bool outputs)
{
    bool quiet = true;
    const std::size_t side = outputs ? 1 : 0;
    std::vector<DSP::CAudioStream>& streams = outputs ? m_outputStreams : m_inputStreams;
    const std::vector<BusRecord>& records = outputs ? m_outputBuses : m_inputBuses;
    Vst::AudioBusBuffers* host = outputs ? data.outputs : data.inputs;
    const std::int32_t hostBuses = outputs ? data.numOutputs : data.numInputs;
    const auto slots = static_cast<std::int32_t>(streams.size());
    std::int32_t slot = 0;
    const std::int32_t used = std::min({buses.count[side], hostBuses, static_cast<std::int32_t>(records.size())});
    for (std::int32_t b = 0; b < used && slot < slots; ++b)
    {
        const std::int32_t channels = buses.channels[side][static_cast<std::size_t>(b)];
        const Vst::AudioBusBuffers& bus = host[b];
        const bool usable = records[static_cast<std::size_t>(b)].hostActive && bus.channelBuffers32 != nullptr;
        for (std::int32_t c = 0; c < channels && slot < slots; ++c, ++slot)
        {
            float* buffer = usable && c < bus.numChannels ? bus.channelBuffers32[c] : nullptr;
            if (buffer == nullptr)
            {
                FillMissingStream(slot, count, outputs);
                continue;
            }
            DSP::CAudioStream& stream = streams[static_cast<std::size_t>(slot)];
            // A silent host input is left as it is: the mark alone tells.
            stream.SetLazyClear(!outputs);
            stream.Attach(buffer + offset, count, 1);
            const bool marked = c < 64 && (bus.silenceFlags & (1ull << c)) != 0;
            stream.SetSilent(marked);
            // Read here, while the channel is at hand, rather than again
            // through the streams.
            if (!outputs && !marked && quiet)
                quiet = IsQuiet(buffer + offset, count);
        }
    }
    for (; slot < slots; ++slot)
        FillMissingStream(slot, count, outputs);
    return quiet;
}

void CVST3Plug::FillMissingStream(std::int32_t slot, std::int32_t count, bool outputs)
{
    DSP::CAudioStream& stream = (outputs ? m_outputStreams : m_inputStreams)[static_cast<std::size_t>(slot)];
    stream.SetLazyClear(false);
    stream.SetLength(count);
    if (outputs)
    {
        stream.SetBuffer(m_scratchOutputs[static_cast<std::size_t>(slot)].data(), 0, false);
        stream.SetIncrement(1);
        stream.SetSilent(false);
    }
    else
    {
        stream.SetBuffer(&m_zeroSample, 0, false);
        stream.SetIncrement(0);
        stream.SetSilent(true);
    }
}

void CVST3Plug::PassThrough(Vst::ProcessData& data, std::int32_t offset, std::int32_t count)
{
    for (int32 j = 0; j < data.numOutputs; ++j)
    {
        Vst::AudioBusBuffers& out = data.outputs[j];
        if (out.channelBuffers32 == nullptr)
            continue;
        const Vst::AudioBusBuffers* in = j < data.numInputs ? &data.inputs[j] : nullptr;
        const int32 copied = in != nullptr && in->channelBuffers32 != nullptr ? std::min(out.numChannels, in->numChannels) : 0;
        for (int32 c = 0; c < out.numChannels; ++c)
        {
            float* target = out.channelBuffers32[c];
            if (target == nullptr)
                continue;
            const float* source = c < copied ? in->channelBuffers32[c] : nullptr;
            if (source != nullptr && source + offset != target + offset)
                std::memmove(target + offset, source + offset, sizeof(float) * static_cast<std::size_t>(count));
            else if (source == nullptr)
                std::fill(target + offset, target + offset + count, 0.0F);
        }
    }
}

[[gnu::hot]] void CVST3Plug::ZeroExtraOutputs(Vst::ProcessData& data, const BlockBuses& buses, std::int32_t offset,
                                              std::int32_t count)
{
    const std::int32_t used = std::min(buses.count[1], data.numOutputs);
    for (std::int32_t j = 0; j < used; ++j)
    {
        Vst::AudioBusBuffers& bus = data.outputs[j];
        const int32 first = buses.channels[1][static_cast<std::size_t>(j)];
        if (bus.channelBuffers32 != nullptr && first < bus.numChannels)
            ZeroBusChannels(bus, first, offset, count);
    }
}

void CVST3Plug::ZeroBusChannels(Vst::AudioBusBuffers& bus, int32 first, std::int32_t offset, std::int32_t count)
{
    for (int32 c = first; c < bus.numChannels; ++c)
    {
        if (bus.channelBuffers32[c] != nullptr)
            std::fill(bus.channelBuffers32[c] + offset, bus.channelBuffers32[c] + offset + count, 0.0F);
        if (c < 64)
            bus.silenceFlags |= 1ull << c;
    }
}

[[gnu::hot]] void CVST3Plug::SendOutputs(Orvex::Audio::MIDI::IMIDITarget& target, bool hostTakesOutputChanges,
                                         std::int32_t count)
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& in = m_internals;
    const bool due = in.GetOutputRefreshFlag().IsDue();
    bool refreshed = false;
    // A call without samples (a flush) refreshes whole; a staged refresh is
    // finished.
    if (due || count == 0 || in.IsOutputRefreshStaged())
    {
        if (due || count == 0)
            in.GetOutputRefreshFlag().Reset();
        CVST3HostLink& link = m_controller->GetHostLink();
        link.blockHasOutputChanges.store(hostTakesOutputChanges, std::memory_order_relaxed);
        link.inBlock.store(true, std::memory_order_relaxed);
        if (count == 0)
        {
            in.RunOutputUpdate();
            refreshed = true;
        }
        else
            refreshed = in.RunBlockOutputUpdate();
        link.inBlock.store(false, std::memory_order_relaxed);
    }
    else if (in.AreOutputsPending())
        in.SyncOutputs(false);
    in.SendMIDIParamMessages(target, refreshed);
}

[[gnu::hot]] void CVST3Plug::ProcessSlice(Vst::ProcessData& data, std::int32_t offset, std::int32_t count, bool last)
{
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& in = m_internals;
    in.BeginBlock();
    ClearMIDIInput();
    m_parameterEvents = false;
    // Most blocks bring neither: the calls and their code are left out then.
    if (data.inputParameterChanges != nullptr)
        GatherParameterChanges(data, offset, count, last);
    in.GetBypassManager().SetBypass(in.IsBypassRequested());
    if (data.inputEvents != nullptr)
        GatherInputEvents(data, offset, count, last);
    // Host events come sorted; parameter-made ones go ahead of host events
    // of the same time.
    if (m_parameterEvents)
        m_midiInput.Sort();
    if (m_midiInputFilled)
        in.HandleMIDIEvents(m_midiInput.GetBlockEvents());
    in.TickParamCountdowns(count);

    const Orvex::Audio::Plugin::CAudioPluginInternalsBase::BlockIO& io = in.GetBlockIO();
    const BlockBuses& buses = BlockBusesOf(io.configuration);
    const bool silent = FillStreams(data, buses, offset, count, false);
    FillStreams(data, buses, offset, count, true);
    DSP::CAudioStreams inputs(static_cast<std::int32_t>(m_inputStreams.size()), m_inputStreams.data());
    DSP::CAudioStreams outputs(static_cast<std::int32_t>(m_outputStreams.size()), m_outputStreams.data());
    const DSP::CFilterPropertiesVariations* changes = in.GetBlockParamValues(count);

    CVST3MIDITarget target(data.outputEvents, offset);
    CVST3TransportInfo transport(data.processContext);
    DSP::FilterProcessData block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = count;
    block.propertyChanges = changes;
    block.midiInput = &m_midiInput.GetBlockEvents();
    block.midiOutput = &target;
    block.transport = data.processContext != nullptr ? &transport : nullptr;
    block.outputsObserved = in.IsConnected() ? 1 : 0;
    if (silent && inputs.GetCount() > 0)
        in.GetBypassManager().ProcessSilentInput(block);
    else
        in.GetBypassManager().Process(block);
    in.AfterProcess(count);
    if (changes != nullptr)
        in.CommitBlockParamValues();
    in.PublishOutputs();
    ClearMIDIInput();

    SendOutputs(target, data.outputParameterChanges != nullptr, count);

    if (io.outputs == 0)
        PassThrough(data, offset, count);
    if (DSP::IFilter* filter = in.GetFilter())
        m_tailSamples = filter->GetTailSize();
    MarkLatency(in.GetBypassManager().GetLatency());
    ZeroExtraOutputs(data, buses, offset, count);
    in.EndBlock(count);
}

} // namespace OrvexExt::VST3Plugin
