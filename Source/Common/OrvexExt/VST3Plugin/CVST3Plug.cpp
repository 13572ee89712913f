/*
 * Presents one instance of the plug-in internals to a VST3 host as component and audio processor.
 * The constructor sizes the bus records for the widest configuration and gives the internals a
 * first setup at 44100 Hz. Later setBusArrangements and setupProcessing change m_setup, and
 * ApplyProcessingSetup hands it on when it differs from the one last applied. A timer tick turns
 * latency and title changes into restart requests to the controller, and RunMainThreadWork, which
 * most host calls run first, delivers what waits for the main thread. State travels as a length
 * word followed by XML text.
 */
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"

#include "Common/OrvexExt/VST3Plugin/CVST3Controller.h"
#include "Common/OrvexExt/VST3Plugin/CVST3TransportInfo.h"
#include "Common/OrvexExt/VST3Plugin/VST3Texts.h"
#include "Orvex/Audio/DSP/IBusInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/VST3Host/VST3Conversions.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace OrvexExt::VST3Plugin
{

namespace Vst = Steinberg::Vst;
namespace DSP = Orvex::Audio::DSP;
using Steinberg::int32;
using Steinberg::kInvalidArgument;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

namespace
{

// Reads exactly count bytes; false on a failed or short read.
bool ReadExactly(Steinberg::IBStream& stream, void* buffer, int32 count)
{
    // Starting from 0 makes a stream that reports success without filling in the count look like a
    // short read.
    int32 read = 0;
    return stream.read(buffer, count, &read) == kResultOk && read == count;
}

// The bytes left in the stream after its position, or -1 when it cannot tell.
Steinberg::int64 RemainingBytes(Steinberg::IBStream& stream)
{
    // At position 4 in a stream that ends at 1004 the answer is 1000. The seek back is checked as
    // well, because the caller goes on reading from the old position.
    Steinberg::int64 position = 0;
    Steinberg::int64 end = 0;
    if (stream.tell(&position) != kResultOk)
        return -1;
    if (stream.seek(0, Steinberg::IBStream::kIBSeekEnd, &end) != kResultOk)
        return -1;
    Steinberg::int64 back = 0;
    if (stream.seek(position, Steinberg::IBStream::kIBSeekSet, &back) != kResultOk || back != position)
        return -1;
    return end - position;
}

} // namespace

// A configuration's bus count on one side: its busses, or one implicit bus
// when it lists channels without busses.
std::int32_t CVST3Plug::BusCountOf(const DSP::IIOConfiguration* config, bool outputs)
{
    if (config == nullptr)
        return 0;
    // Listed busses win over plain channels: two busses of 2 channels count as 2, while 4 channels
    // without busses count as 1.
    const std::int32_t busses = outputs ? config->GetOutputBusses().GetCount() : config->GetInputBusses().GetCount();
    if (busses > 0)
        return busses;
    const std::int32_t channels = outputs ? config->GetOutputs().GetCount() : config->GetInputs().GetCount();
    return channels > 0 ? 1 : 0;
}

// Null also for the implicit bus, which has no bus object behind it; BusChannelsOf and FillBuses
// handle that case themselves.
const DSP::IBusInfo* CVST3Plug::BusAt(const DSP::IIOConfiguration* config, bool outputs, std::int32_t index)
{
    if (config == nullptr)
        return nullptr;
    const auto& busses = outputs ? config->GetOutputBusses() : config->GetInputBusses();
    return index >= 0 && index < busses.GetCount() ? busses.GetAt(index) : nullptr;
}

// Index 0 without a bus object is the implicit bus, which carries every channel of its side: 4
// outputs without busses give 4 for index 0 and 0 for index 1.
std::int32_t CVST3Plug::BusChannelsOf(const DSP::IIOConfiguration* config, bool outputs, std::int32_t index)
{
    if (const DSP::IBusInfo* bus = BusAt(config, outputs, index))
        return bus->GetChannelsCount();
    if (config == nullptr || index != 0)
        return 0;
    return outputs ? config->GetOutputs().GetCount() : config->GetInputs().GetCount();
}

CVST3Plug::CVST3Plug(const Orvex::Audio::Plugin::PluginDefinition& definition,
                     Orvex::Audio::Plugin::IStaticSettings& settings, Orvex::System::ITimerProvider* timers)
    : m_internals(definition, settings, "VST3", timers), m_gui(definition.gui)
{
    std::int32_t inputBusses = 0;
    std::int32_t outputBusses = 0;
    // The count starts at -1 because ConfigurationAt answers that index with the process info
    // itself, whose own layout may have the most busses.
    for (std::int32_t c = -1; c < ConfigurationCount(); ++c)
    {
        inputBusses = std::max(inputBusses, BusCountOf(ConfigurationAt(c), false));
        outputBusses = std::max(outputBusses, BusCountOf(ConfigurationAt(c), true));
    }
    // Each side gets at least one record, so index 0 exists even for a plug-in without inputs. The
    // size covers all configurations: a switch rewrites the records and leaves the bus count the
    // host sees unchanged.
    m_inputBuses.resize(static_cast<std::size_t>(std::max(inputBusses, 1)));
    m_outputBuses.resize(static_cast<std::size_t>(std::max(outputBusses, 1)));
    m_blockBuses.channels[0].assign(m_inputBuses.size(), 0);
    m_blockBuses.channels[1].assign(m_outputBuses.size(), 0);
    DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IProcessInfo* processInfo = filter != nullptr ? filter->GetProcessInfo() : nullptr;
    const std::int32_t defaultConfig = processInfo != nullptr ? processInfo->GetDefaultIOConfiguration() : -1;
    // The default-active flags are settled here; setBusArrangements passes false and leaves them
    // as they are.
    FillBuses(ConfigurationAt(defaultConfig), true);

    m_controller = new CVST3Controller(m_internals, m_updateTailAndLatency, this);

    m_setup.ioConfigIndex = defaultConfig;
    m_setup.initialize = true;
    m_internals.PrepareProcessing(44100.0, m_setup);
    ++m_setupHandOvers;
    // Only this hand-over resets the instance to its defaults: a host may
    // set a state before its first set-up, which must not undo it.
    m_setup.initialize = false;
    m_tailSamples = filter != nullptr ? filter->GetTailSize() : 0;
    m_latencySamples = filter != nullptr ? filter->GetLatency() : 0;
    // Copied after initialize was cleared, or the first ApplyProcessingSetup would find a
    // difference and hand the same setup over again. A host that sets up 44100 Hz with nothing
    // else changed thus causes no second hand-over.
    m_appliedSetup = m_setup;

    // The timer starts only after the controller exists, since each tick goes through
    // m_controller.
    m_timers = m_internals.GetTimerProvider();
    if (m_timers != nullptr)
        m_timers->StartTimer(kRestartCheckMs, &m_checkRestarts);
    // Connected after the first PrepareProcessing, so the streams for that setup are sized by the
    // direct call below.
    m_internals.GetSetupChangedEvent().Connect(m_resizeStreams);
    ResizeStreams();
}

// The order matters: the event and the timer, which both call into this object, are cut off before
// the internals shut down. The controller is detached before its release because a host may still
// hold a reference and keep it alive longer than the internals.
CVST3Plug::~CVST3Plug()
{
    m_internals.GetSetupChangedEvent().DisconnectAll(&m_resizeStreams);
    if (m_timers != nullptr)
        m_timers->StopTimer(&m_checkRestarts, false);
    m_internals.Shutdown();
    m_controller->DetachInternals();
    m_controller->release();
    // Its views are gone: each held a reference.
    m_gui.reset();
}

// Any index outside the list, not just -1, falls back to the process info, which is a
// configuration too. Null comes back only when there is no filter or no process info.
const DSP::IIOConfiguration* CVST3Plug::ConfigurationAt(std::int32_t index) const
{
    DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IProcessInfo* info = filter != nullptr ? filter->GetProcessInfo() : nullptr;
    if (info == nullptr)
        return nullptr;
    if (index >= 0 && index < info->GetIOConfigurations().GetCount())
        return info->GetIOConfigurations().GetAt(index);
    return info;
}

// Counts the listed configurations only, so 0 may still mean a usable layout: the one
// ConfigurationAt(-1) returns.
std::int32_t CVST3Plug::ConfigurationCount() const
{
    DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IProcessInfo* info = filter != nullptr ? filter->GetProcessInfo() : nullptr;
    return info != nullptr ? info->GetIOConfigurations().GetCount() : 0;
}

// Rewrites every record from the configuration. Records past its bus count stay visible to the
// host as "Unused" with a placeholder width, and hostActive is left alone.
void CVST3Plug::FillBuses(const DSP::IIOConfiguration* config, bool defaultActive)
{
    for (const bool outputs : {false, true})
    {
        std::vector<BusRecord>& buses = outputs ? m_outputBuses : m_inputBuses;
        const std::int32_t used = std::min(BusCountOf(config, outputs), static_cast<std::int32_t>(buses.size()));
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(buses.size()); ++i)
        {
            Vst::BusInfo& info = buses[static_cast<std::size_t>(i)].info;
            info.mediaType = Vst::kAudio;
            info.direction = outputs ? Vst::kOutput : Vst::kInput;
            info.busType = i == 0 ? Vst::kMain : Vst::kAux;
            if (i < used)
            {
                info.channelCount = BusChannelsOf(config, outputs, i);
                const DSP::IBusInfo* bus = BusAt(config, outputs, i);
                CopyAsciiToString128(info.name, bus != nullptr ? bus->GetName() : "Main");
                if (defaultActive)
                    info.flags |= Vst::BusInfo::kDefaultActive;
            }
            else
            {
                info.channelCount = 2;
                // Inputs are filled in the first pass, so their width is already up to date here:
                // with a mono first input, an unused first output reports 1 channel instead of 2.
                if (outputs && i == 0 && !m_inputBuses.empty())
                    info.channelCount = m_inputBuses[0].info.channelCount;
                CopyAsciiToString128(info.name, "Unused");
                // Unused outputs stay default-active, unused inputs do not.
                if (defaultActive && outputs)
                    info.flags |= Vst::BusInfo::kDefaultActive;
                else if (defaultActive)
                    info.flags &= ~static_cast<Steinberg::uint32>(Vst::BusInfo::kDefaultActive);
            }
            buses[static_cast<std::size_t>(i)].arrangement =
                Orvex::Audio::VST3Host::GetDefaultSpeakerArrangement(info.channelCount);
        }
    }
}

