// A VST3 plug-in for the hosting tests, over our own Vst3.h and the layer's
// helpers: an audio class and its controller class. One stereo audio bus each
// way (1 to 8 channels accepted), one event input; 15 parameters (0 to 9
// automatable) with "Gain" at index 0, the root program-change parameter at
// index 1 over 5 programs and "Bypass" at index 2; 64 samples of latency;
// component and controller states; CC 7 mapped to the gain; a 640 x 480 view
// for X11 embedding. out = in x 2 x gain, 64 samples late; bypassed, out = in,
// 64 samples late. Calls are logged (TestPluginLog.h).
//
// Variants for the hosting tests, by compile definition:
// HALVANE_TEST_VST3_ENTRY_FAILS (ModuleEntry answers false),
// HALVANE_TEST_VST3_NO_FACTORY (GetPluginFactory gives null),
// HALVANE_TEST_VST3_HUGE_BUSSES (1,000 audio busses a side),
// HALVANE_TEST_VST3_NO_CONTROLLER (the audio class alone, no controller),
// HALVANE_TEST_VST3_NO_BYPASS (index 2 is a plain switch, not the bypass),
// HALVANE_TEST_VST3_CRASH_IN_CREATE (createInstance crashes),
// HALVANE_TEST_VST3_ENDLESS_INITIALIZE (the component's initialize never returns),
// HALVANE_TEST_VST3_SIDE_INPUT (a second input bus "Side" of 6 channels, not
// active by default, whose arrangement the plug-in does not report),
// HALVANE_TEST_VST3_INSTRUMENT (no audio input, sub-category "Instrument|Synth"),
// HALVANE_TEST_VST3_PLAIN_FACTORY (the factory answers no IPluginFactory2),
// HALVANE_TEST_VST3_NO_VENDOR (no vendor in the factory or the classes),
// HALVANE_TEST_VST3_ONE_PROGRAM (the program list holds one program),
// HALVANE_TEST_VST3_PROGRAM_FIRST (the program-change parameter at index 0,
// the gain at 1),
// HALVANE_TEST_VST3_TWO_AUDIO_CLASSES (a second audio class after the
// controller class),
// HALVANE_TEST_VST3_HUGE_PARAMETERS (the controller reports 65,537 parameters),
// HALVANE_TEST_VST3_HUGE_CLASSES (the factory lists 1,025 classes),
// HALVANE_TEST_VST3_SINGLE_COMPONENT (the audio class is its own controller),
// HALVANE_TEST_VST3_MANY_BUSSES (64 audio busses a side, the first active;
// any arrangement of at most two inputs and one output accepted, calls
// counted),
// HALVANE_TEST_VST3_BIQUAD_LOAD (a fixed load for the hosting benchmark: 32
// biquad sections per output channel after the gain).

#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3FObject.h"

#include "TestPluginLogExports.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <thread>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using HalvaneTestPlugins::LogCall;

// The class IDs share their first three words and differ in the last. The factory lists them in
// getClassInfo2 and compares against them in createInstance, so a new class needs an entry in
// both.
constexpr FUID kProcessorCID{0x48616C76, 0x54657374, 0x56535433, 0x50726F63};
constexpr FUID kControllerCID{0x48616C76, 0x54657374, 0x56535433, 0x4374726C};
constexpr FUID kSecondProcessorCID{0x48616C76, 0x54657374, 0x56535433, 0x50726F32};

constexpr int32 kParamCount = 15;
// Indices 0 to 9 are reported as automatable and 10 to 14 as read-only.
constexpr int32 kAutomatableCount = 10;
constexpr ParamID kFirstParamID = 100; // IDs differ from indices on purpose
constexpr ParamID kGainID = kFirstParamID + 0;
constexpr ParamID kProgramID = kFirstParamID + 1;
constexpr ParamID kBypassID = kFirstParamID + 2;
constexpr ParamID kCutoffID = kFirstParamID + 3;
#ifdef HALVANE_TEST_VST3_ONE_PROGRAM
constexpr int32 kProgramCount = 1;
#else
// Five programs lie at the normalised values 0, 0.25, 0.5, 0.75 and 1, because the parameter has
// one step fewer than it has programs.
constexpr int32 kProgramCount = 5;
#endif
#ifdef HALVANE_TEST_VST3_NO_VENDOR
constexpr const char* kVendor = "";
#else
constexpr const char* kVendor = "Halvane Tests";
#endif
constexpr ProgramListID kProgramListID = 1;
constexpr int32 kLatency = 64;
// This bounds both the arrangements accepted and the rows of the delay line, and process caps its
// channel loop with it.
constexpr int32 kMaxChannels = 8;
#if defined(HALVANE_TEST_VST3_SIDE_INPUT)
constexpr int32 kInputBusses = 2;
#elif defined(HALVANE_TEST_VST3_INSTRUMENT)
constexpr int32 kInputBusses = 0;
#else
constexpr int32 kInputBusses = 1;
#endif
// The two states start with different words, so a component state handed to the controller's
// setState, or the reverse, is refused at the first read.
constexpr int32 kStateMagic = 0x48545633; // "HTV3"
constexpr int32 kControllerStateMagic = 0x48544333; // "HTC3"

// While set, every block with samples waits in process (after logging it):
// a plug-in stuck in process, for the host's tests.
std::atomic<bool> g_holdProcess{false};

// setBusArrangements calls, for the probing limit's test.
std::atomic<int> g_arrangementCalls{0};

int32 IndexOfID(ParamID id)
{
    // IDs 100 to 114 map to 0 to 14, for example 103 to 3; others give -1, which callers must test
    // before using the result as an array index.
    return id >= kFirstParamID && id < kFirstParamID + kParamCount ? static_cast<int32>(id - kFirstParamID) : -1;
}

double DefaultValue(int32 index)
{
    // Processor and controller both start from these values, so they agree before any state is
    // exchanged. A gain of 0.5 means a factor of 1.
    return index == 0 ? 0.5 : 0.0;
}

// The gain that program p selects.
double ProgramGain(int32 program)
{
    // Programs 0 to 4 give gains of 0, 0.25, 0.5, 0.75 and 1, hence factors of 0 to 2: the first
    // program is silent and the third is unity.
    return 0.25 * program;
}

void CopyToString128(String128 field, const char* text)
{
    // An array parameter decays to a pointer, so sizeof would not give the field's length here and
    // it is passed by hand.
    CopyToField(field, 128, text);
}

