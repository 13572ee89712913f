// The audio side of the VST3 binary interface: the component and its busses,
// the audio processor with its set-up, block and transport records, events
// and their list, parameter changes, and speaker arrangements.
#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

namespace Steinberg::Vst
{

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using ParamID = uint32;
using ParamValue = double;
using CtrlNumber = int16;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using TSamples = int64;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;

// These values, like those of the enums below, cross the binary interface as plain integers, so
// they must not be renumbered.
enum MediaTypes : MediaType
{
    kAudio = 0,
    kEvent = 1,
    // Not a type but the number of types, 2; it has to stay last.
    kNumMediaTypes
};

enum BusDirections : BusDirection
{
    kInput = 0,
    kOutput = 1
};

enum BusTypes : BusType
{
    kMain = 0,
    kAux = 1
};

enum IoModes : IoMode
{
    kSimple = 0,
    kAdvanced = 1,
    kOfflineProcessing = 2
};

// Class categories and flags of the factory's class infos.
constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
// Hosts compare category texts character by character, so a changed letter hides the class from
// them.
constexpr const char8* kVstComponentControllerClass = "Component Controller Class";
constexpr const char8* kVstVersionString = "VST 3.7.1";

// Bits for the class flags of a factory entry. kDistributable says that component and controller
// may run apart from each other, so they must talk through messages and not through shared memory.
enum ComponentFlags : uint32
{
    kDistributable = 1 << 0,
    kSimpleModeSupported = 1 << 1
};

// Describes one bus, filled in by getBusInfo. The name takes 256 bytes from offset 12, which puts
// busType at 268.
struct BusInfo
{
    enum BusFlags : uint32
    {
        kDefaultActive = 1 << 0,
        kIsControlVoltage = 1 << 1
    };

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    // A combination of BusFlags bits, kept as a plain integer for a fixed width.
    uint32 flags;
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// The processing half of a plug-in. The order of the virtual functions is the order of the table
// that separately built hosts call through: inserting, removing or moving one breaks the
// interface, here and in the other interfaces below.
class IComponent : public IPluginBase
{
public:
    // Fills the caller's 16-byte identifier, with which the host can then ask the factory for the
    // matching controller.
    virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
    virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
    virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
    // Valid indexes run from 0 to getBusCount - 1 for the same type and direction.
    virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult PLUGIN_API setActive(TBool state) = 0;
    // The stream belongs to the caller; a component that wants to keep it after the call needs its
    // own reference.
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;

    static constexpr FUID iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};

protected:
    // Protected and not virtual: nobody can delete through the interface, as objects end through
    // release, and a virtual destructor would add entries to the function table.
    ~IComponent() = default;
};

// Speakers and arrangements ------------------------------------------------------

constexpr Speaker kSpeakerL = 1ull << 0;
constexpr Speaker kSpeakerR = 1ull << 1;
constexpr Speaker kSpeakerC = 1ull << 2;
constexpr Speaker kSpeakerLfe = 1ull << 3;
constexpr Speaker kSpeakerLs = 1ull << 4;
constexpr Speaker kSpeakerRs = 1ull << 5;
constexpr Speaker kSpeakerLc = 1ull << 6;
constexpr Speaker kSpeakerRc = 1ull << 7;
constexpr Speaker kSpeakerS = 1ull << 8;
// Another name for the same bit, so combining kSpeakerS and kSpeakerCs still counts one channel.
constexpr Speaker kSpeakerCs = kSpeakerS;
constexpr Speaker kSpeakerSl = 1ull << 9;
constexpr Speaker kSpeakerSr = 1ull << 10;
constexpr Speaker kSpeakerTc = 1ull << 11;
constexpr Speaker kSpeakerTfl = 1ull << 12;
constexpr Speaker kSpeakerTfc = 1ull << 13;
constexpr Speaker kSpeakerTfr = 1ull << 14;
constexpr Speaker kSpeakerTrl = 1ull << 15;
constexpr Speaker kSpeakerTrc = 1ull << 16;
constexpr Speaker kSpeakerTrr = 1ull << 17;
constexpr Speaker kSpeakerLfe2 = 1ull << 18;
// Has a bit of its own: kMono and an arrangement of kSpeakerC alone both count one channel but do
// not compare equal.
constexpr Speaker kSpeakerM = 1ull << 19;

namespace SpeakerArr
{
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
constexpr SpeakerArrangement k30Cine = kSpeakerL | kSpeakerR | kSpeakerC;
constexpr SpeakerArrangement k40Cine = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerS;
constexpr SpeakerArrangement k50 = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLs | kSpeakerRs;
// Sets bits 0 to 5, 0x3F, hence six channels: the low-frequency speaker counts as one. Channels
// follow the bits from lowest to highest, so kSpeakerLfe comes fourth, before the surrounds.
constexpr SpeakerArrangement k51 = k50 | kSpeakerLfe;
// 0x3F plus bit 8 is 0x13F, seven channels.
constexpr SpeakerArrangement k61Cine = k51 | kSpeakerCs;
// 0x3F plus bits 6 and 7 is 0xFF, eight channels.
constexpr SpeakerArrangement k71Cine = k51 | kSpeakerLc | kSpeakerRc;

// The number of speakers (set bits) of an arrangement.
int32 getChannelCount(SpeakerArrangement arrangement);
} // namespace SpeakerArr

// Processing ---------------------------------------------------------------------

enum ProcessModes : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2
};