// Works out how many channels per side the setup asks for. It reads both m_setup.ioConfigIndex and
// the records' channel counts, so it must run after both are updated.
void CVST3Plug::ComputeChannelTotals()
{
    const DSP::IIOConfiguration* config = ConfigurationAt(m_setup.ioConfigIndex);
    for (const bool outputs : {false, true})
    {
        const std::vector<BusRecord>& buses = outputs ? m_outputBuses : m_inputBuses;
        const std::int32_t n = std::min(BusCountOf(config, outputs), static_cast<std::int32_t>(buses.size()));
        std::int32_t k = 0;
        // k ends as the last bus that still has channels. With configured busses of 2, 2 and 2 and
        // host counts of 2, 2 and 0, k is 1 and the total is 2 + min(2, 2) = 4.
        for (std::int32_t i = 0; i < n; ++i)
            if (buses[static_cast<std::size_t>(i)].info.channelCount != 0)
                k = i;
        std::int32_t total = 0;
        for (std::int32_t i = 0; i < k; ++i)
            total += BusChannelsOf(config, outputs, i);
        // Only the last used bus is cut to the host's width; the busses before it count in full so
        // that later channels keep their positions. If no record has channels, k is 0 and the
        // total becomes 0.
        if (n > 0)
            total += std::min(BusChannelsOf(config, outputs, k), buses[static_cast<std::size_t>(k)].info.channelCount);
        (outputs ? m_setup.outputsCount : m_setup.inputsCount) = total;
    }
}