// Reads and writes plain little-endian words of a state.
bool ReadWord(IBStream* stream, int32& word)
{
    // The stream may report success after fewer bytes than asked for, so the byte count is checked
    // as well; a truncated state counts as a failure.
    int32 read = 0;
    return stream->read(&word, sizeof(word), &read) == kResultOk && read == sizeof(word);
}

bool ReadValue(IBStream* stream, double& value)
{
    int32 read = 0;
    return stream->read(&value, sizeof(value), &read) == kResultOk && read == sizeof(value);
}

bool WriteWord(IBStream* stream, int32 word)
{
    int32 written = 0;
    return stream->write(&word, sizeof(word), &written) == kResultOk && written == sizeof(word);
}

bool WriteValue(IBStream* stream, double value)
{
    int32 written = 0;
    return stream->write(&value, sizeof(value), &written) == kResultOk && written == sizeof(value);
}

// The component's state: magic, count, the normalised values of every
// parameter.
bool ReadComponentState(IBStream* stream, double (&values)[kParamCount])
{
    // A complete state is 128 bytes: two 4-byte words and 15 values of 8 bytes. The count must
    // match exactly, so a state with another number of parameters is refused.
    int32 magic = 0;
    int32 count = 0;
    if (stream == nullptr || !ReadWord(stream, magic) || magic != kStateMagic || !ReadWord(stream, count) ||
        count != kParamCount)
        return false;
    // The values are collected in a local array and copied only when the last one has been
    // accepted, so a failed load leaves the caller's values as they were. The negated range test
    // also rejects NaN, for which both comparisons are false.
    double read[kParamCount];
    for (double& value : read)
        if (!ReadValue(stream, value) || !(value >= 0.0 && value <= 1.0))
            return false;
    std::copy(std::begin(read), std::end(read), std::begin(values));
    return true;
}

// The connection point of both classes: it only logs, under the names of
// its class.
class LoggingConnectionPoint : public IConnectionPoint
{
public:
    // Only the pointers are kept, and they go on to LogCall, so the names must be literals.
    LoggingConnectionPoint(const char* connectName, const char* disconnectName)
        : m_connectName(connectName), m_disconnectName(disconnectName)
    {
    }

    // The other side is not stored, so no reference is taken and disconnect has nothing to give
    // back.
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        LogCall(m_connectName);
        return other != nullptr ? kResultOk : kInvalidArgument;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        LogCall(m_disconnectName);
        return other != nullptr ? kResultOk : kInvalidArgument;
    }
    tresult PLUGIN_API notify(IMessage* message) override { return message != nullptr ? kResultOk : kInvalidArgument; }

protected:
    // Protected and not virtual: objects are destroyed through the counted FObject side, and
    // deleting through this base does not compile.
    ~LoggingConnectionPoint() = default;

private:
    const char* m_connectName;
    const char* m_disconnectName;
};

// The audio class. Bus queries answer from m_arrangements, which setBusArrangements replaces, and
// process first gathers the parameter changes and events of a block and then lets Run produce the
// audio from m_values and the delay line. The methods do not enforce an order of calls on the
// host; they log the calls that matter so a test can check the order itself.
class TestProcessor : public FObject, public IComponent, public IAudioProcessor, public LoggingConnectionPoint
{
public:
    static constexpr const char8* kClassName = "TestProcessor";

    TestProcessor() : LoggingConnectionPoint("component.connect", "component.disconnect")
    {
        for (int32 i = 0; i < kParamCount; ++i)
            m_values[i] = DefaultValue(i);
        m_arrangements[0] = m_arrangements[1] = SpeakerArr::kStereo;
    }