// Selects which pointer of the union in AudioBusBuffers is meant.
enum SymbolicSampleSizes : int32
{
    kSample32 = 0,
    kSample64 = 1
};

// The conditions for the blocks to come, given before processing starts so that a processor can
// allocate for them in advance.
struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit: a block's numSamples may be smaller and may vary from block to block.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

// The audio of one bus in one block: an array of numChannels pointers, each to the samples of one
// channel.
struct AudioBusBuffers
{
    int32 numChannels;
    uint64 silenceFlags; // bit n: channel n is silent
    // Both members share their storage; the block's symbolicSampleSize tells which may be read.
    union
    {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord
{
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

// A nominal rate with modifiers: 30 with kPullDownRate means 30 * 1000 / 1001, about 29.97 frames
// per second. kDropRate changes how frames are numbered, not how fast they pass.
struct FrameRate
{
    enum FrameRateFlags : uint32
    {
        kPullDownRate = 1 << 0,
        kDropRate = 1 << 1
    };

    uint32 framesPerSecond;
    uint32 flags;
};

// The transport at the start of a block. Many fields mean something only while their bit in state
// is set.
struct ProcessContext
{
    // Bits 1 to 3 describe the transport itself; the Valid bits say which fields are filled in.
    // They are listed in the order of the fields, not of the bits. Playing with a known tempo is
    // 0x2 | 0x400 = 0x402.
    enum StatesAndFlags : uint32
    {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kContTimeValid = 1 << 17,
        kProjectTimeMusicValid = 1 << 9,
        kBarPositionValid = 1 << 11,
        // Covers both cycle positions and is separate from kCycleActive: a cycle can be known
        // while it is switched off.
        kCycleValid = 1 << 12,
        kTempoValid = 1 << 10,
        kTimeSigValid = 1 << 13,
        kChordValid = 1 << 18,
        // Covers both smpteOffsetSubframes and frameRate.
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15
    };

    uint32 state;
    double sampleRate;
    // Has no Valid bit, nor has sampleRate.
    TSamples projectTimeSamples;
    int64 systemTime; // nanoseconds
    TSamples continousTimeSamples;
    // In quarter notes, not bars or beats: at a steady 120 per minute and 48000 Hz, 24000 samples
    // advance it by 1.0.
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    // Counts towards MIDI clocks, 24 to a quarter note: at 120 per minute and 48000 Hz they lie
    // 1000 samples apart.
    int32 samplesToNextClock;
};

// Declared ahead because ProcessData needs only pointers to them.
class IEventList;
class IParameterChanges;

// All that one process call receives and fills. Buffers, lists and context belong to the host and
// are meant for the duration of the call, so a processor must not keep the pointers.
struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    // Can be 0 when a host only delivers parameter changes; the audio buffers must then not be
    // relied on.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    // Optional, so test for null before reading the transport.
    ProcessContext* processContext;
};

// The audio half of a component. Arrangements and setupProcessing come while the component is
// inactive; then follow setActive(true), setProcessing(true) and the process calls, and the way
// back runs in reverse.
class IAudioProcessor : public FUnknown
{
public:
    // Each array holds one arrangement per bus, numIns and numOuts of them.
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    // Tells the arrangement in force, which lets a host see what a processor settled on after its
    // proposal was refused.
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    virtual uint32 PLUGIN_API getTailSamples() = 0;

    static constexpr FUID iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};

protected:
    ~IAudioProcessor() = default;
};

constexpr uint32 kNoTail = 0;
// A marker, not a length: adding samples to it in 32 bits would wrap around, so compare with it
// first.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// What of the process context a processor reads; hosts of 3.7 may leave out
// what is not asked for.
class IProcessContextRequirements : public FUnknown
{
public:
    // Numbered differently from the bits in ProcessContext::state: tempo is bit 6 here but bit 10
    // there, so the masks cannot be exchanged.
    enum Flags : uint32
    {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10
    };

    // Returns Flags combined: tempo and time signature give 0x40 | 0x80 = 0xC0.
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;

