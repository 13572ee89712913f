/*
 * Runs a VST3 plug-in as an audio filter. Construction tries channel layouts and keeps the
 * accepted ones; Prepare picks one, sets the plug-in up and starts it, and until then Process
 * gives silence. Process cuts each host block into chunks the plug-in was prepared for, adding
 * parameter changes, MIDI and transport. One run lock guards the plug-in and its buffers: Process
 * and the idle timer merely try it, while Prepare waits for a limited time. The last sent
 * parameter values are shared by the audio path and the idle timer, so a change goes out through
 * whichever runs next.
 */
#include "Orvex/Audio/VST3Host/CVST3AudioProcessor.h"

#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Audio/VST3Host/VST3Conversions.h"
#include "Orvex/Audio/VST3Host/VST3HostLimits.h"
#include "Orvex/Audio/VST3Host/VST3Interfaces.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace Orvex::Audio::VST3Host
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// The controller table of the MIDI mapping and each channel's program-change
// parameters, read by Process only.
struct CVST3AudioProcessor::SMidiTables
{
    // Stays 0 without a controller, so the bus loop in QueueMidiInput then does nothing.
    std::int32_t eventBusses = 0;
    // [bus][channel][controller]: a parameter ID, or -1.
    std::vector<std::int64_t> controllers;
    // A program-change parameter of the unit that a channel selects on event bus 0.
    struct SProgramParameter
    {
        ParamID id;
        // The highest program the parameter can express. Program p is sent as p / stepCount, so
        // QueueMidiInput skips entries where this is 0.
        std::int32_t stepCount;
    };
    std::vector<SProgramParameter> programs[kMidiChannels];

    // Looks an assignment up in the flat table. Bus 1, channel 2, controller 7 is at (1 *
    // kMidiChannels + 2) * kMidiControllers + 7.
    std::int64_t Find(std::int32_t bus, std::int32_t channel, std::int32_t controller) const
    {
        // Must stay the same formula as the one BuildMidiTables writes with.
        const std::size_t at =
            (static_cast<std::size_t>(bus) * kMidiChannels + static_cast<std::size_t>(channel)) * kMidiControllers +
            static_cast<std::size_t>(controller);
        // The table is empty when the plug-in has no MIDI mapping; every lookup then ends here as
        // "not assigned".
        return at < controllers.size() ? controllers[at] : -1;
    }
};