    // Each interface is returned through its own base, because the bases lie at different
    // addresses within the object. IPluginBase is reached through IComponent, and what is not
    // listed here goes to FObject.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (IComponent::iid.equals(iid) || IPluginBase::iid.equals(iid))
            return ReturnInterface(static_cast<IComponent*>(this), obj);
        if (IAudioProcessor::iid.equals(iid))
            return ReturnInterface(static_cast<IAudioProcessor*>(this), obj);
        if (IConnectionPoint::iid.equals(iid))
            return ReturnInterface(static_cast<IConnectionPoint*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    // The interface bases each declare addRef and release; these overrides send them to the one
    // count in FObject.
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    FIDString isA() const override { return kClassName; }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        LogCall("component.initialize", context != nullptr);
#ifdef HALVANE_TEST_VST3_ENDLESS_INITIALIZE
        // The log entry above is already written when the loop begins, so a test can tell a call
        // that hangs from one that never arrived.
        for (;;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
#endif
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override
    {
        LogCall("component.terminate");
        return kResultOk;
    }

    tresult PLUGIN_API getControllerClassId(TUID classId) override
    {
        if (classId == nullptr)
            return kInvalidArgument;
#if defined(HALVANE_TEST_VST3_NO_CONTROLLER) || defined(HALVANE_TEST_VST3_SINGLE_COMPONENT)
        // Without a separate controller class the ID is left unwritten and the host has to go by
        // the result.
        return kResultFalse;
#endif
        kControllerCID.toTUID(classId);
        return kResultOk;
    }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override
    {
#ifdef HALVANE_TEST_VST3_HUGE_BUSSES
        if (type == kAudio)
            return 1000;
#endif
#ifdef HALVANE_TEST_VST3_MANY_BUSSES
        if (type == kAudio)
            return 64;
#endif
        if (type == kAudio)
            return dir == kInput ? kInputBusses : 1;
        // The single event bus is an input; event outputs and unknown media types have none.
        return type == kEvent && dir == kInput ? 1 : 0;
    }
    // An auxiliary audio bus, not active by default.
    static tresult AuxBusInfo(BusDirection dir, int32 channels, const char* name, BusInfo& bus)
    {
        bus.mediaType = kAudio;
        bus.direction = dir;
        bus.busType = kAux;
        bus.flags = 0;
        bus.channelCount = channels;
        CopyToString128(bus.name, name);
        return kResultOk;
    }
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
#ifdef HALVANE_TEST_VST3_MANY_BUSSES
        // Index 0 is left to the code below, which describes it as the active main bus; 1 to 63
        // are inactive stereo busses.
        if (type == kAudio && index > 0 && index < 64)
            return AuxBusInfo(dir, 2, "More", bus);
#endif
        if (type == kAudio && dir == kInput && index == 1 && kInputBusses > 1)
            return AuxBusInfo(dir, 6, "Side", bus);
        // Asking getBusCount as well refuses index 0 where there is no bus at all, such as an
        // event output, or the audio input of the instrument variant.
        if (index != 0 || getBusCount(type, dir) == 0)
            return kInvalidArgument;
        bus.mediaType = type;
        bus.direction = dir;
        bus.busType = kMain;
        bus.flags = BusInfo::kDefaultActive;
        if (type == kAudio)
        {
            // The channel count follows the arrangement last accepted, so after a change to mono
            // the bus reports 1 channel instead of the initial 2.
            bus.channelCount = SpeakerArr::getChannelCount(m_arrangements[dir == kInput ? 0 : 1]);
            CopyToString128(bus.name, dir == kInput ? "Input" : "Output");
        }
        else
        {
            bus.channelCount = 16;
            CopyToString128(bus.name, "MIDI In");
        }
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive(TBool state) override
    {
        LogCall("setActive", state);
        // Clearing on activation only means that a restart begins with 64 silent samples and not
        // with the end of the previous run. Deactivation leaves the ring alone.
        if (state != 0)
            ResetDelay();
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        LogCall("component.setState");
        return ReadComponentState(state, m_values) ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        LogCall("component.getState");
        if (state == nullptr)
            return kInvalidArgument;
        // Writing stops at the first failure. The order of magic, count and values must stay in
        // step with ReadComponentState, which both the component and the controller use to read
        // it.
        bool written = WriteWord(state, kStateMagic) && WriteWord(state, kParamCount);
        for (int32 i = 0; written && i < kParamCount; ++i)
            written = WriteValue(state, m_values[i]);
        return written ? kResultOk : kResultFalse;
    }

    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) override
    {
        // Counted before any check, so refused proposals count too. The counter belongs to the
        // module, so it adds up over all instances.
        g_arrangementCalls.fetch_add(1);
#ifdef HALVANE_TEST_VST3_MANY_BUSSES
        if (inputs == nullptr || outputs == nullptr)
            return kResultFalse;
        // A zero arrangement stands for a bus left empty and is not counted. With 64 inputs, two
        // non-zero entries pass and three are refused. Nothing is stored in this variant, so the
        // reported arrangements do not change.
        return std::count_if(inputs, inputs + numIns, [](SpeakerArrangement a) { return a != 0; }) <= 2 &&
                       std::count_if(outputs, outputs + numOuts, [](SpeakerArrangement a) { return a != 0; }) <= 1
                   ? kResultOk
                   : kResultFalse;
#endif
        if (numIns != kInputBusses || numOuts != 1 || (numIns > 0 && inputs == nullptr) || outputs == nullptr)
            return kResultFalse;
        // Without inputs, a count of 2 stands in so that the range check below judges the output
        // alone. For the side-input variant only the main input is examined.
        const int32 ins = numIns > 0 ? SpeakerArr::getChannelCount(inputs[0]) : 2;
        const int32 outs = SpeakerArr::getChannelCount(outputs[0]);
        if (ins < 1 || ins > kMaxChannels || outs < 1 || outs > kMaxChannels)
            return kResultFalse;
        // Both sides are stored only after both have passed, so a refusal leaves the previous
        // arrangements whole. Input and output may differ in width.
        if (numIns > 0)
            m_arrangements[0] = inputs[0];
        m_arrangements[1] = outputs[0];
        return kResultOk;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override
    {
        // The side input gets kResultFalse, since the bus exists but its arrangement is not told;
        // an index or direction without a bus gets kInvalidArgument.
        if (index != 0 || (dir != kInput && dir != kOutput) || (dir == kInput && kInputBusses == 0))
            return index == 1 && dir == kInput && kInputBusses > 1 ? kResultFalse : kInvalidArgument;
        arr = m_arrangements[dir == kInput ? 0 : 1];
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        return size == kSample32 ? kResultOk : kResultFalse;
    }
    // This must equal the length of the ring in m_delay; both come from kLatency. Bypass keeps the
    // delay, so the answer holds there too.
    uint32 PLUGIN_API getLatencySamples() override { return kLatency; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override
    {
        LogCall("setupProcessing", setup.maxSamplesPerBlock);
        // Only 32-bit samples are taken, as in canProcessSampleSize and process. The setup is not
        // kept, because no buffer here depends on the block size.
        return setup.symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        LogCall("setProcessing", state);
        return kResultOk;
    }
    tresult PLUGIN_API process(ProcessData& data) override
    {
        LogCall("process", data.numSamples);
        // The block is logged before the wait, so a test can see that it has arrived and is now
        // held. Calls with no samples pass through, which lets parameters still be delivered while
        // blocks are held.
        while (data.numSamples > 0 && g_holdProcess.load())
            std::this_thread::yield();
        if (data.numSamples < 0 || data.symbolicSampleSize != kSample32)
            return kInvalidArgument;
        // Points of one parameter take effect from their offsets; a change
        // at 0 applies to the whole block.
        IParamValueQueue* gainQueue = nullptr;
        if (data.inputParameterChanges != nullptr)
            for (int32 i = 0; i < data.inputParameterChanges->getParameterCount(); ++i)
            {
                // The queue belongs to the host and is used within this call only. Queues for
                // unknown IDs, or without a readable last point, are skipped and not logged.
                IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i);
                if (queue == nullptr)
                    continue;
                const int32 index = IndexOfID(queue->getParameterId());
                int32 offset = 0;
                ParamValue value = 0.0;
                if (index < 0 || queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
                    continue;
                LogCall("parameterChange", static_cast<std::intptr_t>(queue->getParameterId()));
                // Only the gain follows its points sample by sample, so its queue is kept for Run.
                // For the other parameters the last point wins and holds for the whole block.
                if (index == 0)
                    gainQueue = queue;
                else
                    m_values[index] = value;
            }
        // Events are only recorded, as two entries each: the type first, then the offset within
        // the block.
        if (data.inputEvents != nullptr)
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
            {
                Event event{};
                if (data.inputEvents->getEvent(i, event) == kResultOk)
                {
                    LogCall("event", event.type);
                    LogCall("eventOffset", event.sampleOffset);
                }
            }
        // Run comes after the parameter loop because it reads the bypass value that this same
        // block may have changed.
        Run(data, gainQueue);
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return kNoTail; }

protected:
    ~TestProcessor() override = default;

private:
    void ResetDelay()
    {
        std::memset(m_delay, 0, sizeof(m_delay));
        m_delayPosition = 0;
    }

    void Run(ProcessData& data, IParamValueQueue* gainQueue)
    {
        // A call without samples or outputs carries parameters only. The last gain point is stored
        // at once, whatever its offset: a point of 0.8 here makes the next block start with a
        // factor of 1.6.
        if (data.numSamples == 0 || data.numOutputs < 1 || data.outputs == nullptr)
        {
            if (gainQueue != nullptr)
            {
                int32 offset = 0;
                gainQueue->getPoint(gainQueue->getPointCount() - 1, offset, m_values[0]);
            }
            return;
        }
        const AudioBusBuffers* input = data.numInputs > 0 ? data.inputs : nullptr;
        AudioBusBuffers& output = data.outputs[0];
        // Bypass is read once, so it switches between blocks and not within one.
        const bool bypassed = m_values[IndexOfID(kBypassID)] > 0.5;
        int32 nextPoint = 0;
        for (int32 n = 0; n < data.numSamples; ++n)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            // Points due at or before frame n are consumed, and the last of several at one offset
            // wins. With points (0, 0.5) and (32, 1.0), frames 0 to 31 get a factor of 1 and later
            // ones a factor of 2. There is no ramp between points, and the value stays in m_values
            // for the blocks that follow.
            while (gainQueue != nullptr && gainQueue->getPoint(nextPoint, offset, value) == kResultOk && offset <= n)
            {
                m_values[0] = value;
                ++nextPoint;
            }
            // Bypass only fixes the factor at 1. The audio still runs through the ring, so its
            // timing does not shift when bypass is switched, and gain points go on being consumed.
            const float factor = bypassed ? 1.0f : static_cast<float>(2.0 * m_values[0]);
            // The cap protects m_delay, which has rows for eight channels; output channels beyond
            // those are not written.
            for (int32 c = 0; c < std::min(output.numChannels, kMaxChannels); ++c)
            {
                // An output channel with no input counterpart is fed silence. A mono input with a
                // stereo output therefore sounds on the first channel only.
                const float in = input != nullptr && c < input->numChannels && input->channelBuffers32 != nullptr &&
                                         input->channelBuffers32[c] != nullptr
                                     ? input->channelBuffers32[c][n]
                                     : 0.0f;
                // Reading before storing makes the delay exactly 64 frames, and taking the input
                // before writing the output allows a channel to share one buffer for both.
                const float delayed = m_delay[c][m_delayPosition];
                m_delay[c][m_delayPosition] = in;
                if (output.channelBuffers32 != nullptr && output.channelBuffers32[c] != nullptr)
                    output.channelBuffers32[c][n] = delayed * factor;
            }
            // One position serves all channels, so it advances after the channel loop; advancing
            // inside it would shorten the delay and mix up the slots.
            m_delayPosition = (m_delayPosition + 1) % kLatency;
        }
#ifdef HALVANE_TEST_VST3_BIQUAD_LOAD
        // The load works on the finished output in place, each section feeding the next. It runs
        // over the whole block once per section, whatever the signal or the bypass value is, so
        // its cost depends only on channels and samples.
        for (int32 c = 0; c < std::min(output.numChannels, kMaxChannels); ++c)
            if (output.channelBuffers32 != nullptr && output.channelBuffers32[c] != nullptr)
                for (int32 section = 0; section < kBiquadSections; ++section)
                {
                    // The four words are the last two inputs and the last two outputs, newest
                    // first in each pair. They carry over from block to block, so the result does
                    // not depend on how the audio is cut into blocks.
                    float* state = m_biquads[c][section];
                    for (int32 n = 0; n < data.numSamples; ++n)
                    {
                        const float x = output.channelBuffers32[c][n];
                        // The input weights sum to 0.8 and the feedback leaves 1 - 0.3 + 0.1 =
                        // 0.8, so a steady signal passes each section at a gain of 1 and the chain
                        // neither grows nor fades it.
                        const float y = 0.2F * x + 0.4F * state[0] + 0.2F * state[1] + 0.3F * state[2] - 0.1F * state[3];
                        state[1] = state[0];
                        state[0] = x;
                        state[3] = state[2];
                        state[2] = y;
                        output.channelBuffers32[c][n] = y;
                    }
                }
#endif
        // No channel is declared silent, not even when the samples are zero, so the host has to
        // take the buffers as they are.
        output.silenceFlags = 0;
    }

#ifdef HALVANE_TEST_VST3_BIQUAD_LOAD
    static constexpr int32 kBiquadSections = 32;
    float m_biquads[kMaxChannels][kBiquadSections][4] = {};
#endif

    // Normalised values by parameter index, not by ID; use IndexOfID to get from one to the other.
    double m_values[kParamCount];
    // Element 0 is the main input and element 1 the output.
    SpeakerArrangement m_arrangements[2];
    float m_delay[kMaxChannels][kLatency] = {};
    int32 m_delayPosition = 0;
};

// Set by the tests: the view reports 0 x 0 until it is attached, as views
// that size themselves on attachment do.
std::atomic<bool> g_viewSizedOnAttach{false};

// The descriptor the view watches through its frame's run loop while
// attached (-1 otherwise); exported for the tests that write to it.
std::atomic<int> g_viewEventFd{-1};

// The view's run-loop client: a 10 ms timer and an eventfd, both logged.
class TestRunLoopClient : public FObject, public Linux::ITimerHandler, public Linux::IEventHandler
{
public:
    // The host's run loop sees this object through two handler interfaces, both on the same count.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (Linux::ITimerHandler::iid.equals(iid))
            return ReturnInterface(static_cast<Linux::ITimerHandler*>(this), obj);
        if (Linux::IEventHandler::iid.equals(iid))
            return ReturnInterface(static_cast<Linux::IEventHandler*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    // The thread's ID is the logged argument, so a test can check which thread the run loop calls
    // on.
    void PLUGIN_API onTimer() override { LogCall("view.timer", static_cast<std::intptr_t>(gettid())); }
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        eventfd_t count = 0;
        // Reading resets the eventfd to zero, so the descriptor stops being readable and the loop
        // does not call again for the same write. Several writes before the read show up as one
        // entry. As the descriptor is non-blocking, a call with nothing to read returns at once.
        eventfd_read(fd, &count);
        LogCall("view.fd", static_cast<std::intptr_t>(gettid()));
    }

    bool Start(Linux::IRunLoop* loop)
    {
        m_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // The steps run left to right and stop at the first failure: without a descriptor neither
        // handler is registered, and without the timer the descriptor is not.
        const bool started = m_fd >= 0 &&
                             loop->registerTimer(static_cast<Linux::ITimerHandler*>(this), 10) == kResultOk &&
                             loop->registerEventHandler(static_cast<Linux::IEventHandler*>(this), m_fd) == kResultOk;
        // Published after the registration attempts, so a test that gets a descriptor here and
        // writes to it does not run ahead of them.
        g_viewEventFd.store(m_fd);
        return started;
    }
    // The host may have dropped the handlers already; unregistering is then refused, harmlessly.
    void Stop(Linux::IRunLoop* loop)
    {
        loop->unregisterTimer(static_cast<Linux::ITimerHandler*>(this));
        loop->unregisterEventHandler(static_cast<Linux::IEventHandler*>(this));
        // The published number is withdrawn here, before the descriptor can be closed, so that new
        // readers do not pick up one that is about to go.
        g_viewEventFd.store(-1);
    }

private:
    ~TestRunLoopClient() override
    {
        // Closing waits for the destructor and not for Stop: the run loop may still hold a
        // reference to this handler, and the descriptor stays open as long as the object lives.
        if (m_fd >= 0)
            close(m_fd);
    }
    int m_fd = -1;
};

// The editor view, created by the controller's createView and owned by the host's references.
// Attachment borrows the run loop from the frame and starts a TestRunLoopClient on it, and
// StopRunLoop undoes that from wherever the view can lose its window, its frame or its life. The
// frame therefore has to be set before attached for the timer and descriptor to run.
class TestView : public FObject, public IPlugView
{
public:
    static constexpr const char8* kClassName = "TestView";

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (IPlugView::iid.equals(iid))
            return ReturnInterface(static_cast<IPlugView*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    FIDString isA() const override { return kClassName; }

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API attached(void* parent, FIDString type) override
    {
        LogCall("view.attached", reinterpret_cast<std::intptr_t>(parent));
        m_attached = true;
        // Attaching again without removed in between first ends the earlier client, which would
        // otherwise be overwritten and keep its references.
        StopRunLoop();
        void* loop = nullptr;
        if (m_frame != nullptr && m_frame->queryInterface(Linux::IRunLoop::iid.toTUID(), &loop) == kResultOk)
        {
            // A successful query hands over a reference, which stays in m_runLoop until
            // StopRunLoop releases it.
            m_runLoop = static_cast<Linux::IRunLoop*>(loop);
            m_client = new (std::nothrow) TestRunLoopClient;
            // The argument is 1 if both registrations succeeded and 0 if not. The client is kept
            // in either case, so that StopRunLoop also takes back a timer registered before the
            // second step failed.
            if (m_client != nullptr)
                LogCall("view.runLoop", m_client->Start(m_runLoop));
        }
        return isPlatformTypeSupported(type);
    }
    tresult PLUGIN_API removed() override
    {
        LogCall("view.removed");
        m_attached = false;
        StopRunLoop();
        return kResultOk;
    }
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) override
    {
        if (size == nullptr)
            return kInvalidArgument;
        *size = g_viewSizedOnAttach.load() && !m_attached ? ViewRect{0, 0, 0, 0} : ViewRect{0, 0, 640, 480};
        return kResultOk;
    }
    tresult PLUGIN_API onSize(ViewRect* newSize) override { return newSize != nullptr ? kResultOk : kInvalidArgument; }
    tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override
    {
        LogCall("view.setFrame", frame != nullptr);
        // Losing the frame ends the run-loop use even if removed was not called. The frame itself
        // is held without a reference, so the host has to clear it here before it goes away.
        if (frame == nullptr)
            StopRunLoop();
        m_frame = frame;
        return kResultOk;
    }
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override
    {
        return rect != nullptr ? kResultOk : kInvalidArgument;
    }

private:
    // Covers a view that is released while still attached.
    ~TestView() override { StopRunLoop(); }

    void StopRunLoop()
    {
        // Unregistering needs both objects alive, so it precedes the two releases. The pointers
        // are cleared at the end, which makes a further call do nothing; removed,
        // setFrame(nullptr) and the destructor commonly follow one another.
        if (m_client != nullptr && m_runLoop != nullptr)
            m_client->Stop(m_runLoop);
        if (m_client != nullptr)
            m_client->release();
        if (m_runLoop != nullptr)
            m_runLoop->release();
        m_client = nullptr;
        m_runLoop = nullptr;
    }

    IPlugFrame* m_frame = nullptr;
    bool m_attached = false;
    Linux::IRunLoop* m_runLoop = nullptr;
    TestRunLoopClient* m_client = nullptr;
};

// The controller class keeps its own copy of the normalised values, separate from the processor's.
// The two meet only through the host: setComponentState reads the component's state into this
// copy, and parameter changes reach the processor by way of process. List index, parameter index
// and ID are three different numbers here: getParameterInfo turns the first into the other two,
// and the remaining parameter methods take IDs.
class TestController : public FObject,
                       public IEditController,
                       public IMidiMapping,
                       public IUnitInfo,
                       public LoggingConnectionPoint
{
public:
    static constexpr const char8* kClassName = "TestController";

    TestController() : LoggingConnectionPoint("controller.connect", "controller.disconnect")
    {
        for (int32 i = 0; i < kParamCount; ++i)
            m_values[i] = DefaultValue(i);
    }

    // The interface casts follow the same pattern as in TestProcessor, except that IPluginBase is
    // reached through IEditController.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (IEditController::iid.equals(iid) || IPluginBase::iid.equals(iid))
            return ReturnInterface(static_cast<IEditController*>(this), obj);
        if (IMidiMapping::iid.equals(iid))
            return ReturnInterface(static_cast<IMidiMapping*>(this), obj);
        if (IUnitInfo::iid.equals(iid))
            return ReturnInterface(static_cast<IUnitInfo*>(this), obj);
        if (IConnectionPoint::iid.equals(iid))
            return ReturnInterface(static_cast<IConnectionPoint*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    FIDString isA() const override { return kClassName; }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        LogCall("controller.initialize", context != nullptr);
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override
    {
        LogCall("controller.terminate");
        // Clearing the pointer after the release keeps the destructor from releasing the handler a
        // second time.
        if (m_handler != nullptr)
            m_handler->release();
        m_handler = nullptr;
        return kResultOk;
    }

    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        LogCall("controller.setComponentState");
        // On failure the previous values stay. The values are taken as stored: a program value in
        // the state does not set the gain here, as it does in setParamNormalized, because the
        // state brings its own gain.
        return ReadComponentState(state, m_values) ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        int32 magic = 0;
        int32 zoom = 0;
        // The word is read into a local first, so a state that ends early does not change m_zoom.
        if (state == nullptr || !ReadWord(state, magic) || magic != kControllerStateMagic || !ReadWord(state, zoom))
            return kResultFalse;
        m_zoom = zoom;
        return kResultOk;
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;
        return WriteWord(state, kControllerStateMagic) && WriteWord(state, m_zoom) ? kResultOk : kResultFalse;
    }
#ifdef HALVANE_TEST_VST3_HUGE_PARAMETERS
    // Only the count is inflated. getParameterInfo still refuses indices from 15 on, so a host
    // that asks for the whole list meets kInvalidArgument.
    int32 PLUGIN_API getParameterCount() override { return 65537; }
#else
    int32 PLUGIN_API getParameterCount() override { return kParamCount; }
#endif
    tresult PLUGIN_API getParameterInfo(int32 listIndex, ParameterInfo& info) override
    {
        if (listIndex < 0 || listIndex >= kParamCount)
            return kInvalidArgument;
#ifdef HALVANE_TEST_VST3_PROGRAM_FIRST
        // Only the place in the list is swapped. Entry 0 is then the program parameter with ID 101
        // and entry 1 the gain with ID 100, so values, states and process, which go by ID, are
        // unaffected.
        const int32 paramIndex = listIndex == 0 ? 1 : listIndex == 1 ? 0 : listIndex;
#else
        const int32 paramIndex = listIndex;
#endif
        // Cleared first, because the cases below set the step count and units only where they
        // apply; a step count of 0 marks a continuous parameter.
        std::memset(&info, 0, sizeof(info));
        info.id = kFirstParamID + static_cast<ParamID>(paramIndex);
        info.unitId = kRootUnitId;
        info.defaultNormalizedValue = DefaultValue(paramIndex);
        info.flags = paramIndex < kAutomatableCount ? ParameterInfo::kCanAutomate : ParameterInfo::kIsReadOnly;
        char title[32];
        switch (paramIndex)
        {
        case 0:
            std::snprintf(title, sizeof(title), "Gain");
            break;
        case 1:
            std::snprintf(title, sizeof(title), "Program");
            // The step count is one less than the number of values: 5 programs give 4 steps, and a
            // single program gives 0.
            info.stepCount = kProgramCount - 1;
            info.flags |= ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
            break;
        case 2:
            std::snprintf(title, sizeof(title), "Bypass");
            info.stepCount = 1;
#ifndef HALVANE_TEST_VST3_NO_BYPASS
            info.flags |= ParameterInfo::kIsBypass;
#endif
            break;
        case 3:
            std::snprintf(title, sizeof(title), "Cutoff");
            CopyToString128(info.units, "Hz");
            break;
        default:
            // The number is one-based, so the titles run from "Param 5" at index 4 to "Param 15"
            // at index 14.
            std::snprintf(title, sizeof(title), "Param %d", static_cast<int>(paramIndex + 1));
            break;
        }
        CopyToString128(info.title, title);
        CopyToString128(info.shortTitle, title);
        return kResultOk;
    }
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override
    {
        if (IndexOfID(id) < 0 || string == nullptr)
            return kInvalidArgument;
        char text[64];
        // The text shows the plain value: a cutoff of 0.5 reads "10010.00" and a program value of
        // 0.25 reads "1.00".
        std::snprintf(text, sizeof(text), "%.2f", normalizedParamToPlain(id, valueNormalized));
        CopyToString128(string, text);
        return kResultOk;
    }
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override
    {
        if (IndexOfID(id) < 0 || string == nullptr)
            return kInvalidArgument;
        char text[64];
        std::size_t length = 0;
        // The text is narrowed for strtod and cut at 63 characters. Characters outside ASCII
        // become '?', which ends the number at that point.
        for (; length + 1 < sizeof(text) && string[length] != 0; ++length)
            text[length] = string[length] < 128 ? static_cast<char>(string[length]) : '?';
        text[length] = '\0';
        char* end = nullptr;
        const double plain = std::strtod(text, &end);
        // Text that does not begin with a number is refused and valueNormalized stays untouched.
        // Trailing text is ignored, so "440 Hz" is read as 440.
        if (end == text)
            return kResultFalse;
        valueNormalized = plainParamToNormalized(id, plain);
        return kResultOk;
    }
    // The cutoff runs 20 .. 20000 Hz; the other parameters are plain 0 .. 1
    // (the program parameter 0 .. 4).
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue value) override
    {
        // For example 0.5 gives 20 + 9990 = 10010 Hz, and plainParamToNormalized turns 10010 back
        // into 0.5. The input is not clamped in this direction.
        if (id == kCutoffID)
            return 20.0 + value * 19980.0;
        if (id == kProgramID)
            return value * (kProgramCount - 1);
        return value;
    }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plain) override
    {
        if (id == kCutoffID)
            return std::clamp((plain - 20.0) / 19980.0, 0.0, 1.0);
        // With a single program the divisor would be 0, so the answer is fixed at 0. With five,
        // plain 3 gives 0.75.
        if (id == kProgramID)
            return kProgramCount > 1 ? std::clamp(plain / static_cast<double>(kProgramCount - 1), 0.0, 1.0) : 0.0;
        return std::clamp(plain, 0.0, 1.0);
    }
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override
    {
        const int32 index = IndexOfID(id);
        // Unknown IDs read as 0, which cannot be told apart from a parameter that is at 0.
        return index >= 0 ? m_values[index] : 0.0;
    }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        const int32 index = IndexOfID(id);
        // Values outside the range are refused and not clamped; the negated test refuses NaN as
        // well.
        if (index < 0 || !(value >= 0.0 && value <= 1.0))
            return kInvalidArgument;
        // For a program change the gain follows below: 0.5 x 4 rounds to program 2, whose gain is
        // 0.5. The handler is not told, so a host has to read the gain again to notice. Setting
        // the gain leaves the program value alone.
        m_values[index] = value;
        // Selecting a program sets the gain it stands for.
        if (id == kProgramID)
            m_values[0] = ProgramGain(static_cast<int32>(std::lround(value * (kProgramCount - 1))));
        return kResultOk;
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override
    {
        LogCall("setComponentHandler", handler != nullptr);
        // The new handler is referenced before the old one is released, so setting the same
        // handler twice cannot drop its last reference in between. Null clears it.
        if (handler != nullptr)
            handler->addRef();
        if (m_handler != nullptr)
            m_handler->release();
        m_handler = handler;
        return kResultOk;
    }
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        LogCall("createView");
        if (name == nullptr || std::strcmp(name, ViewType::kEditor) != 0)
            return nullptr;
        // The view starts with one reference, which passes to the caller; null means another view
        // name or a failed allocation.
        return new (std::nothrow) TestView;
    }

    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                   ParamID& id) override
    {
        // Controller 7 is mapped on each of the 16 channels of the one event bus, all to the gain;
        // other controllers get no assignment.
        if (busIndex != 0 || channel < 0 || channel > 15 || midiControllerNumber != 7)
            return kResultFalse;
        id = kGainID;
        return kResultOk;
    }

    int32 PLUGIN_API getUnitCount() override { return 1; }
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override
    {
        if (unitIndex != 0)
            return kInvalidArgument;
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        CopyToString128(info.name, "Root");
        // The link from the root unit to the program list. The program parameter carries the same
        // unit ID, which is how a host finds the names for its steps.
        info.programListId = kProgramListID;
        return kResultOk;
    }
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override
    {
        if (listIndex != 0)
            return kInvalidArgument;
        info.id = kProgramListID;
        CopyToString128(info.name, "Factory");
        info.programCount = kProgramCount;
        return kResultOk;
    }
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override
    {
        // The upper bound is kProgramCount, the same number that sets the parameter's steps, so
        // each step has a name. Names count from 1: index 0 is "Program 1".
        if (listId != kProgramListID || programIndex < 0 || programIndex >= kProgramCount || name == nullptr)
            return kInvalidArgument;
        char text[32];
        std::snprintf(text, sizeof(text), "Program %d", static_cast<int>(programIndex + 1));
        CopyToString128(name, text);
        return kResultOk;
    }
    tresult PLUGIN_API getProgramInfo(ProgramListID, int32, CString, String128) override { return kResultFalse; }
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID PLUGIN_API getSelectedUnit() override { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID) override { return kResultOk; }
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32, UnitID& unitId) override
    {
        // Only the event input belongs to a unit; for audio busses the question is declined.
        if (type != kEvent || dir != kInput || busIndex != 0)
            return kResultFalse;
        unitId = kRootUnitId;
        return kResultOk;
    }
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) override { return kNotImplemented; }

