// The VST 2 plug-in interface as a C binary interface: the effect record, the
// dispatcher and host-callback opcodes, flags, and the records that travel
// through them (events, time, pins, speakers, the editor rectangle). Written
// from the published interface facts, for x86-64 Linux: no calling-convention
// decoration, natural alignment, pointers and intptr_t of 8 bytes. The
// static_asserts at the end hold the layout that hosts and plug-ins share.
//
// Names are global, as every VST 2 host and plug-in spells them.
#pragma once

#include <cstddef>
#include <cstdint>

// Declared ahead of its definition because the function types below take an AEffect pointer, while
// the record itself holds pointers of those types.
struct AEffect;

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstInt64 = std::int64_t;
using VstIntPtr = std::intptr_t;

// The effect's and the host's entry functions.
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// A module's entry point, exported as "VSTPluginMain" (and "main" by older
// plug-ins): the host's callback in, a new effect (or null) out.
using VstPluginMainProc = AEffect* (*)(audioMasterCallback host);

// Four-character codes: the first character in the most significant byte.
constexpr VstInt32 VstFourCharCode(char a, char b, char c, char d)
{
    // Each character passes through unsigned char first, or one above 0x7f would be sign-extended
    // and spill ones over the higher bytes. The shifts are done unsigned, so a large first
    // character does not overflow a signed integer.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Works out to 0x56737450: 'V' is 0x56, 's' 0x73, 't' 0x74 and 'P' 0x50. A host compares it with
// AEffect::magic to tell a real effect record from something else.
constexpr VstInt32 kEffectMagic = VstFourCharCode('V', 's', 't', 'P');
// The interface version a 2.4 host answers to audioMasterVersion.
constexpr VstInt32 kVstVersion = 2400;

// The plug-in creates and fills this record and the host calls through its pointers, handing the
// record back as the first argument. Both sides are compiled apart, so the order and width of the
// fields are the contract: a field cannot be added, removed or reordered.
struct AEffect
{
    VstInt32 magic; // kEffectMagic
    // Sits at offset 8: the 4-byte magic is followed by 4 bytes of padding that align the pointer.
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating process, no longer used
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags; // VstAEffectFlags
    // flags ends at byte 60, so 4 bytes of padding come before this field at 64.
    VstIntPtr resvd1; // reserved for the host
    VstIntPtr resvd2;
    VstInt32 initialDelay; // latency in samples
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object; // the plug-in's own object
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    // Overwrites the output buffers, where process adds to what they hold. effFlagsCanReplacing
    // announces it.
    AEffectProcessProc processReplacing;
    // Only to be called when effFlagsCanDoubleReplacing is set.
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from byte 136 to its full 192 bytes.
    char future[56];
};

// Bit masks to be combined and tested with &. A synth with an editor, chunks and replacing output
// has 256 + 1 + 32 + 16 = 305. Bits 6 and 7 have no name here.
enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to effect, through AEffect::dispatcher.
enum AEffectOpcodes : VstInt32
{
    // The numbers cross the binary boundary, so they must not be renumbered. They run from 0 to 79
    // without a gap.
    effOpen = 0,
    // The effect frees itself on this call, so the host must not touch the AEffect afterwards.
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // value 1 switches processing on and 0 switches it off. Sample rate and block size are set
    // while it is off.
    effMainsChanged = 12,
    // ptr is the address of an ERect pointer, which the effect sets to a rectangle of its own.
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    // ptr is the address of a data pointer that the effect fills in, and the answer is the number
    // of bytes. The memory stays the effect's, so the host copies it. index 0 asks for the whole
    // bank, 1 for the current program.
    effGetChunk = 23,
    // The reverse of effGetChunk: ptr is the data itself and value its size in bytes, with the
    // same meaning of index.
    effSetChunk = 24,
    // ptr is a VstEvents list for the coming block, so it is sent before the process call of that
    // block.
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    // ptr is a text naming the ability. The answer is 1 for yes, -1 for no and 0 for not known, so
    // a test for non-zero would take a no for a yes.
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    // Called repeatedly: each call writes a name to ptr and answers that plug-in's unique ID, and
    // 0 ends the list.
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

// Effect to host, through the audioMasterCallback.
enum AudioMasterOpcodes : VstInt32
{
    // index is the parameter and opt its new normalised value.
    audioMasterAutomate = 0,
    // Effects commonly ask this inside their entry function, before they have returned a record,
    // so the host's callback must cope with a null effect.
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    // The value 5 is skipped, so these opcodes are not a gapless range.
    audioMasterWantMidi = 6,
    // value is a mask of the VstTimeInfoFlags the effect would like. The answer is a VstTimeInfo
    // pointer, or null, cast to an integer; the flags in the record tell what was really filled
    // in.
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    // index is the wanted width and value the height, in pixels.
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    // Opens a gesture on the parameter in index. The audioMasterAutomate calls of the gesture
    // follow, and audioMasterEndEdit closes it.
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49
};

// Text buffer sizes, terminating NUL included.
enum VstStringConstants : VstInt32
{
    kVstMaxProgNameLen = 24,
    // Room for 7 characters and the NUL.
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100
};

// The Cockos extensions: effVendorSpecific with effGetParamDisplay or
// effString2Parameter as its index turns any value into text and back; an
// answer of kVstCockosAnswer or more says the effect did. A host that offers
// them answers effCanDo... "hasCockosExtensions" with kVstCockosExtensionsAnswer.
constexpr VstIntPtr kVstCockosAnswer = 0xbeef;
// Equals 3203334144, which fits the 8-byte VstIntPtr but not a VstInt32. Passing the answer
// through a 32-bit variable would make it negative and break the comparison.
constexpr VstIntPtr kVstCockosExtensionsAnswer = 0xbeef0000;

// Events ----------------------------------------------------------------------

enum VstEventTypes : VstInt32
{
    kVstMidiType = 1,
    kVstAudioType = 2,
    kVstVideoType = 3,
    kVstParameterType = 4,
    kVstTriggerType = 5,
    kVstSysExType = 6
};

// The common view of every event: read type first, then cast to the matching record. The first
// four fields lie at the same offsets in VstMidiEvent and VstMidiSysexEvent. A sysex record is 48
// bytes against 32 here, so copying one as a VstEvent would cut off its dump pointer.
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize; // of the whole record minus the first two fields
    VstInt32 deltaFrames; // offset in the block
    VstInt32 flags;
    char data[16];
};

// A list of event pointers; hosts allocate it with room for more than two.
struct VstEvents
{
    // The pointers start at byte 16, so a list of n events needs 16 + n * 8 bytes: 96 for ten.
    // sizeof(VstEvents) covers just two.
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

enum VstMidiEventFlags : VstInt32
{
    kVstMidiEventIsRealtime = 1 << 0
};

struct VstMidiEvent
{
    VstInt32 type; // kVstMidiType
    VstInt32 byteSize; // sizeof(VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // A note-on for middle C is 0x90, 60, 100, 0. char is signed on this platform, so 0x90 reads
    // as -112; convert to unsigned char before comparing or shifting.
    char midiData[4]; // one to three MIDI bytes, the fourth zero
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type; // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // The length of the data behind sysexDump. Sysex bytes are not NUL-terminated text, so this is
    // the only measure of their end.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // Points to bytes held outside the record, so copying the event copies the pointer and not the
    // message. Whoever keeps the event must copy the dump too.
    char* sysexDump;
    VstIntPtr resvd2;
};

// Time -----------------------------------------------------------------------

enum VstTimeInfoFlags : VstInt32
{
    // The low bits report what the transport is doing, while bits 8 to 15 say which VstTimeInfo
    // fields hold data. Playing with a known position and tempo is 2 + 512 + 1024 = 1538.
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

// Codes, not rates. 8 and 9 are unassigned, so a lookup table indexed by them needs those holes.
enum VstSmpteFrameRate : VstInt32
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

// Eight doubles, then six 4-byte integers: 64 + 24 = 88 bytes without padding. Apart from
// samplePos and sampleRate, a field is to be read only when its validity bit is set in flags;
// kVstCyclePosValid covers both cycle ends.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // At 120 beats per minute with a quarter-note beat, sample 44100 at a rate of 44100 is one
    // second in, so the position is 2.0.
    double ppqPos; // quarter notes
    double tempo; // beats per minute
    double barStartPos; // quarter notes
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate; // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags; // VstTimeInfoFlags
};

// Pins and speakers -------------------------------------------------------------

enum VstPinPropertiesFlags : VstInt32
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// The future bytes bring the record to 128: 64 + 4 + 4 + 8 + 48.
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags; // VstPinPropertiesFlags
    // Meaningful only when flags has kVstPinUseSpeaker.
    VstInt32 arrangementType; // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerType : VstInt32
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    // A second name for the same value, so a switch cannot have a case for both.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
};

enum VstSpeakerArrangementType : VstInt32
{
    // The two special arrangements are negative, so test for them before using the value as a
    // table index.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    kSpeakerArr102 = 28,
    // Not an arrangement but the count of the values 0 to 28.
    kNumSpeakerArr = 29
};

struct VstSpeakerProperties
{
    float azimuth; // radians, -pi..pi
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    // At byte 80, after four floats and the 64-byte name.
    VstInt32 type; // VstSpeakerType
    char future[28];
};

// Hosts allocate room for more than eight speakers by growing the record.
struct VstSpeakerArrangement
{
    VstInt32 type; // VstSpeakerArrangementType
    VstInt32 numChannels;
    // The record takes 8 + n * 112 bytes for n speakers: 904 as declared, 1352 for twelve. When
    // numChannels is above eight, sizeof is too small to copy it by.
    VstSpeakerProperties speakers[8];
};

// Categories, editor, languages, precision --------------------------------------

enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    // A module that contains several plug-ins, listed through effShellGetNextPlugin.
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
    // The number of categories above it, not a category.
    kPlugCategMaxCount = 12
};