namespace
{

// An arrangement has one bit per speaker, so the set bits are the channels: stereo, 0x3, gives 2,
// and the empty arrangement gives 0.
std::int32_t CountVst3Speakers(SpeakerArrangement arrangement)
{
    return static_cast<std::int32_t>(std::bitset<64>(arrangement).count());
}

// Uses the monotonic clock, which does not jump when the wall clock is set. 2 s and 5 ns become
// 2000000005.
std::int64_t Vst3MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before the multiplication, so the product is computed in 64 bits.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Takes the lock, waiting at most the given time; false when it stayed held.
bool LockVst3RunLockWithin(System::CCriticalSection& lock, std::int32_t milliseconds)
{
    // A steady clock keeps the limit right when the system time changes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!lock.TryLock())
    {
        // Tested after a failed attempt, so even a limit of 0 tries the lock once.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Sleeping leaves the processor to the holder of the lock; the wait may overshoot the
        // limit by about this sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// Takes its own reference on each interface given, which Shutdown gives back. The order matters:
// parameters and busses are read first, then the bypass parameter is found, and the timer starts
// last, when all that OnIdleTimer uses is set.
CVST3AudioProcessor::CVST3AudioProcessor(Steinberg::Vst::IAudioProcessor* processor, IComponent* component,
                                         IEditController* controller, System::ITimerProvider* timerProvider)
    : m_parameters(controller), m_vstProcessor(processor), m_controller(controller), m_component(component)
{
    if (m_vstProcessor != nullptr)
        m_vstProcessor->addRef();
    if (m_component != nullptr)
        m_component->addRef();
    if (m_controller != nullptr)
        m_controller->addRef();
    // Null when there is no mapping; BuildMidiTables then leaves the controller table empty.
    m_midiMapping = QueryVST3Interface<IMidiMapping>(m_controller);
    // Room for one queue per parameter, arranged here rather than while a block is processed.
    m_inputChanges.setMaxParameters(m_parameters.GetAllCount());
    m_outputChanges.setMaxParameters(m_parameters.GetAllCount());
    BuildConfigurations();
    // The first parameter flagged as bypass wins. A negative index afterwards tells Process that
    // the plug-in cannot bypass itself and that the dry path must do it.
    for (std::int32_t i = 0; i < m_parameters.GetAllCount(); ++i)
    {
        const CVST3HostParamAdapter* parameter = m_parameters.Find(i);
        if (m_parameters.GetID(i) >= 0 && (parameter->GetParameterInfo().flags & ParameterInfo::kIsBypass) != 0)
        {
            m_bypassParamIndex = i;
            break;
        }
    }
    // Starts from the current values, so the first CollectParameterChanges reports what changed
    // since construction and not every parameter.
    m_lastSentValues.resize(static_cast<std::size_t>(m_parameters.GetAllCount()));
    for (std::int32_t i = 0; i < m_parameters.GetAllCount(); ++i)
        m_lastSentValues[static_cast<std::size_t>(i)] = m_parameters.GetNormalized(i);
    // Takes over the bypass state the plug-in starts with before following later changes of the
    // parameter.
    if (m_bypassParamIndex >= 0)
    {
        ReadBypass();
        m_parameters.Find(m_bypassParamIndex)->GetValueChangedEvent().Connect(&m_bypassCommand);
    }
    // A provider passed in wins over the message loop's own.
    m_timerProvider = timerProvider != nullptr ? timerProvider : m_messageLoop.Get();
    m_timerProvider->StartTimer(kIdlePeriodMs, &m_idleTimerCommand);
}

CVST3AudioProcessor::~CVST3AudioProcessor()
{
    // The timer must stop before the message loop goes, since the loop may be what provides it.
    Shutdown();
    m_messageLoop.Release();
}

// Stops the outside callers first, then takes the lock and lets go of the plug-in. A second call,
// such as the destructor's after an explicit one, does nothing.
void CVST3AudioProcessor::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timerProvider->StopTimer(&m_idleTimerCommand, false);
    if (m_bypassParamIndex >= 0)
        m_parameters.Find(m_bypassParamIndex)->GetValueChangedEvent().DisconnectAll(&m_bypassCommand);
    // Waits without a limit, unlike Prepare: a block in progress must end before the interfaces it
    // uses are released.
    m_runLock.Lock();
    // From here on Process answers with silence and OnIdleTimer returns at once.
    m_prepared.store(false);
    // The parameters were built on the controller, so they are cut off from it before its
    // reference is given back.
    m_parameters.Disconnect();
    ReleaseVST3(m_midiMapping);
    ReleaseVST3(m_vstProcessor);
    ReleaseVST3(m_component);
    ReleaseVST3(m_controller);
    m_runLock.Unlock();
}

// ---------------------------------------------------------------------------
// Busses and configurations

DSP::CIOConfiguration CVST3AudioProcessor::MakeConfiguration(std::int32_t usedIn, std::int32_t usedOut) const
{
    // Describes the first usedIn and usedOut busses as the component reports them now. A caller
    // who wants a probed layout must therefore call this while that layout is still set on the
    // plug-in.
    DSP::CIOConfiguration configuration;
    // Indexed by BusDirection: kInput is 0 and kOutput is 1.
    std::int32_t totals[2] = {0, 0};
    for (BusDirection direction : {kInput, kOutput})
    {
        const std::int32_t used = direction == kInput ? usedIn : usedOut;
        auto& busses = direction == kInput ? configuration.GetEditableInputBusses()
                                           : configuration.GetEditableOutputBusses();
        DSP::CIOConfiguration::Resize(busses, used);
        for (std::int32_t n = 0; n < used; ++n)
        {
            BusInfo info{};
            DSP::CBusInfo& bus = busses.GetStorage()[n];
            // A bus that gives no information keeps its place, so later busses keep their index.
            if (m_component != nullptr && m_component->getBusInfo(kAudio, direction, n, info) == kResultOk)
            {
                // 64 is also the number of speakers an arrangement can hold.
                const std::int32_t channels = std::clamp(info.channelCount, 0, 64);
                bus.SetName(VST3TextToUTF8(info.name).c_str());
                bus.SetChannelsCount(channels);
            }
            // Channels are numbered through all busses of a side: busses of 2, 1 and 2 channels
            // start at 0, 2 and 3, and the side's total is 5.
            bus.SetChannelOffset(totals[direction]);
            totals[direction] += bus.GetChannelsCount();
        }
    }
    configuration.SetInputsCount(totals[0]);
    configuration.SetOutputsCount(totals[1]);
    return configuration;
}

namespace
{

// Two layouts are the same when each side has equal channel counts bus by bus; names do not count.
// One bus of 4 channels differs from two of 2, although the totals agree.
bool SameVst3Busses(const DSP::IIOConfiguration& a, const DSP::IIOConfiguration& b)
{
    const auto same = [](const Containers::IConstVector<DSP::IBusInfo>& x,
                         const Containers::IConstVector<DSP::IBusInfo>& y) {
        if (x.GetCount() != y.GetCount())
            return false;
        for (std::int32_t i = 0; i < x.GetCount(); ++i)
            if (x.GetAt(i)->GetChannelsCount() != y.GetAt(i)->GetChannelsCount())
                return false;
        return true;
    };
    return same(a.GetInputBusses(), b.GetInputBusses()) && same(a.GetOutputBusses(), b.GetOutputBusses());
}

} // namespace

// Turns one arrangement the plug-in has just accepted into a configuration for each number of
// leading busses in use. With usedIn 2 and usedOut 1 these are (1, 1) and (2, 1).
void CVST3AudioProcessor::AddProbedConfigurations(const std::vector<SpeakerArrangement>& inputs,
                                                  const std::vector<SpeakerArrangement>& outputs, std::int32_t usedIn,
                                                  std::int32_t usedOut,
                                                  std::vector<DSP::CIOConfiguration>& configurations)
{
    // A side that has busses starts at 1; a side without any runs once, with 0.
    for (std::int32_t i = usedIn > 0 ? 1 : 0; i <= usedIn; ++i)
        for (std::int32_t j = usedOut > 0 ? 1 : 0; j <= usedOut; ++j)
        {
            DSP::CIOConfiguration configuration = MakeConfiguration(i, j);
            // Different probes often lead to the same layout. The first one found stays, with its
            // bus state.
            const bool known = std::any_of(configurations.begin(), configurations.end(),
                                           [&](const DSP::CIOConfiguration& c) { return SameVst3Busses(c, configuration); });
            if (known)
                continue;
            configurations.push_back(configuration);
            // Holds an entry for every bus, inputs first and then outputs, so output n is found at
            // m_inputBusCount + n.
            SBusState state;
            for (std::int32_t n = 0; n < m_inputBusCount; ++n)
            {
                // Keeps the whole accepted arrangement, even for busses this configuration leaves
                // inactive, because the plug-in accepted it as a whole.
                state.arrangements.push_back(n < usedIn ? inputs[static_cast<std::size_t>(n)] : 0);
                state.active.push_back(n < i ? 1 : 0);
            }
            for (std::int32_t n = 0; n < m_outputBusCount; ++n)
            {
                state.arrangements.push_back(n < usedOut ? outputs[static_cast<std::size_t>(n)] : 0);
                state.active.push_back(n < j ? 1 : 0);
            }
            // Appended together with the configuration: index k in one list must belong to index k
            // in the other, since Prepare uses one index for both.
            m_busStates.push_back(std::move(state));
        }
}

// Records the plug-in's default layout, tries others through setBusArrangements and keeps those it
// accepts, then restores the default. The plug-in's arrangement changes throughout, so this
// belongs in construction, before anything is activated.
void CVST3AudioProcessor::BuildConfigurations()
{
    std::vector<DSP::CIOConfiguration> configurations;
    if (m_component != nullptr && m_vstProcessor != nullptr)
    {
        // The clamp bounds the loops and vectors below whatever count the plug-in reports.
        m_inputBusCount = std::clamp(m_component->getBusCount(kAudio, kInput), 0, VST3HostLimits::kMaxBusses);
        m_outputBusCount = std::clamp(m_component->getBusCount(kAudio, kOutput), 0, VST3HostLimits::kMaxBusses);
        m_eventInputBusCount = std::clamp(m_component->getBusCount(kEvent, kInput), 0, VST3HostLimits::kMaxBusses);
        m_eventOutputBusCount = std::clamp(m_component->getBusCount(kEvent, kOutput), 0, VST3HostLimits::kMaxBusses);

        // The default state first.
        SBusState defaults;
        // One past the last bus active by default: flags 1, 0, 1 give 3, although the middle bus
        // is inactive.
        std::int32_t used[2] = {0, 0};
        for (BusDirection direction : {kInput, kOutput})
        {
            const std::int32_t count = direction == kInput ? m_inputBusCount : m_outputBusCount;
            for (std::int32_t i = 0; i < count; ++i)
            {
                BusInfo info{};
                SpeakerArrangement arrangement = 0;
                bool active = false;
                if (m_component->getBusInfo(kAudio, direction, i, info) == kResultOk)
                {
                    // Falls back on the usual arrangement for the channel count when the plug-in
                    // does not tell its own.
                    if (m_vstProcessor->getBusArrangement(direction, i, arrangement) != kResultOk)
                        arrangement = GetDefaultSpeakerArrangement(info.channelCount);
                    active = (info.flags & BusInfo::kDefaultActive) != 0;
                }
                if (active)
                    used[direction] = i + 1;
                // Added even when getBusInfo failed, because the state must have one entry per
                // bus.
                defaults.arrangements.push_back(arrangement);
                defaults.active.push_back(active ? 1 : 0);
            }
        }
        // The default is index 0, which GetIOConfiguration and Prepare fall back on.
        configurations.push_back(MakeConfiguration(used[0], used[1]));
        m_busStates.push_back(defaults);

        // Probing: at most two busses a side vary, each over 1 to 8 channels.
        const std::int32_t varied =
            (m_inputBusCount > 0) + (m_inputBusCount > 1) + (m_outputBusCount > 0) + (m_outputBusCount > 1);
        // 8 to the power of the varied busses: one input and one output bus give 64 combinations,
        // two of each give 4096. kMaxProbes limits how many arrangements are really tried.
        std::int32_t combinations = 1;
        for (std::int32_t k = 0; k < varied; ++k)
            combinations *= 8;
        std::vector<SpeakerArrangement> inputs(static_cast<std::size_t>(m_inputBusCount));
        std::vector<SpeakerArrangement> outputs(static_cast<std::size_t>(m_outputBusCount));
        std::int32_t probes = 0;
        for (std::int32_t c = 0; c < combinations && probes < VST3HostLimits::kMaxProbes; ++c)
        {
            SpeakerArrangement candidates[4] = {};
            // Reads c as a number in base 8, one digit per varied bus. With two varied busses, c =
            // 10 gives digits 2 and 1, thus 3 channels for the first bus and 2 for the second.
            for (std::int32_t j = 0, rest = c; j < varied; ++j, rest /= 8)
                candidates[j] = GetDefaultSpeakerArrangement(rest % 8 + 1);
            // Each combination is also tried with just the first a inputs and b outputs in use;
            // the rest get the empty arrangement.
            for (std::int32_t a = m_inputBusCount > 0 ? 1 : 0; a <= m_inputBusCount; ++a)
                for (std::int32_t b = m_outputBusCount > 0 ? 1 : 0; b <= m_outputBusCount; ++b)
                {
                    // Leaves the inner loop alone; the loop over a meets this test again and the
                    // loop over c ends by its own condition.
                    if (probes >= VST3HostLimits::kMaxProbes)
                        break;
                    std::int32_t next = 0;
                    // Busses from the second on share the second candidate.
                    for (std::int32_t n = 0; n < m_inputBusCount; ++n)
                        inputs[static_cast<std::size_t>(n)] = n >= a ? 0 : candidates[n == 0 ? 0 : 1];
                    // Output candidates follow the input ones: they start at 0, 1 or 2, depending
                    // on whether there are no, one or more input busses.
                    next = (m_inputBusCount > 0) + (m_inputBusCount > 1);
                    for (std::int32_t n = 0; n < m_outputBusCount; ++n)
                        outputs[static_cast<std::size_t>(n)] = n >= b ? 0 : candidates[n == 0 ? next : next + 1];
                    ++probes;
                    // Must be followed at once by AddProbedConfigurations, which reads the channel
                    // counts the plug-in has under this arrangement.
                    if (m_vstProcessor->setBusArrangements(inputs.data(), m_inputBusCount, outputs.data(),
                                                           m_outputBusCount) == kResultOk)
                        AddProbedConfigurations(inputs, outputs, a, b, configurations);
                }
        }
        // Back to the default arrangements until Prepare chooses.
        std::vector<SpeakerArrangement> defaultIn(defaults.arrangements.begin(),
                                                  defaults.arrangements.begin() + m_inputBusCount);
        std::vector<SpeakerArrangement> defaultOut(defaults.arrangements.begin() + m_inputBusCount,
                                                   defaults.arrangements.end());
        m_vstProcessor->setBusArrangements(defaultIn.data(), m_inputBusCount, defaultOut.data(), m_outputBusCount);
    }
    // Addresses are taken once the vector is complete, since a later push_back could move its
    // elements.
    std::vector<const DSP::IIOConfiguration*> pointers;
    for (const DSP::CIOConfiguration& configuration : configurations)
        pointers.push_back(&configuration);
    // The current index is -1 when there is no plug-in and thus no configuration.
    m_processInfo = DSP::CProcessInfo(static_cast<std::int32_t>(pointers.size()), pointers.data(),
                                      pointers.empty() ? -1 : 0);
    m_processInfo.UpdateBusses();
}

// Before Prepare has chosen, the default configuration answers; with no configurations at all, the
// process info stands in for one.
const DSP::IIOConfiguration& CVST3AudioProcessor::GetIOConfiguration() const
{
    const auto& list = m_processInfo.GetIOConfigurations();
    if (m_currentConfiguration >= 0 && m_currentConfiguration < list.GetCount())
        return *list.GetAt(m_currentConfiguration);
    if (list.GetCount() > 0)
        return *list.GetAt(0);
    return m_processInfo;
}

std::int32_t CVST3AudioProcessor::GetTailSize() const
{
    if (m_vstProcessor == nullptr)
        return 0;
    const uint32 tail = m_vstProcessor->getTailSamples();
    // An infinite tail is reported as the largest unsigned value, which would turn negative in the
    // cast; it becomes 0x7FFFFFFF.
    return tail > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(tail);
}

std::int32_t CVST3AudioProcessor::GetLatency() const
{
    if (m_vstProcessor == nullptr)
        return 0;
    const uint32 latency = m_vstProcessor->getLatencySamples();
    // Limited while still unsigned, so a huge value cannot become negative. The limit also bounds
    // the delay memory that Prepare asks for.
    return static_cast<std::int32_t>(std::min<uint32>(latency, VST3HostLimits::kMaxLatency));
}

// ---------------------------------------------------------------------------
// Preparation

void CVST3AudioProcessor::ActivateBusses(BusDirection direction, const SBusState& state, std::int32_t limit,
                                         SBusBuffers& buffers)
{
    // Switches each bus on or off and lays out the pointers process() gets. A negative limit means
    // none. Otherwise busses are off once the total has reached it: with two stereo busses, a
    // limit of 2 leaves the second off, while a limit of 3 lets it in and the total becomes 4.
    const std::int32_t count = direction == kInput ? m_inputBusCount : m_outputBusCount;
    // Output entries follow the input entries in the state.
    const std::size_t base = direction == kInput ? 0 : static_cast<std::size_t>(m_inputBusCount);
    buffers.busses.assign(static_cast<std::size_t>(count), AudioBusBuffers{});
    buffers.emptyBusses.assign(static_cast<std::size_t>(count), AudioBusBuffers{});
    // An inactive bus keeps its entry with 0 channels, so bus indices still match the plug-in's.
    std::vector<std::int32_t> channels(static_cast<std::size_t>(count), 0);
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        bool active = state.active[base + static_cast<std::size_t>(i)] != 0;
        if (limit >= 0 && total >= limit)
            active = false;
        m_component->activateBus(kAudio, direction, i, active ? 1 : 0);
        if (active)
        {
            channels[static_cast<std::size_t>(i)] = CountVst3Speakers(state.arrangements[base + static_cast<std::size_t>(i)]);
            total += channels[static_cast<std::size_t>(i)];
        }
    }
    buffers.channelsCount = total;
    auto& pointers = direction == kInput ? m_inputPointers : m_outputPointers;
    // Must have its final size before the loop below, which stores addresses into it; resizing it
    // later would leave the busses pointing at freed memory.
    pointers.assign(static_cast<std::size_t>(total), nullptr);
    // One row of null channel pointers that all the empty busses share. The extra element keeps
    // the row's address valid even with 0 channels.
    buffers.channels.assign(1, std::vector<float*>(static_cast<std::size_t>(total) + 1, nullptr));
    std::int32_t offset = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        AudioBusBuffers& bus = buffers.busses[static_cast<std::size_t>(i)];
        bus.numChannels = channels[static_cast<std::size_t>(i)];
        // Each bus sees its own stretch of the side's pointers: busses of 2 and 6 channels start
        // at 0 and 2. RunChunks fills the pointers before each process call.
        bus.channelBuffers32 = pointers.data() + offset;
        AudioBusBuffers& empty = buffers.emptyBusses[static_cast<std::size_t>(i)];
        empty.numChannels = bus.numChannels;
        empty.channelBuffers32 = buffers.channels[0].data();
        offset += bus.numChannels;
    }
}