tresult PLUGIN_API CVST3Plug::queryInterface(const Steinberg::TUID iid, void** obj)
{
    // The controller is handed out as itself, with its own count.
    if (obj != nullptr && Vst::IEditController::iid.equals(iid))
        return Steinberg::ReturnInterface(static_cast<Vst::IEditController*>(m_controller), obj);
    return Steinberg::QueryListedInterfaces<Vst::IComponent, Vst::IAudioProcessor, Vst::IProcessContextRequirements>(
        this, iid, obj);
}

tresult PLUGIN_API CVST3Plug::initialize(Steinberg::FUnknown* /*context*/)
{
    // The invoker and the controller must both know this thread before RunMainThreadWork, which
    // returns at once on any thread the controller does not take for the main one.
    if (Orvex::GUI::CMainThreadInvoker* invoker = m_internals.GetMainThreadInvoker())
        invoker->BindToCurrentThread();
    m_controller->SetMainThread();
    RunMainThreadWork();
    return kResultOk;
}

tresult PLUGIN_API CVST3Plug::terminate()
{
    // Only pending work is finished here; the timer and the internals keep going until the
    // destructor.
    RunMainThreadWork();
    return kResultOk;
}

// No separate class to create: the host gets the controller by asking this object for
// IEditController.
tresult PLUGIN_API CVST3Plug::getControllerClassId(Steinberg::TUID /*classId*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Plug::setIoMode(Vst::IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API CVST3Plug::getBusCount(Vst::MediaType type, Vst::BusDirection dir)
{
    RunMainThreadWork();
    // One MIDI bus in each direction, whatever the configuration.
    if (type == Vst::kEvent)
        return 1;
    if (type != Vst::kAudio)
        return 0;
    if (dir == Vst::kInput)
        return static_cast<int32>(m_inputBuses.size());
    return dir == Vst::kOutput ? static_cast<int32>(m_outputBuses.size()) : 0;
}

tresult PLUGIN_API CVST3Plug::getBusInfo(Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    RunMainThreadWork();
    // Cleared first, so a refused index leaves zeros and not the caller's old content. The index
    // is not looked at for event busses.
    std::memset(&bus, 0, sizeof(bus));
    if (type == Vst::kEvent)
    {
        bus.mediaType = Vst::kEvent;
        bus.direction = dir;
        bus.channelCount = 0;
        CopyAsciiToString128(bus.name, dir == Vst::kInput ? "MIDI In" : "MIDI Out");
        bus.busType = Vst::kMain;
        bus.flags = Vst::BusInfo::kDefaultActive;
        return kResultOk;
    }
    if (type != Vst::kAudio)
        return kResultOk;
    const std::vector<BusRecord>* buses =
        dir == Vst::kInput ? &m_inputBuses : (dir == Vst::kOutput ? &m_outputBuses : nullptr);
    if (buses == nullptr || index < 0 || index >= static_cast<int32>(buses->size()))
        return kResultFalse;
    bus = (*buses)[static_cast<std::size_t>(index)].info;
    return kResultOk;
}

tresult PLUGIN_API CVST3Plug::getRoutingInfo(Vst::RoutingInfo& /*inInfo*/, Vst::RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Plug::activateBus(Vst::MediaType type, Vst::BusDirection dir, int32 index,
                                          Steinberg::TBool state)
{
    RunMainThreadWork();
    // Activating an event bus is accepted without being recorded; for audio, the host's choice is
    // kept per record.
    if (type != Vst::kAudio)
        return kResultOk;
    std::vector<BusRecord>* buses =
        dir == Vst::kInput ? &m_inputBuses : (dir == Vst::kOutput ? &m_outputBuses : nullptr);
    if (buses == nullptr)
        return kResultOk;
    if (index < 0 || index >= static_cast<int32>(buses->size()))
        return kResultFalse;
    (*buses)[static_cast<std::size_t>(index)].hostActive = state != 0;
    return kResultOk;
}

tresult PLUGIN_API CVST3Plug::setActive(Steinberg::TBool state)
{
    RunMainThreadWork();
    // Arrangement changes made while inactive were only stored in m_setup; activation is where
    // they reach the internals.
    m_active = state != 0;
    if (m_active)
        ApplyProcessingSetup();
    return kResultOk;
}

// Picks the configuration nearest to the host's wish and adopts it even when it is not an exact
// match. In that case kResultFalse is returned and the host can read the adopted layout back
// through getBusArrangement.
tresult PLUGIN_API CVST3Plug::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                 Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    RunMainThreadWork();
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    m_setup.ioConfigIndex = -1;
    // Trailing empty arrangements do not count, but one between used busses does: stereo, empty
    // gives 1, and stereo, empty, stereo gives 3.
    auto hostCount = [](const Vst::SpeakerArrangement* arrangements, int32 count) {
        int32 used = 0;
        for (int32 i = 0; i < count; ++i)
            if (Vst::SpeakerArr::getChannelCount(arrangements[i]) > 0)
                used = i + 1;
        return used;
    };
    const int32 nIn = hostCount(inputs, numIns);
    const int32 nOut = hostCount(outputs, numOuts);
    using Score = std::array<std::int32_t, 6>;
    // Smaller in at least one of the two values and larger in neither. Pairs such as (0, 4) and
    // (4, 0) do not beat each other, so the configuration found first stays.
    auto dominates = [](std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
        return a0 <= b0 && a1 <= b1 && (a0 < b0 || a1 < b1);
    };
    bool chosen = false;
    std::int32_t chosenIndex = -1;
    Score best{};
    const std::int32_t configurations = std::max(ConfigurationCount(), 1);
    for (std::int32_t c = 0; c < configurations; ++c)
    {
        // Without listed configurations the loop runs once, with index -1 for the process info.
        const std::int32_t index = ConfigurationCount() > 0 ? c : -1;
        const DSP::IIOConfiguration* config = ConfigurationAt(index);
        std::int32_t mainIn = BusChannelsOf(config, false, 0);
        std::int32_t mainOut = BusChannelsOf(config, true, 0);
        // A first bus without channels is scored with the other side's width, or 2 if both are
        // empty. This does not let in a side without busses: if the host names one there, the bus
        // surplus is 0 - 1 and the configuration is dropped.
        if (mainIn == 0 && mainOut == 0)
            mainIn = mainOut = 2;
        else if (mainIn == 0)
            mainIn = mainOut;
        else if (mainOut == 0)
            mainOut = mainIn;
        const std::int32_t busIn = BusCountOf(config, false);
        const std::int32_t busOut = BusCountOf(config, true);
        // The values come in input and output pairs, most important first: spare channels on the
        // main bus, spare busses, then the summed channel differences of the other busses.
        Score score{};
        score[0] = nIn > 0 ? mainIn - Vst::SpeakerArr::getChannelCount(inputs[0]) : 0;
        score[1] = nOut > 0 ? mainOut - Vst::SpeakerArr::getChannelCount(outputs[0]) : 0;
        score[2] = busIn - nIn;
        score[3] = busOut - nOut;
        for (std::int32_t b = 1; b < std::min(nIn, busIn); ++b)
            score[4] += std::abs(BusChannelsOf(config, false, b) - Vst::SpeakerArr::getChannelCount(inputs[b]));
        for (std::int32_t b = 1; b < std::min(nOut, busOut); ++b)
            score[5] += std::abs(BusChannelsOf(config, true, b) - Vst::SpeakerArr::getChannelCount(outputs[b]));
        // A configuration may offer more than the host asked for but not less. For a stereo
        // request, a mono configuration scores -1 and is skipped, a stereo one scores 0 and a
        // six-channel one 4, so stereo wins. Differences on the other busses do not rule it out.
        const bool fits = score[0] >= 0 && score[1] >= 0 && score[2] >= 0 && score[3] >= 0;
        if (!fits)
            continue;
        bool better = !chosen;
        if (chosen)
        {
            // A later pair is compared only when the earlier ones are equal, so a better main bus
            // outweighs any gain in bus count.
            if (score[0] != best[0] || score[1] != best[1])
                better = dominates(score[0], score[1], best[0], best[1]);
            else if (score[2] != best[2] || score[3] != best[3])
                better = dominates(score[2], score[3], best[2], best[3]);
            else
                better = dominates(score[4], score[5], best[4], best[5]);
        }
        if (better)
        {
            chosen = true;
            chosenIndex = index;
            best = score;
        }
    }
    if (!chosen)
        return kResultFalse;
    // Busses the host simply did not name do not spoil an exact match: with two configured inputs
    // and one named, the surplus of 1 becomes 0.
    if (nIn != static_cast<int32>(m_inputBuses.size()) && best[2] > 0)
        best[2] = 0;
    if (nOut != static_cast<int32>(m_outputBuses.size()) && best[3] > 0)
        best[3] = 0;
    const bool exact = std::all_of(best.begin(), best.end(), [](std::int32_t value) { return value == 0; });
    m_setup.ioConfigIndex = chosenIndex;
    // The records take the chosen layout first; the loop below then lays the host's arrangements
    // over it.
    FillBuses(ConfigurationAt(chosenIndex), false);
    for (const bool outputSide : {false, true})
    {
        std::vector<BusRecord>& buses = outputSide ? m_outputBuses : m_inputBuses;
        const Vst::SpeakerArrangement* host = outputSide ? outputs : inputs;
        const int32 count = std::min(static_cast<int32>(buses.size()), outputSide ? numOuts : numIns);
        for (int32 j = 0; j < count; ++j)
        {
            BusRecord& record = buses[static_cast<std::size_t>(j)];
            const int32 speakers = Vst::SpeakerArr::getChannelCount(host[j]);
            // On an exact match the host's count is taken over, including 0 for a bus it left
            // empty. Otherwise the configuration's width stays, and the host's arrangement is kept
            // only where it has that same number of channels.
            if (exact)
                record.info.channelCount = speakers;
            if (exact || record.info.channelCount == speakers)
                record.arrangement = host[j];
        }
    }
    ComputeChannelTotals();
    // While inactive the change waits in m_setup for setActive or setupProcessing.
    if (m_active)
        ApplyProcessingSetup();
    return exact ? kResultOk : kResultFalse;
}