// The editor's rectangle (effEditGetRect answers a pointer to one).
struct ERect
{
    // The order is top, left, bottom, right, with the vertical value first in each pair. The
    // values 0, 0, 300, 400 describe an editor 400 wide and 300 high.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// Starts at 1, so a 0 from audioMasterGetLanguage names no language.
enum VstHostLanguage : VstInt32
{
    kVstLangEnglish = 1,
    kVstLangGerman = 2,
    kVstLangFrench = 3,
    kVstLangItalian = 4,
    kVstLangSpanish = 5,
    kVstLangJapanese = 6
};

// Sent as the value of effSetProcessPrecision; it chooses between processReplacing with floats and
// processDoubleReplacing with doubles.
enum VstProcessPrecision : VstInt32
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

// Answers to audioMasterGetCurrentProcessLevel, telling an effect the kind of thread it is being
// called on.
enum VstProcessLevels : VstInt32
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4
};

// Plain states, not bits: reading and writing together is 4, not read | write, so compare with ==.
enum VstAutomationStates : VstInt32
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff = 1,
    kVstAutomationRead = 2,
    kVstAutomationWrite = 3,
    kVstAutomationReadWrite = 4
};

// These bits say which parts of VstParameterProperties the effect has filled in; a reader checks
// them before using the step, range or category fields.
enum VstParameterFlags : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6
};

struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags; // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    // Four 2-byte fields fill bytes 104 to 111, so categoryLabel follows at 112 without padding.
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

// The layout every VST 2 module on x86-64 expects.
static_assert(sizeof(void*) == 8, "these declarations describe the 64-bit interface");
// A size alone would miss fields that traded places, so offsets at the key points are held as
// well. Two neighbours of equal width, such as numInputs and numOutputs, could still be swapped
// without any assertion failing, so their order needs care by hand.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
// Six 4-byte fields, four MIDI bytes and detune come before it: 24 + 4 + 1 = 29.
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(sizeof(VstMidiSysexEvent) == 48);
// dumpBytes ends at 20, padding runs to 24 and resvd1 to 32.
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
// 8 bytes of header and 8 * 112 for the speakers.
static_assert(sizeof(VstSpeakerArrangement) == 904);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