// Stops and deactivates the plug-in, chooses a configuration, rebuilds buffers and MIDI tables,
// and starts it again, all under the run lock. Blocks that arrive meanwhile are silent.
void CVST3AudioProcessor::Prepare(double sampleRate, const DSP::ProcessingSetup& setup)
{
    // Counts as activity, so the idle timer does not take a long preparation for stopped audio; it
    // is set again at the end for the same reason.
    m_ticked.store(true);
    if (!LockVst3RunLockWithin(m_runLock, VST3HostLimits::kPrepareWaitMilliseconds))
    {
        // The earlier setup stays as it was; the caller learns of the failure from this text.
        m_lastError = "the plug-in does not respond";
        return;
    }
    m_lastError.clear();
    m_runLock.m_flag = true;
    if (m_component != nullptr && m_vstProcessor != nullptr)
    {
        // VST3 wants setup and arrangements changed while the component is inactive, and
        // processing switched off before it is deactivated.
        Stop();
        m_component->setActive(0);
        m_sampleRate = sampleRate;
        m_maxBlockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
        // RunChunks makes the same choice for its chunk length. The two must agree, because the
        // internal streams hold this many samples.
        const std::int32_t blockLength = m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize;
        ProcessSetup vstSetup{kRealtime, kSample32, blockLength, sampleRate};
        m_vstProcessor->setupProcessing(vstSetup);

        const std::int32_t configurations = m_processInfo.GetIOConfigurations().GetCount();
        // A valid index in the setup decides. Otherwise the first configuration with the wanted
        // channel counts is taken, where a negative count accepts anything.
        std::int32_t chosen = -1;
        if (setup.ioConfigIndex >= 0 && setup.ioConfigIndex < configurations)
            chosen = setup.ioConfigIndex;
        else
            for (std::int32_t i = 0; i < configurations && chosen < 0; ++i)
            {
                const DSP::IIOConfiguration* c = m_processInfo.GetIOConfigurations().GetAt(i);
                if ((setup.inputsCount < 0 || c->GetInputs().GetCount() == setup.inputsCount) &&
                    (setup.outputsCount < 0 || c->GetOutputs().GetCount() == setup.outputsCount))
                    chosen = i;
            }
        // Nothing matched: the default configuration is used, or -1 when there is none.
        m_currentConfiguration = chosen >= 0 ? chosen : (configurations > 0 ? 0 : -1);
        if (m_currentConfiguration >= 0)
        {
            // Relies on the states having been appended in step with the configurations.
            const SBusState& state = m_busStates[static_cast<std::size_t>(m_currentConfiguration)];
            std::vector<SpeakerArrangement> inputs(state.arrangements.begin(),
                                                   state.arrangements.begin() + m_inputBusCount);
            std::vector<SpeakerArrangement> outputs(state.arrangements.begin() + m_inputBusCount,
                                                    state.arrangements.end());
            m_vstProcessor->setBusArrangements(inputs.data(), m_inputBusCount, outputs.data(), m_outputBusCount);
            // The host's channel counts act as limits, so busses beyond what it asked for are
            // switched off.
            ActivateBusses(kInput, state, setup.inputsCount, m_inputs);
            ActivateBusses(kOutput, state, setup.outputsCount, m_outputs);
        }
        const std::int32_t channels = std::max(m_inputs.channelsCount, m_outputs.channelsCount);
        // The first half serves inputs and the second outputs, each as large as the wider side.
        // With 2 inputs and 6 outputs there are 12 buffers, and outputs begin at 6.
        m_internalStreams.assign(static_cast<std::size_t>(2 * channels),
                                 std::vector<float>(static_cast<std::size_t>(blockLength), 0.0F));
        m_midiTables = BuildMidiTables();
        m_component->setActive(1);
        Start();
        // Read once the plug-in is active with its final setup. It is also the longest delay the
        // dry path can give until the next Prepare, so later latencies are cut to it.
        m_dryCapacity = GetLatency();
        m_dryPath.Setup(m_dryCapacity, channels);
        m_dryPath.SetDelay(m_dryCapacity);
        // Set last, when everything Process uses is in place.
        m_prepared.store(true);
    }
    m_runLock.Unlock();
    m_ticked.store(true);
}