tresult PLUGIN_API CVST3Plug::getBusArrangement(Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr)
{
    RunMainThreadWork();
    const std::vector<BusRecord>* buses =
        dir == Vst::kInput ? &m_inputBuses : (dir == Vst::kOutput ? &m_outputBuses : nullptr);
    if (buses == nullptr || index < 0 || index >= static_cast<int32>(buses->size()))
        return kResultFalse;
    arr = (*buses)[static_cast<std::size_t>(index)].arrangement;
    return kResultOk;
}

// Only 32-bit samples are accepted; setupProcessing returns this answer too.
tresult PLUGIN_API CVST3Plug::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == Vst::kSample32 ? kResultOk : kResultFalse;
}

Steinberg::uint32 PLUGIN_API CVST3Plug::getLatencySamples()
{
    RunMainThreadWork();
    // The clamp comes before the unsigned cast, which would turn -1 into 4294967295 samples.
    return static_cast<Steinberg::uint32>(std::max(m_latencySamples.load(), 0));
}

tresult PLUGIN_API CVST3Plug::setupProcessing(Vst::ProcessSetup& setup)
{
    RunMainThreadWork();
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(setup.sampleRate > 0.0) || setup.sampleRate > 1e9)
        return kInvalidArgument;
    // A host announcing 100000 samples gets 65536 prepared.
    m_setup.maxBlockSize = std::min(setup.maxSamplesPerBlock, kMaxBlockSize);
    m_sampleRate = setup.sampleRate;
    m_symbolicSampleSize = setup.symbolicSampleSize;
    ApplyProcessingSetup();
    // The setup has been stored and applied by now, even if the sample size is answered with
    // kResultFalse.
    return canProcessSampleSize(setup.symbolicSampleSize);
}