protected:
    ~TestController() override
    {
        // Covers a host that releases the controller without calling terminate.
        if (m_handler != nullptr)
            m_handler->release();
    }

private:
    double m_values[kParamCount];
    // Kept only to travel through getState and setState, so that the controller has a state of its
    // own to compare.
    int32 m_zoom = 100;
    IComponentHandler* m_handler = nullptr;
};

#ifdef HALVANE_TEST_VST3_SINGLE_COMPONENT
// The audio class as its own controller: one object, one count, one
// initialisation, one connection point.
class TestSingleComponent : public TestProcessor, public TestController
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // A COM-style object must give the same FUnknown pointer each time it is asked. Both bases
        // could answer, so the choice is fixed here to the IComponent side, which createInstance
        // also starts from.
        if (FUnknown::iid.equals(iid))
            return ReturnInterface(static_cast<IComponent*>(this), obj);
        // Both bases bring a connection point. The processor's is the one given out, so
        // connections are logged as "component.connect" and "component.disconnect".
        if (IConnectionPoint::iid.equals(iid))
            return ReturnInterface(static_cast<IConnectionPoint*>(static_cast<TestProcessor*>(this)), obj);
        // The processor's side is asked first, so IPluginBase means its IComponent; the edit
        // controller, MIDI mapping and unit interfaces are found in the second step.
        if (TestProcessor::queryInterface(iid, obj) == kResultOk)
            return kResultOk;
        return TestController::queryInterface(iid, obj);
    }
    // Each base has an FObject with its own count. These overrides route the calls from either
    // side to the processor's, and the controller's count is not used.
    uint32 PLUGIN_API addRef() override { return TestProcessor::addRef(); }
    uint32 PLUGIN_API release() override { return TestProcessor::release(); }
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        LogCall("single.initialize");
        // The log shows "single.initialize", then the controller's entry, then the component's. A
        // test can count the first name to see that the object was initialised once. The
        // component's result is the one returned.
        TestController::initialize(context);
        return TestProcessor::initialize(context);
    }
    tresult PLUGIN_API terminate() override
    {
        LogCall("single.terminate");
        TestController::terminate();
        return TestProcessor::terminate();
    }