    static constexpr FUID iid{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};

protected:
    ~IProcessContextRequirements() = default;
};

// Events ------------------------------------------------------------------------

struct NoteOnEvent
{
    int16 channel;
    int16 pitch; // 0..127
    float tuning; // cents
    float velocity; // 0..1
    int32 length;
    // Ties later events to this very note, which channel and pitch cannot do when the same pitch
    // sounds twice.
    int32 noteId;
};

// Not a shortened NoteOnEvent: there is no length, and tuning comes last, so the two cannot be
// copied onto each other.
struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent
{
    enum DataTypes : uint32
    {
        kMidiSysEx = 0
    };

    uint32 size;
    uint32 type;
    // Not owned by the event; a receiver that needs the bytes after the block has to copy them.
    const uint8* bytes;
};

struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure; // 0..1
    int32 noteId;
};

struct NoteExpressionValueEvent
{
    NoteExpressionTypeID typeId;
    int32 noteId;
    NoteExpressionValue value;
};

struct NoteExpressionTextEvent
{
    NoteExpressionTypeID typeId;
    int32 noteId;
    // Counts characters rather than bytes; the text itself stays with the sender.
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent
{
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent
{
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

// A MIDI message that has no event of its own (controllers, pitch bend,
// program change), sent from the processor to the host.
struct LegacyMIDICCOutEvent
{
    // Unsigned because ControllerNumbers go up to 132, beyond a signed byte.
    uint8 controlNumber; // ControllerNumbers
    int8 channel;
    int8 value;
    // The second data byte, for messages such as pitch bend that need two.
    int8 value2;
};

// One event of a block: a common head, then the data of its kind. The head takes 20 bytes and is
// padded to 24 because the union holds pointers and doubles; its largest member, the expression
// text, has 24 more, which makes 48.
struct Event
{
    enum EventFlags : uint16
    {
        kIsLive = 1 << 0,
        kUserReserved1 = 1 << 14,
        kUserReserved2 = 1 << 15
    };

    enum EventTypes : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        // The top of the 16-bit range, far from the consecutive types above.
        kLegacyMIDICCOutEvent = 65535
    };

    int32 busIndex;
    // Counted from the start of the block, so it is below numSamples.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // Only the member that type names may be read.
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

// MIDI controller numbers above the 128 control changes.
enum ControllerNumbers : CtrlNumber
{
    // Control changes take 0 to 127, so these begin right after them.
    kAfterTouch = 128,
    kPitchBend = 129,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132
};

class IEventList : public FUnknown
{
public:
    virtual int32 PLUGIN_API getEventCount() = 0;
    // Valid indexes run from 0 to getEventCount - 1.
    virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
    virtual tresult PLUGIN_API addEvent(Event& e) = 0;

    static constexpr FUID iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};

protected:
    ~IEventList() = default;
};

// Parameter changes ---------------------------------------------------------------

class IParamValueQueue : public FUnknown
{
public:
    virtual ParamID PLUGIN_API getParameterId() = 0;
    virtual int32 PLUGIN_API getPointCount() = 0;
    virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    // index receives the place of the point, which need not be the last. ParameterValueQueue
    // leaves it unchanged when it refuses a point.
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

    static constexpr FUID iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown
{
public:
    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
    // In ParameterChanges the queue stays the property of the list and comes without a reference
    // for the caller; a null answer means no room, so test it before adding points.
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;

    static constexpr FUID iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};

protected:
    ~IParameterChanges() = default;
};

// Host and plug-in are built separately and exchange these records as raw memory. The checks stop
// a build whose packing or type sizes would shift a field.
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(Chord) == 4);
static_assert(sizeof(FrameRate) == 8);
// The last field ends at byte 108; the alignment of the doubles rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
// Five integers take 20 bytes, padded to 24, and seven pointers of 8 bytes follow: the figure
// holds for 64-bit builds.
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, processContext) == 72);
static_assert(sizeof(NoteOnEvent) == 20);
static_assert(sizeof(NoteOffEvent) == 16);
static_assert(sizeof(DataEvent) == 16);
static_assert(sizeof(PolyPressureEvent) == 12);
static_assert(sizeof(NoteExpressionValueEvent) == 16);
static_assert(sizeof(NoteExpressionTextEvent) == 24);
static_assert(sizeof(ChordEvent) == 16);
static_assert(sizeof(ScaleEvent) == 16);
static_assert(sizeof(LegacyMIDICCOutEvent) == 4);
static_assert(sizeof(Event) == 48);
static_assert(offsetof(Event, flags) == 16);
static_assert(offsetof(Event, type) == 18);
// Guards the padding after type, on which the place of all event data depends.
static_assert(offsetof(Event, noteOn) == 24);

} // namespace Steinberg::Vst