// m_processing keeps setProcessing calls paired: a second Start without a Stop does nothing.
void CVST3AudioProcessor::Start()
{
    if (!m_processing && m_vstProcessor != nullptr)
    {
        m_processing = true;
        m_vstProcessor->setProcessing(1);
    }
}

// The counterpart of Start; harmless when processing was not on.
void CVST3AudioProcessor::Stop()
{
    if (m_processing && m_vstProcessor != nullptr)
    {
        m_processing = false;
        m_vstProcessor->setProcessing(0);
    }
}

bool CVST3AudioProcessor::IsRunning()
{
    // The flag is guarded by the lock, so a block in progress delays the answer. Prepare and
    // Process set it, and OnIdleTimer clears it after enough quiet ticks.
    m_runLock.Lock();
    const bool running = m_runLock.m_flag;
    m_runLock.Unlock();
    return running;
}

// ---------------------------------------------------------------------------
// MIDI tables

std::unique_ptr<CVST3AudioProcessor::SMidiTables> CVST3AudioProcessor::BuildMidiTables() const
{
    // Asks the controller everything in advance, so that Process needs no more than table lookups.
    // Without a controller the tables stay empty.
    auto tables = std::make_unique<SMidiTables>();
    if (m_controller == nullptr)
        return tables;
    tables->eventBusses = m_eventInputBusCount;
    if (m_midiMapping != nullptr)
    {
        // 64-bit entries let -1 mean "not assigned" beside every 32-bit parameter ID.
        tables->controllers.assign(
            static_cast<std::size_t>(m_eventInputBusCount) * kMidiChannels * kMidiControllers, -1);
        for (std::int32_t bus = 0; bus < m_eventInputBusCount; ++bus)
            for (std::int32_t channel = 0; channel < kMidiChannels; ++channel)
                for (std::int32_t controller = 0; controller < kMidiControllers; ++controller)
                {
                    ParamID id = 0;
                    if (m_midiMapping->getMidiControllerAssignment(bus, static_cast<int16>(channel),
                                                                   static_cast<CtrlNumber>(controller), id) == kResultOk)
                        tables->controllers[(static_cast<std::size_t>(bus) * kMidiChannels +
                                             static_cast<std::size_t>(channel)) *
                                                kMidiControllers +
                                            static_cast<std::size_t>(controller)] = id;
                }
    }
    IUnitInfo* units = QueryVST3Interface<IUnitInfo>(m_controller);
    if (units != nullptr && m_eventInputBusCount > 0)
    {
        for (std::int32_t channel = 0; channel < kMidiChannels; ++channel)
        {
            UnitID unit = 0;
            // A channel without a unit keeps an empty list, and its program changes are dropped.
            if (units->getUnitByBus(kEvent, kInput, 0, channel, unit) != kResultOk)
                continue;
            // Collects every program-change parameter of the channel's unit; there may be several,
            // and each gets the program.
            for (std::int32_t i = 0; i < m_parameters.GetAllCount(); ++i)
            {
                const ParameterInfo& info = m_parameters.Find(i)->GetParameterInfo();
                if (m_parameters.GetID(i) >= 0 && info.unitId == unit &&
                    (info.flags & ParameterInfo::kIsProgramChange) != 0)
                    tables->programs[channel].push_back({info.id, info.stepCount});
            }
        }
    }
    ReleaseVST3(units);
    return tables;
}