private:
    // Logged so that a test can see the last reference go.
    ~TestSingleComponent() override { LogCall("single.destroyed"); }
};
#endif

// The module's one factory; its life is the module's, so counting does not
// delete it.
class TestFactory : public IPluginFactory2
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
#ifdef HALVANE_TEST_VST3_PLAIN_FACTORY
        // This variant hides only the newer interface, as if the factory were an older one, and
        // hosts must fall back to getClassInfo.
        if (FUnknown::iid.equals(iid) || IPluginFactory::iid.equals(iid))
#else
        if (FUnknown::iid.equals(iid) || IPluginFactory::iid.equals(iid) || IPluginFactory2::iid.equals(iid))
#endif
            return ReturnInterface(this, obj);
        *obj = nullptr;
        return kNoInterface;
    }
    // The constant answers are valid because the factory is a static object; no count could reach
    // zero and delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        if (info == nullptr)
            return kInvalidArgument;
        std::memset(info, 0, sizeof(*info));
        CopyToField(info->vendor, sizeof(info->vendor), kVendor);
        CopyToField(info->url, sizeof(info->url), "https://halvane.invalid");
        CopyToField(info->email, sizeof(info->email), "tests@halvane.invalid");
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
#if defined(HALVANE_TEST_VST3_NO_CONTROLLER) || defined(HALVANE_TEST_VST3_SINGLE_COMPONENT)
    int32 PLUGIN_API countClasses() override { return 1; }