tresult PLUGIN_API CVST3Plug::setProcessing(Steinberg::TBool state)
{
    RunMainThreadWork();
    // The player filter keeps nothing to start; the idle timer notices stops.
    (void)state;
    return kResultOk;
}

Steinberg::uint32 PLUGIN_API CVST3Plug::getTailSamples()
{
    RunMainThreadWork();
    // No clamp here: a tail of -1 would reach the host as 4294967295, the value VST3 uses for an
    // infinite tail.
    return static_cast<Steinberg::uint32>(m_tailSamples.load());
}

Steinberg::uint32 PLUGIN_API CVST3Plug::getProcessContextRequirements()
{
    return CVST3TransportInfo::GetRequirements();
}

// The single way from m_setup to the internals after construction. Unchanged setups are dropped,
// so hosts may repeat setupProcessing and setActive without causing a new preparation.
void CVST3Plug::ApplyProcessingSetup()
{
    // The rate is 0 until the first valid setupProcessing, so earlier activations and arrangements
    // are only remembered.
    if (m_sampleRate == 0.0)
        return;
    const auto same = [](const DSP::ProcessingSetup& a, const DSP::ProcessingSetup& b) {
        return a.initialize == b.initialize && a.maxBlockSize == b.maxBlockSize &&
               a.paramSlotsCount == b.paramSlotsCount && a.ioConfigIndex == b.ioConfigIndex &&
               a.inputsCount == b.inputsCount && a.outputsCount == b.outputsCount;
    };
    if (m_sampleRate == m_appliedSampleRate && same(m_setup, m_appliedSetup))
        return;
    m_appliedSampleRate = m_sampleRate;
    m_appliedSetup = m_setup;
    m_internals.PrepareProcessing(m_sampleRate, m_setup);
    ++m_setupHandOvers;
    DSP::IFilter* filter = m_internals.GetFilter();
    if (filter != nullptr)
    {
        // Read after PrepareProcessing, since both may depend on the new rate and configuration.
        // The latency is stored without MarkLatency, so this store asks for no restart while the
        // host is itself setting up.
        m_tailSamples = filter->GetTailSize();
        m_latencySamples = filter->GetLatency();
    }
    ResizeStreams();
}