void CVST3AudioProcessor::RefreshMidiMapping()
{
    // Built before the lock is taken, because asking for every bus, channel and controller under
    // it would silence blocks.
    std::unique_ptr<SMidiTables> tables = BuildMidiTables();
    // On a timeout the old mapping stays in use.
    if (!LockVst3RunLockWithin(m_runLock, VST3HostLimits::kPrepareWaitMilliseconds))
        return;
    // The swap is short, and the old tables are freed when this method returns, after the lock is
    // released.
    m_midiTables.swap(tables);
    m_runLock.Unlock();
}

// ---------------------------------------------------------------------------
// Blocks

bool CVST3AudioProcessor::CollectParameterChanges()
{
    // Compares each parameter with the value last sent and queues the differences at the start of
    // the block. The caller must hold the run lock, as the queue and the sent values are shared
    // with the idle timer.
    m_inputChanges.clearQueue();
    bool added = false;
    const std::int32_t count = std::min<std::int32_t>(m_parameters.GetAllCount(),
                                                      static_cast<std::int32_t>(m_lastSentValues.size()));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const double value = m_parameters.GetNormalized(i);
        const std::int64_t id = m_parameters.GetID(i);
        // A negative ID means the plug-in has no parameter to send this to.
        if (id < 0 || value == m_lastSentValues[static_cast<std::size_t>(i)])
            continue;
        m_lastSentValues[static_cast<std::size_t>(i)] = value;
        int32 index = 0;
        if (IParamValueQueue* queue = m_inputChanges.addParameterData(static_cast<ParamID>(id), index))
        {
            int32 point = 0;
            // addPoint stands before "|| added" so that it still runs once added is true; the
            // other way round, all changes after the first would be skipped.
            added = queue->addPoint(0, value, point) == kResultOk || added;
        }
    }
    return added;
}

// Without data or transport, just the sample rate and system time are given, and no state flag
// claims a tempo or position.
void CVST3AudioProcessor::FillProcessContext(const DSP::FilterProcessData* data)
{
    m_context = ProcessContext{};
    m_context.sampleRate = m_sampleRate;
    const DSP::ITransportInfo* transport = data != nullptr ? data->transport : nullptr;
    if (transport != nullptr)
    {
        m_context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                          ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
        // This field has no validity flag in VST3, so it must be filled whenever a position is
        // known.
        m_context.projectTimeSamples = transport->GetPositionInSamples();
        m_context.tempo = transport->GetTempo();
        m_context.timeSigNumerator = transport->GetTimeSignatureNumerator();
        m_context.timeSigDenominator = transport->GetTimeSignatureDenominator();
        m_context.projectTimeMusic = transport->GetPositionInQuarterNotes();
        m_context.barPositionMusic = transport->GetLastBarStartInQuarterNotes();
        if (transport->IsPlaying())
            m_context.state |= ProcessContext::kPlaying;
        if (transport->IsRecording())
            m_context.state |= ProcessContext::kRecording;
        if (transport->IsLooping())
        {
            // The cycle flags are set along with both bounds; without a loop the plug-in is told
            // of neither.
            m_context.state |= ProcessContext::kCycleActive | ProcessContext::kCycleValid;
            m_context.cycleStartMusic = transport->GetLoopStartInQuarterNotes();
            m_context.cycleEndMusic = transport->GetLoopEndInQuarterNotes();
        }
    }
    m_context.systemTime = Vst3MonotonicNanoseconds();
    m_context.state |= ProcessContext::kSystemTimeValid;
}