#elif defined(HALVANE_TEST_VST3_TWO_AUDIO_CLASSES)
    int32 PLUGIN_API countClasses() override { return 3; }
#elif defined(HALVANE_TEST_VST3_HUGE_CLASSES)
    // Only the count is inflated: getClassInfo2 answers for the first three indices and refuses
    // the rest.
    int32 PLUGIN_API countClasses() override { return 1025; }
#else
    int32 PLUGIN_API countClasses() override { return 2; }
#endif
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        PClassInfo2 full{};
        // The older structure is filled from getClassInfo2, so the two descriptions of a class
        // cannot drift apart.
        if (info == nullptr || getClassInfo2(index, &full) != kResultOk)
            return kInvalidArgument;
        std::memcpy(info->cid, full.cid, sizeof(TUID));
        info->cardinality = full.cardinality;
        CopyToField(info->category, sizeof(info->category), full.category);
        CopyToField(info->name, sizeof(info->name), full.name);
        return kResultOk;
    }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        // The limit of 3 is the number of class IDs there are; countClasses lowers it in the
        // variants that list fewer.
        if (info == nullptr || index < 0 || index >= std::min<int32>(countClasses(), 3))
            return kInvalidArgument;
        std::memset(info, 0, sizeof(*info));
        // Index 2 (a second audio class) only where countClasses lists it.
        const bool audio = index != 1;
        (index == 0 ? kProcessorCID : index == 1 ? kControllerCID : kSecondProcessorCID).toTUID(info->cid);
        info->cardinality = PClassInfo::kManyInstances;
        CopyToField(info->category, sizeof(info->category), audio ? kVstAudioEffectClass : kVstComponentControllerClass);
        CopyToField(info->name, sizeof(info->name), index == 2 ? "Halvane Test VST3 Second" : "Halvane Test VST3");
        // Only the audio classes carry the flag and a sub-category; the controller has neither.
        info->classFlags = audio ? static_cast<uint32>(kDistributable) : 0u;