// Sizes the buffers for the configuration the filter reports as current, not for
// m_setup.ioConfigIndex. The allocation happens here so that processing a block needs none.
void CVST3Plug::ResizeStreams()
{
    DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IIOConfiguration* config = filter != nullptr ? filter->GetIOConfiguration() : nullptr;
    const std::int32_t inputs = config != nullptr ? config->GetInputs().GetCount() : 0;
    const std::int32_t outputs = config != nullptr ? config->GetOutputs().GetCount() : 0;
    // A negative block size passes the upper limit in setupProcessing, and cast directly it would
    // become a huge allocation.
    const std::size_t samples = static_cast<std::size_t>(std::max(m_setup.maxBlockSize, 0));
    m_inputStreams.resize(static_cast<std::size_t>(inputs));
    m_outputStreams.resize(static_cast<std::size_t>(outputs));
    m_scratchOutputs.resize(static_cast<std::size_t>(outputs));
    for (std::vector<float>& scratch : m_scratchOutputs)
        scratch.assign(samples, 0.0F);
}

// Runs when the command given to the controller fires. Only a latency change leads to a restart
// request; a new tail is just stored for the next getTailSamples.
void CVST3Plug::UpdateTailAndLatency()
{
    DSP::IFilter* filter = m_internals.GetFilter();
    if (filter == nullptr)
        return;
    m_tailSamples = filter->GetTailSize();
    MarkLatency(filter->GetLatency());
}