// Moves the context on between the chunks of one block, since the host's transport is read once,
// at the block's start.
void CVST3AudioProcessor::AdvanceProcessContext(std::int32_t samples)
{
    // Positions stand still while the transport is stopped; the system time below moves on
    // regardless.
    if ((m_context.state & (ProcessContext::kPlaying | ProcessContext::kRecording)) != 0)
    {
        m_context.projectTimeSamples += samples;
        if (m_sampleRate > 1.0)
        {
            // In 4/4 at 120 BPM, 24000 samples at 48000 Hz are 0.5 s, which makes 1 quarter note.
            double quarters = samples / m_sampleRate * m_context.tempo / 60.0;
            if (m_context.timeSigDenominator != 0)
                quarters *= 4.0 / m_context.timeSigDenominator;
            m_context.projectTimeMusic += quarters;
        }
        // The bar's length in quarter notes: 4 for 4/4, 3 for 6/8.
        const double bar = m_context.timeSigDenominator != 0
                               ? m_context.timeSigNumerator * 4.0 / m_context.timeSigDenominator
                               : static_cast<double>(m_context.timeSigNumerator);
        // A bar length of 0 would loop forever. A loop is used because one chunk may pass several
        // bars: from bar start 8 with bars of 4, position 17 moves the start to 16.
        if (bar > 0.0)
            while (m_context.barPositionMusic + bar <= m_context.projectTimeMusic)
                m_context.barPositionMusic += bar;
    }
    if (m_sampleRate > 1.0)
        m_context.systemTime += static_cast<std::int64_t>(samples / m_sampleRate * 1e9);
}

// Hands queued parameter changes to the plug-in through a process call of 0 samples. The caller
// holds the run lock, has checked the processor and has just run CollectParameterChanges.
void CVST3AudioProcessor::FlushChangesWithoutAudio()
{
    FillProcessContext(nullptr);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    // The empty busses have the real channel counts but null sample pointers, which is enough as
    // no sample is read or written.
    data.numInputs = static_cast<int32>(m_inputs.emptyBusses.size());
    data.numOutputs = static_cast<int32>(m_outputs.emptyBusses.size());
    data.inputs = m_inputs.emptyBusses.empty() ? nullptr : m_inputs.emptyBusses.data();
    data.outputs = m_outputs.emptyBusses.empty() ? nullptr : m_outputs.emptyBusses.data();
    data.inputParameterChanges = &m_inputChanges;
    data.outputParameterChanges = &m_outputChanges;
    data.inputEvents = &m_inputEvents;
    data.outputEvents = &m_outputEvents;
    data.processContext = &m_context;
    // Events left in the list must not be played by this call.
    m_inputEvents.clear();
    m_vstProcessor->process(data);
    // Nobody receives what the plug-in sends here, so it is dropped before the next block could
    // pass it on.
    m_outputEvents.clear();
    m_outputChanges.clearQueue();
}

void CVST3AudioProcessor::SilenceOutputs(const DSP::FilterProcessData& data)
{
    if (data.outputs == nullptr)
        return;
    for (std::int32_t n = 0; n < data.outputs->GetCount(); ++n)
    {
        DSP::IAudioStream* stream = data.outputs->GetAt(n);
        float* samples = stream != nullptr ? stream->GetWriteSamples() : nullptr;
        if (samples == nullptr)
            continue;
        // The stream may be shorter than the block.
        const std::int32_t length = std::min(stream->GetLength(), data.samplesCount);
        // Steps by the stream's increment, as interleaved channels lie apart; the index is widened
        // so the product cannot overflow 32 bits.
        for (std::int32_t s = 0; s < length; ++s)
            samples[static_cast<std::int64_t>(s) * stream->GetIncrement()] = 0.0F;
    }
}

void CVST3AudioProcessor::ProcessDry(const DSP::FilterProcessData& data)
{
    // The latency may change while running, so it is read for each block, but the delay line is no
    // longer than Prepare made it.
    m_dryPath.SetDelay(std::min(GetLatency(), m_dryCapacity));
    m_dryPath.Process(data);
    // MIDI is passed straight through, without the delay the audio gets.
    if (data.midiInput != nullptr && data.midiOutput != nullptr)
        data.midiOutput->ReceiveEvents(*data.midiInput);
}

// Handles one host block without ever waiting for the lock. Either the plug-in runs through
// RunChunks, or, when the host must do the bypass itself, the delayed input is passed on.
void CVST3AudioProcessor::Process(const DSP::FilterProcessData& data)
{
    // Set even when the block ends up silent: the idle timer needs to know that audio is still
    // being called for.
    m_ticked.store(true);
    // Prepare or the idle flush holds the lock: this block stays silent rather
    // than wait.
    if (!m_runLock.TryLock())
    {
        SilenceOutputs(data);
        return;
    }
    // Marks the plug-in as running, which keeps OnIdleTimer from flushing parameters itself.
    m_runLock.m_flag = true;
    if (m_vstProcessor == nullptr || !m_prepared.load())
    {
        SilenceOutputs(data);
        m_runLock.Unlock();
        return;
    }
    // Taken before the bypass decision, so changes reach the plug-in in both cases.
    const bool changes = CollectParameterChanges();
    // A plug-in with its own bypass parameter is processed as usual and does the bypassing.
    const bool ownBypass = m_bypassParamIndex >= 0;
    if (!ownBypass && m_bypassed.load(std::memory_order_acquire))
    {
        ProcessDry(data);
        // The plug-in gets no audio while bypassed, so its parameters are kept current by a
        // separate call.
        if (changes)
            FlushChangesWithoutAudio();
        m_runLock.Unlock();
        return;
    }
    if (!ownBypass)
    {
        // The dry path is fed while the plug-in is heard as well, so that a switch to bypass finds
        // recent input in the delay line.
        m_dryPath.SetDelay(std::min(GetLatency(), m_dryCapacity));
        m_dryPath.PushInput(data);
    }
    RunChunks(data);
    m_runLock.Unlock();
}