#ifdef HALVANE_TEST_VST3_INSTRUMENT
        CopyToField(info->subCategories, sizeof(info->subCategories), audio ? "Instrument|Synth" : "");
#else
        CopyToField(info->subCategories, sizeof(info->subCategories), audio ? "Fx" : "");
#endif
        CopyToField(info->vendor, sizeof(info->vendor), kVendor);
        CopyToField(info->version, sizeof(info->version), "1.0.0");
        CopyToField(info->sdkVersion, sizeof(info->sdkVersion), kVstVersionString);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
#ifdef HALVANE_TEST_VST3_CRASH_IN_CREATE
        // Ends the whole process with SIGABRT, so a host meets this variant unharmed only if it
        // creates the instance in another process.
        std::abort();
#endif
        // Two pointers to one new object: object gives back the creation's reference and unknown
        // is asked for the interface. They are set through explicit casts because each class has
        // more than one base that could serve.
        FObject* object = nullptr;
        FUnknown* unknown = nullptr;
#ifdef HALVANE_TEST_VST3_SINGLE_COMPONENT
        if (kProcessorCID.equals(cid))
        {
            auto* single = new (std::nothrow) TestSingleComponent;
            // The cast names the processor's side because the class contains two FObject bases and
            // a direct conversion would be ambiguous.
            object = static_cast<TestProcessor*>(single);
            unknown = static_cast<IComponent*>(single);
        }