[[gnu::hot]] void CVST3Plug::MarkLatency(std::int32_t latency)
{
    // The exchange yields the old value, so going from 0 to 512 raises the flag and reporting 512
    // again does not. The value is stored before the flag, so whoever sees the flag finds the new
    // latency.
    if (m_latencySamples.exchange(latency) != latency)
        m_latencyChanged.exchange(1);
}

void CVST3Plug::CheckRestarts()
{
    // Several changes between two ticks merge into one restart. The flag is cleared before the
    // request, so a change that arrives meanwhile is caught by the next tick.
    std::int32_t expected = 1;
    if (m_latencyChanged.compare_exchange_strong(expected, 0))
        RestartForLatency();
    if (m_internals.TakeParamDescriptionsChanged())
        RestartForParamTitles();
    // What waits for the main thread goes there in one drain at a time.
    if (!m_controller->HasWaitingNotifications() || m_drainPosted.exchange(true))
        return;
    Orvex::GUI::CMainThreadInvoker* invoker = m_internals.GetMainThreadInvoker();
    // If the drain cannot be posted, the claim on m_drainPosted is given back, or no later tick
    // would post one, and the notifications go out from the calling thread.
    if (invoker == nullptr || !invoker->InvokeAsync(&m_drainCommand, false))
    {
        m_drainPosted = false;
        m_controller->DrainNotifications();
    }
}

void CVST3Plug::RestartForLatency()
{
    m_controller->RequestRestart(Vst::kLatencyChanged);
}

void CVST3Plug::RestartForParamTitles()
{
    m_controller->RequestRestart(Vst::kParamTitlesChanged);
}

void CVST3Plug::RunMainThreadWork()
{
    // A host call from another thread carries on without delivering anything; the work stays
    // queued for the main thread.
    if (!m_controller->IsMainThread())
        return;
    // Reset before draining, so a notification that arrives during the drain can have a new one
    // posted.
    m_drainPosted = false;
    // Work posted to this thread (by the invoker) runs now: a host's own
    // thread runs no loop of ours.
    Orvex::GUI::CMainThreadInvoker* invoker = m_internals.GetMainThreadInvoker();
    // The queue is pumped only when the invoker is bound to this thread too, since it is this
    // thread's messages that carry the posted work.
    if (invoker != nullptr && invoker->IsCurrentThread())
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        Platform::Windowing::Message message{};
        // A posted drain runs this same method, so the calls can nest; the inner one may empty the
        // queue and the outer loop then simply ends.
        while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
            windows.Dispatch(message);
    }
    m_controller->DrainNotifications();
}