void CVST3AudioProcessor::QueueMidiInput(const DSP::FilterProcessData& data, std::int32_t from, std::int32_t to)
{
    // Sorts the events of one chunk: notes and polyphonic pressure become VST3 events, while
    // controllers and program changes become parameter points. Those are added to m_inputChanges,
    // which is not cleared here because it may hold the block's parameter changes.
    m_inputEvents.clear();
    if (data.midiInput == nullptr)
        return;
    // Bounds the work per chunk; events past the limit are not looked at.
    const std::int32_t count = std::min(data.midiInput->GetCount(), kMaxEvents);
    for (std::int32_t k = 0; k < count; ++k)
    {
        const MIDI::IConstMIDIEvent* event = data.midiInput->GetAt(k);
        if (event == nullptr || event->GetSize() < 1 || event->GetData() == nullptr)
            continue;
        const auto time = static_cast<std::int32_t>(event->GetTimeStamp());
        // The end is exclusive, so each event falls into one chunk: with chunks of 512, an event
        // at 512 goes to the second one at offset 0.
        if (time < from || time >= to)
            continue;
        const std::uint8_t* bytes = event->GetData();
        const std::uint8_t kind = bytes[0] & 0xF0;
        const std::int32_t channel = bytes[0] & 0x0F;
        const std::uint8_t data1 = event->GetSize() > 1 ? bytes[1] : 0;
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
        {
            Event vst3Event{};
            if (ToVST3Event(*event, vst3Event))
            {
                vst3Event.busIndex = 0;
                vst3Event.sampleOffset = time - from;
                m_inputEvents.addEvent(vst3Event);
            }
            continue;
        }
        double value = 0.0;
        const std::int32_t controller = GetMIDIControllerValue(bytes, event->GetSize(), value);
        int32 index = 0;
        int32 point = 0;
        if (controller >= 0 && m_midiTables != nullptr)
        {
            // Controllers go to each event bus that assigns them, whereas notes go to bus 0.
            for (std::int32_t bus = 0; bus < m_midiTables->eventBusses; ++bus)
            {
                const std::int64_t id = m_midiTables->Find(bus, channel, controller);
                if (id < 0)
                    continue;
                if (IParamValueQueue* queue = m_inputChanges.addParameterData(static_cast<ParamID>(id), index))
                    queue->addPoint(time - from, value, point);
            }
        }
        else if (kind == 0xC0 && m_midiTables != nullptr)
        {
            // Normalizes the program number: 64 with a stepCount of 127 becomes about 0.504. A
            // number above stepCount has no valid value and is skipped.
            for (const auto& program : m_midiTables->programs[channel])
                if (program.stepCount > 0 && program.stepCount >= data1)
                    if (IParamValueQueue* queue = m_inputChanges.addParameterData(program.id, index))
                        queue->addPoint(time - from, static_cast<double>(data1) / program.stepCount, point);
        }
    }
}