#else
        // The second audio class is accepted only where countClasses goes beyond two, so it cannot
        // be created by ID in variants that do not list it.
        if (kProcessorCID.equals(cid) || (countClasses() > 2 && kSecondProcessorCID.equals(cid)))
        {
            auto* processor = new (std::nothrow) TestProcessor;
            object = processor;
            unknown = static_cast<IComponent*>(processor);
        }
        else if (kControllerCID.equals(cid))
        {
            auto* controller = new (std::nothrow) TestController;
            object = controller;
            unknown = static_cast<IEditController*>(controller);
        }
#endif
        // Reached for an unknown class ID and also for a failed allocation.
        if (object == nullptr)
            return kInvalidArgument;
        // The argument tells the classes apart: 0 for an audio class, 1 for the controller.
        LogCall("createInstance", kControllerCID.equals(cid) ? 1 : 0);
        // The answer holds its own reference; the creation's goes.
        const tresult result = unknown->queryInterface(iid, obj);
        // If the interface was refused, this release drops the only reference and destroys the
        // object, so a wrong interface ID leaks nothing.
        object->release();
        return result;
    }
};

// Lives as long as the module is loaded, so a host must let go of the factory before it unloads
// the plug-in.
TestFactory g_factory;

} // namespace

// The tests reach these switches by symbol name. A test that holds process has to clear the hold
// again, or the thread inside process does not come back. The flag is atomic because the two sides
// run on different threads.
extern "C" __attribute__((visibility("default"))) void HalvaneTestVst3HoldProcess(int hold)
{
    g_holdProcess.store(hold != 0);
}

extern "C" __attribute__((visibility("default"))) void HalvaneTestVst3ViewSizedOnAttach(int sized)
{
    g_viewSizedOnAttach.store(sized != 0);
}

// The count starts when the module is loaded and is not reset, so a test compares the values
// before and after the step it measures.
extern "C" __attribute__((visibility("default"))) int HalvaneTestVst3ArrangementCalls()
{
    return g_arrangementCalls.load();
}

// Gives -1 while no view is running on a run loop. The descriptor still belongs to the view's
// client, so a test may write to it but must not close it.
extern "C" __attribute__((visibility("default"))) int HalvaneTestVst3ViewEventFd()
{
    return g_viewEventFd.load();
}

// Gives the same object on each call.
extern "C" __attribute__((visibility("default"))) IPluginFactory* GetPluginFactory()
{
    LogCall("GetPluginFactory");
#ifdef HALVANE_TEST_VST3_NO_FACTORY
    return nullptr;
#else
    return &g_factory;
#endif
}

// The handle is logged so that a test can compare it with the one it got from loading the module.
// The entry is written before the answer, so the failing variant shows the call too.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* sharedLibraryHandle)
{
    LogCall("ModuleEntry", reinterpret_cast<std::intptr_t>(sharedLibraryHandle));
#ifdef HALVANE_TEST_VST3_ENTRY_FAILS
    return false;
#else
    return true;
#endif
}

// Nothing is torn down here, as the module's objects are static; the entry lets a test check that
// the host called it before unloading.
extern "C" __attribute__((visibility("default"))) bool ModuleExit()
{
    LogCall("ModuleExit");
    return true;
}
