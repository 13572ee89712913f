// The AAX-shaped layer the AAX player is written against: result codes,
// property and stem numbers, the chunk record, MIDI packets, the render
// context, and the interfaces the host side implements (collection,
// descriptors, property maps, controller, transport, MIDI nodes, automation,
// view container). No AAX host runs on Linux: this layer is driven by tests,
// and only what the player calls is declared. The base classes the player
// derives from (effect parameters, parameters, effect GUI) are in
// AaxEffectParameters.h and AaxParameter.h.
//
// Names are global, as the player spells them.
#pragma once

#include <cstddef>
#include <cstdint>

using AAX_Result = std::int32_t;
using AAX_CTypeID = std::uint32_t;
using AAX_CFieldIndex = std::int32_t;
using AAX_CParamID = const char*;
using AAX_CPropertyValue = std::int32_t;

// Four-character codes: the first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(char a, char b, char c, char d)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// Results.
constexpr AAX_Result AAX_SUCCESS = 0;
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
constexpr AAX_Result AAX_ERROR_UNIMPLEMENTED = -20009;

// Properties of effects and components.
enum AAX_EProperty : std::int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_UsesClientGUI = 110,
    AAX_eProperty_SupportsSideChainInput = 116,
    AAX_eProperty_ObservesInvokerWindow = 308
};

// Stem formats: the layout index shifted left by 16, plus the channel count.
constexpr std::uint32_t AAX_eStemFormat_None = 0xFF9C0000u;
constexpr std::uint32_t AAX_eStemFormat_INT32_MAX = 0x7FFFFFFFu;

constexpr std::int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(std::uint32_t stem)
{
    return static_cast<std::int32_t>(stem & 0xFFFFu);
}

// Plug-in category bits.
enum AAX_EPlugInCategory : std::uint32_t
{
    AAX_ePlugInCategory_None = 0,
    AAX_ePlugInCategory_EQ = 0x0001,
    AAX_ePlugInCategory_Dynamics = 0x0002,
    AAX_ePlugInCategory_Reverb = 0x0008,
    AAX_ePlugInCategory_Delay = 0x0010,
    AAX_ePlugInCategory_Modulation = 0x0020,
    AAX_ePlugInCategory_Harmonic = 0x0040,
    AAX_ePlugInCategory_SWGenerators = 0x0800,
    AAX_ePlugInCategory_Effect = 0x2000
};

// Identifiers of the procedures an effect descriptor registers.
constexpr AAX_CTypeID AAX_ProcPtrID_Create_EffectParameters = 0;
constexpr AAX_CTypeID AAX_ProcPtrID_Create_EffectGUI = 1;

// Resource kinds of AddResourceInfo.
constexpr AAX_CTypeID AAX_eResourceType_PageTable = 1;
constexpr AAX_CTypeID AAX_eResourceType_PageTableDir = 2;

// Data-in port kinds.
constexpr std::int32_t AAX_eDataInPortType_Unbuffered = 1;

// MIDI node kinds.
enum AAX_EMIDINodeType : std::int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1
};

// View container kinds.
constexpr std::int32_t AAX_eViewContainer_Type_HWND = 3;

// Notifications to the host.
constexpr AAX_CTypeID AAX_eNotificationEvent_ParameterMappingChanged = AAX_FourCC('A', 'X', 'p', 'm');
// Curve types of GetCurveData.
constexpr AAX_CTypeID AAX_eCurveType_Dynamics = AAX_FourCC('A', 'X', 'd', 'y');
constexpr AAX_CTypeID AAX_eCurveType_EQ = AAX_FourCC('A', 'X', 'e', 'q');
// The base class's own chunk of parameter values.
constexpr AAX_CTypeID AAX_ControlChunkID = AAX_FourCC('e', 'l', 'c', 'k');

// A state chunk: a fixed header, then the data. The writer fills fSize; a
// host hands the record over together with the bytes it holds.
struct AAX_SPlugInChunk
{
    std::int32_t fSize;
    std::int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];
    char fData[1];
};
// The bytes before the data.
constexpr std::int32_t AAX_kChunkHeaderBytes = 56;

// One MIDI message of a node's buffer.
struct AAX_CMidiPacket
{
    std::uint32_t mTimestamp;
    std::uint32_t mLength;
    unsigned char mData[4];
    bool mIsImmediate;
};

struct AAX_CMidiStream
{
    std::uint32_t mBufferSize;
    AAX_CMidiPacket* mBuffer;
};

class AAX_IMIDINode
{
public:
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;

protected:
    ~AAX_IMIDINode() = default;
};

// What a render call of one instance receives: field i is the i-th pointer.
// Data-in ports point at the last packet posted to them (null before any).
struct AAX_SPlayerRenderContext
{
    const float* bypassPacket;           // 0: data-in port, 4-byte packets
    void* const* instancePacket;         // 1: data-in port, pointer-sized packets
    float* const* inputs;                // 2: audio inputs
    float* const* outputs;               // 3: audio outputs
    const std::int32_t* bufferLength;    // 4: samples in this call
    AAX_IMIDINode* midiInput;            // 5: local MIDI input node
    AAX_IMIDINode* midiOutput;           // 6: local MIDI output node
    const std::int32_t* sideChainIndex;  // 7: the side-chain input's channel
};