void CVST3AudioProcessor::RunChunks(const DSP::FilterProcessData& data)
{
    // With a length of 512, a block of 1200 samples runs as 512, 512 and 176.
    const std::int32_t chunkLength = m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize;
    const std::int32_t hostInputs = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    const std::int32_t hostOutputs = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    const std::int32_t pluginInputs = m_inputs.channelsCount;
    const std::int32_t pluginOutputs = m_outputs.channelsCount;
    const std::int32_t total = data.samplesCount;
    FillProcessContext(&data);

    ProcessData& process = m_processData;
    // Starts from defaults, so nothing stays from the previous block.
    process = ProcessData{};
    process.processMode = kRealtime;
    process.symbolicSampleSize = kSample32;
    process.numInputs = static_cast<int32>(m_inputs.busses.size());
    process.numOutputs = static_cast<int32>(m_outputs.busses.size());
    process.inputs = m_inputs.busses.empty() ? nullptr : m_inputs.busses.data();
    process.outputs = m_outputs.busses.empty() ? nullptr : m_outputs.busses.data();
    process.outputParameterChanges = &m_outputChanges;
    process.inputEvents = &m_inputEvents;
    process.outputEvents = &m_outputEvents;
    process.processContext = &m_context;

    // Tells whether the plug-in may work right in the host's buffer: its samples must lie side by
    // side and cover the whole block. Other streams go through the internal ones.
    const auto direct = [&](const DSP::IAudioStream* stream) {
        return stream != nullptr && stream->GetSamples() != nullptr && stream->GetIncrement() == 1 &&
               stream->GetLength() >= total;
    };
    for (std::int32_t from = 0; from < total; from += chunkLength)
    {
        const std::int32_t length = std::min(chunkLength, total - from);
        // Parameter changes go with the first chunk; MIDI controllers with their own.
        if (from > 0)
            m_inputChanges.clearQueue();
        // Comes after the clearing above and before the count below, as it may add parameter
        // points of its own.
        QueueMidiInput(data, from, from + length);
        process.inputParameterChanges = m_inputChanges.getParameterCount() > 0 ? &m_inputChanges : nullptr;
        process.numSamples = length;
        // A single host input feeds every plug-in input; otherwise inputs the host lacks get
        // silence.
        for (std::int32_t n = 0; n < pluginInputs; ++n)
        {
            const DSP::IAudioStream* stream =
                n < hostInputs ? data.inputs->GetAt(n) : (hostInputs == 1 ? data.inputs->GetAt(0) : nullptr);
            if (direct(stream))
            {
                // VST3 has one non-const pointer type for both directions, hence the cast.
                m_inputPointers[static_cast<std::size_t>(n)] = const_cast<float*>(stream->GetSamples()) + from;
                continue;
            }
            float* copy = m_internalStreams[static_cast<std::size_t>(n)].data();
            const float* samples = stream != nullptr ? stream->GetSamples() : nullptr;
            for (std::int32_t s = 0; s < length; ++s)
            {
                const std::int32_t at = from + s;
                // Past the end of a short stream, or without samples, the copy is filled with
                // zeros.
                copy[s] = samples != nullptr && at < stream->GetLength()
                              ? samples[static_cast<std::int64_t>(at) * stream->GetIncrement()]
                              : 0.0F;
            }
            m_inputPointers[static_cast<std::size_t>(n)] = copy;
        }
        // The second half of the internal streams belongs to outputs, as Prepare laid it out.
        const std::size_t outputBase = m_internalStreams.size() / 2;
        for (std::int32_t n = 0; n < pluginOutputs; ++n)
        {
            DSP::IAudioStream* stream = n < hostOutputs ? data.outputs->GetAt(n) : nullptr;
            // Outputs the host does not have get an internal buffer too, so the plug-in has
            // somewhere to write.
            m_outputPointers[static_cast<std::size_t>(n)] =
                direct(stream) ? stream->GetWriteSamples() + from
                               : m_internalStreams[outputBase + static_cast<std::size_t>(n)].data();
        }
        // The plug-in sets these flags; old ones must not carry over from the previous chunk.
        for (AudioBusBuffers& bus : m_outputs.busses)
            bus.silenceFlags = 0;
        m_vstProcessor->process(process);
        m_inputEvents.clear();
        if (data.midiOutput != nullptr)
        {
            for (int32 k = 0; k < m_outputEvents.getEventCount(); ++k)
            {
                Event vst3Event{};
                MIDI::CMIDIEvent event;
                if (m_outputEvents.getEvent(k, vst3Event) == kResultOk && FromVST3Event(vst3Event, event))
                {
                    // The plug-in counts from the chunk's start and the host from the block's:
                    // offset 10 in the chunk that begins at 512 becomes 522.
                    event.SetTimeStamp(event.GetTimeStamp() + from);
                    data.midiOutput->ReceiveEvent(event);
                }
            }
        }
        // Emptied after each chunk, or the next one would deliver the same events again.
        m_outputEvents.clear();
        m_outputChanges.clearQueue();
        // Outputs that did not take the plug-in's buffer get what it wrote.
        for (std::int32_t n = 0; n < std::min(pluginOutputs, hostOutputs); ++n)
        {
            DSP::IAudioStream* stream = data.outputs->GetAt(n);
            // Direct streams already hold the result, since the plug-in wrote into them.
            if (stream == nullptr || direct(stream) || stream->GetWriteSamples() == nullptr)
                continue;
            const float* written = m_internalStreams[outputBase + static_cast<std::size_t>(n)].data();
            for (std::int32_t s = 0; s < length && from + s < stream->GetLength(); ++s)
                stream->GetWriteSamples()[static_cast<std::int64_t>(from + s) * stream->GetIncrement()] = written[s];
        }
        // Comes last, so the next chunk sees its own start position.
        AdvanceProcessContext(length);
    }
    m_inputChanges.clearQueue();
    // Host outputs beyond the plug-in's: a mono plug-in feeds them all.
    for (std::int32_t n = pluginOutputs; n < hostOutputs; ++n)
    {
        DSP::IAudioStream* stream = data.outputs->GetAt(n);
        float* samples = stream != nullptr ? stream->GetWriteSamples() : nullptr;
        if (samples == nullptr)
            continue;
        // Runs after the chunk loop because it copies the finished first output. With no or
        // several plug-in outputs, the extra host outputs are silent.
        const DSP::IAudioStream* first = pluginOutputs == 1 ? data.outputs->GetAt(0) : nullptr;
        const std::int32_t length = std::min(stream->GetLength(), total);
        for (std::int32_t s = 0; s < length; ++s)
            samples[static_cast<std::int64_t>(s) * stream->GetIncrement()] =
                first != nullptr && first->GetSamples() != nullptr && s < first->GetLength()
                    ? first->GetSamples()[static_cast<std::int64_t>(s) * first->GetIncrement()]
                    : 0.0F;
    }
}

// ---------------------------------------------------------------------------
// Bypass, parameters, idle

void CVST3AudioProcessor::ReadBypass()
{
    // While SetBypass writes the parameter, its change must not be read back and announced a
    // second time.
    if (m_settingBypass.load() || m_bypassParamIndex < 0 || m_controller == nullptr)
        return;
    const std::int64_t id = m_parameters.GetID(m_bypassParamIndex);
    const bool on = m_controller->getParamNormalized(static_cast<ParamID>(id)) > 0.5;
    // The exchange returns the old state, so listeners hear of real changes and not of every read.
    if (m_bypassed.exchange(on) != on)
        m_bypassChanged.Notify();
}

void CVST3AudioProcessor::SetBypass(bool bypassed)
{
    // Keeps ReadBypass out until both the state and the parameter have the new value.
    m_settingBypass.store(true);
    const bool before = m_bypassed.exchange(bypassed);
    if (m_bypassParamIndex >= 0 && m_controller != nullptr)
    {
        CVST3HostParamAdapter* parameter = m_parameters.Find(m_bypassParamIndex);
        // Written as the parameter's own limits, so it works whatever range the plug-in gives it.
        parameter->SetValue(bypassed ? parameter->GetInfo().GetMax() : parameter->GetInfo().GetMin());
    }
    m_settingBypass.store(false);
    // Notifies after the guard is lifted, and once at most for each call.
    if (before != bypassed)
        m_bypassChanged.Notify();
}

void CVST3AudioProcessor::SetParameter(std::int32_t index, double value)
{
    // The index is limited by GetCount, not by the GetAllCount used elsewhere here; an index
    // outside that range is ignored.
    if (CVST3HostParamAdapter* parameter = index >= 0 && index < m_parameters.GetCount() ? m_parameters.Find(index)
                                                                                           : nullptr)
        parameter->SetPlainValue(value);
}

// Notices when blocks have stopped coming and from then on delivers parameter changes itself, so
// that edits still reach the plug-in.
void CVST3AudioProcessor::OnIdleTimer()
{
    // Does not wait for the lock: a holder is using the plug-in right now, and the next tick tries
    // again.
    if (!m_prepared.load() || !m_runLock.TryLock())
        return;
    // Any block since the last tick restarts the count, so the plug-in counts as stopped after
    // kIdleTicksToStop ticks in a row without one.
    if (m_ticked.exchange(false))
        m_idleTicks = 0;
    else if (m_runLock.m_flag && ++m_idleTicks >= kIdleTicksToStop)
    {
        m_runLock.m_flag = false;
        m_idleTicks = 0;
    }
    // CollectParameterChanges must be tested last: it marks changes as sent, and they would be
    // lost if a later condition prevented the flush.
    if (!m_runLock.m_flag && m_vstProcessor != nullptr && CollectParameterChanges())
        FlushChangesWithoutAudio();
    m_runLock.Unlock();
}

} // namespace Orvex::Audio::VST3Host