tresult PLUGIN_API CVST3Plug::getState(Steinberg::IBStream* state)
{
    RunMainThreadWork();
    if (state == nullptr)
        return kInvalidArgument;
    Orvex::Serialization::CXmlDataObject document("Preset", 0);
    if (!m_internals.SerializeTo(document))
        return kResultFalse;
    char* text = nullptr;
    if (!document.ToText(text) || text == nullptr)
        return kResultFalse;
    // ToText hands over an array that the caller must free; owning it here covers each of the
    // early returns below.
    const std::unique_ptr<char[]> owned(text);
    const std::size_t length = std::strlen(text) + 1;
    // The same limit as in setState, so a state that was written is not refused for its size when
    // read. It also keeps the cast to 32 bits lossless.
    if (length > static_cast<std::size_t>(kMaxStateSize))
        return kResultFalse;
    const auto size = static_cast<std::int32_t>(length);
    // Split by hand so that the byte order does not depend on the machine: a length of 70000
    // (0x11170) is written as 70 11 01 00 in hex.
    unsigned char word[4] = {static_cast<unsigned char>(size & 0xFF), static_cast<unsigned char>((size >> 8) & 0xFF),
                             static_cast<unsigned char>((size >> 16) & 0xFF),
                             static_cast<unsigned char>((size >> 24) & 0xFF)};
    int32 written = 0;
    if (state->write(word, 4, &written) != kResultOk || written != 4)
        return kResultFalse;
    written = 0;
    if (state->write(text, size, &written) != kResultOk || written != size)
        return kResultFalse;
    return kResultOk;
}

// Reads and parses the whole chunk before the internals see any of it, so a truncated or malformed
// stream leaves their state as it was.
tresult PLUGIN_API CVST3Plug::setState(Steinberg::IBStream* state)
{
    RunMainThreadWork();
    if (state == nullptr)
        return kInvalidArgument;
    unsigned char word[4] = {};
    if (!ReadExactly(*state, word, 4))
        return kInvalidArgument;
    // Assembled as unsigned because shifting a high byte of 0x80 or more into a signed sign bit is
    // unreliable. Such a length comes out negative and is refused by the next check.
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(word[0]) |
                                                     (static_cast<std::uint32_t>(word[1]) << 8) |
                                                     (static_cast<std::uint32_t>(word[2]) << 16) |
                                                     (static_cast<std::uint32_t>(word[3]) << 24));
    if (n <= 0 || n > kMaxStateSize)
        return kInvalidArgument;
    // A known size exposes a length that promises too much before anything is allocated. Bytes
    // after the chunk are allowed and left unread.
    const Steinberg::int64 remaining = RemainingBytes(*state);
    if (remaining >= 0 && n > remaining)
        return kInvalidArgument;
    // A stream that cannot tell its size is read in pieces, so that what is
    // allocated never runs ahead of what arrived.
    std::vector<char> text;
    // With an unknown size, a length of 150000 is read as 65536, 65536 and 18928 bytes; with a
    // known one, the first pass reads everything.
    constexpr std::int32_t kPiece = 64 * 1024;
    while (static_cast<std::int32_t>(text.size()) < n)
    {
        const std::int32_t piece =
            remaining >= 0 ? n : std::min(kPiece, n - static_cast<std::int32_t>(text.size()));
        const std::size_t start = text.size();
        text.resize(start + static_cast<std::size_t>(piece));
        if (!ReadExactly(*state, text.data() + start, piece))
            return kInvalidArgument;
    }
    // Overwrites the last byte, so the text ends with a NUL whatever the stream held there. The
    // parser gets n - 1 characters, without it.
    text.back() = '\0';
    Orvex::Serialization::CXmlDataObject document("Preset", 0);
    if (!document.Parse(text.data(), static_cast<std::size_t>(n - 1)))
        return kInvalidArgument;
    return m_internals.DeSerializeFrom(document) ? kResultOk : kInvalidArgument;
}

} // namespace OrvexExt::VST3Plugin