namespace AAX_SPlayerRenderFields
{
constexpr AAX_CFieldIndex kBypass = 0;
constexpr AAX_CFieldIndex kInstance = 1;
constexpr AAX_CFieldIndex kInputs = 2;
constexpr AAX_CFieldIndex kOutputs = 3;
constexpr AAX_CFieldIndex kBufferLength = 4;
constexpr AAX_CFieldIndex kMidiInput = 5;
constexpr AAX_CFieldIndex kMidiOutput = 6;
constexpr AAX_CFieldIndex kSideChain = 7;
constexpr std::int32_t kCount = 8;
} // namespace AAX_SPlayerRenderFields

// The native process procedure: every instance context of one call.
using AAX_CProcessProc = void (*)(AAX_SPlayerRenderContext* const first[], const void* end);

class AAX_CEffectParameters;
class AAX_CEffectGUI;
using AAX_CreateEffectParametersProc = AAX_CEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_CEffectGUI* (*)();

class AAX_IPropertyMap
{
public:
    virtual AAX_Result AddProperty(std::int32_t property, AAX_CPropertyValue value) = 0;

protected:
    ~AAX_IPropertyMap() = default;
};

class AAX_IComponentDescriptor
{
public:
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize, std::int32_t portType) = 0;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, std::uint32_t stemFormat, const char* name) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                   std::uint32_t channelMask) = 0;
    // Owned by the descriptor; null when none can be made.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                             void* initProc, void* backgroundProc, AAX_CTypeID* procID) = 0;

protected:
    ~AAX_IComponentDescriptor() = default;
};

class AAX_IEffectDescriptor
{
public:
    // Owned by the effect descriptor; null when none can be made.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(std::uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(void* proc, AAX_CTypeID id) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResourceInfo(AAX_CTypeID type, const char* info) = 0;

protected:
    ~AAX_IEffectDescriptor() = default;
};

class AAX_ICollection
{
public:
    // Owned by the collection; null when none can be made.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(std::uint32_t version) = 0;

protected:
    ~AAX_ICollection() = default;
};

// The module's one export.
using AAX_GetEffectDescriptionsProc = AAX_Result (*)(AAX_ICollection* collection);

class AAX_IController
{
public:
    virtual AAX_Result GetSampleRate(float* rate) const = 0;
    virtual AAX_Result GetInputStemFormat(std::uint32_t* stem) const = 0;
    virtual AAX_Result GetOutputStemFormat(std::uint32_t* stem) const = 0;
    virtual AAX_Result SetSignalLatency(std::int32_t samples) = 0;
    // Copies the payload; the render context's field then points at it.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) = 0;
    virtual AAX_Result SendNotification(AAX_CTypeID type, const void* data, std::uint32_t size) = 0;

protected:
    ~AAX_IController() = default;
};

class AAX_ITransport
{
public:
    virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
    virtual AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentTickPosition(std::int64_t* ticks) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* startTicks,
                                              std::int64_t* endTicks) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(std::int64_t* samples) const = 0;
    virtual AAX_Result GetBarBeatPosition(std::int32_t* bars, std::int32_t* beats, std::int64_t* displayTicks,
                                          std::int64_t sampleLocation) const = 0;
    virtual AAX_Result GetCurrentTicksPerBeat(std::int32_t* ticks) const = 0;
    virtual AAX_Result GetTimeCodeInfo(std::int32_t* frameRate, std::int32_t* offset) const = 0;

protected:
    ~AAX_ITransport() = default;
};

// The host's automation of parameters.
class AAX_IAutomationDelegate
{
public:
    virtual AAX_Result Touch(AAX_CParamID id) = 0;
    virtual AAX_Result Release(AAX_CParamID id) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) = 0;
    virtual AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) = 0;
    virtual AAX_Result ParameterNameChanged(AAX_CParamID id) = 0;

protected:
    ~AAX_IAutomationDelegate() = default;
};

struct AAX_Point
{
    float vert;
    float horz;
};

class AAX_IViewContainer
{
public:
    virtual std::int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;

protected:
    ~AAX_IViewContainer() = default;
};

// Where description failures are reported: the source's name, the line and
// the failed expression. Reports never change the flow.
using AAX_AssertionHook = void (*)(const char* file, std::int32_t line, const char* expression);
void AAX_SetAssertionHook(AAX_AssertionHook hook);
void AAX_HandleAssertFailure(const char* file, std::int32_t line, const char* expression);

#define AAX_ASSERT_AT(file, condition)                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            AAX_HandleAssertFailure(file, __LINE__, #condition);                                                       \
    } while (false)

static_assert(sizeof(void*) == 8, "these declarations describe the 64-bit layer");
static_assert(offsetof(AAX_SPlugInChunk, fSize) == 0);
static_assert(offsetof(AAX_SPlugInChunk, fVersion) == 4);
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20);
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24);
static_assert(offsetof(AAX_SPlugInChunk, fData) == AAX_kChunkHeaderBytes);
static_assert(sizeof(AAX_CMidiPacket) == 16);
static_assert(offsetof(AAX_SPlayerRenderContext, instancePacket) == 8 * AAX_SPlayerRenderFields::kInstance);
static_assert(offsetof(AAX_SPlayerRenderContext, bufferLength) == 8 * AAX_SPlayerRenderFields::kBufferLength);
static_assert(offsetof(AAX_SPlayerRenderContext, sideChainIndex) == 8 * AAX_SPlayerRenderFields::kSideChain);
static_assert(sizeof(AAX_SPlayerRenderContext) == 8 * AAX_SPlayerRenderFields::kCount);
