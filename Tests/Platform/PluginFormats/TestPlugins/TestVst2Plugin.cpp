// A VST 2 effect for the hosting tests, over our own Vst2.h only: stereo in
// and out, ID 'HtV2', parameters "Gain" (0.5), "Tone" (0.25) and "Mix" (1.0),
// three named programs, 64 samples of latency. out = in x 2 x gain, 64
// samples late, so unity gain at the default. Every dispatcher opcode,
// parameter write and block is logged (TestPluginLog.h).
//
// Variants: HALVANE_TEST_VST2_MAIN_ONLY exports "main" without
// "VSTPluginMain".

#include "Platform/PluginFormats/Vst2.h"

#include "TestPluginLogExports.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

using HalvaneTestPlugins::LogCall;

// The delay line, the bus checks and the pin answers are all sized by kChannels. kLatency is both
// the ring length and the initialDelay reported to the host, so the reported latency and the real
// delay change together.
constexpr int kChannels = 2;
constexpr int kParams = 3;
constexpr int kPrograms = 3;
constexpr int kLatency = 64;

// The order here is the parameter index: 0 is the gain that Process reads, while 1 and 2 are
// stored and read back but do not touch the audio.
const char* const kParamNames[kParams] = {"Gain", "Tone", "Mix"};
const char* const kParamLabels[kParams] = {"x", "%", "%"};
const float kDefaults[kParams] = {0.5f, 0.25f, 1.0f};

// Each program holds its own full set of parameter values, so switching programs switches the gain
// at once, and a parameter write changes only the current program.
struct Program
{
    char name[kVstMaxProgNameLen];
    float values[kParams];
};

// The opcode names the log records, by number; null for those not logged by
// name (they are logged as "dispatcher" with the opcode).
const char* OpcodeName(VstInt32 opcode)
{
    // The names are literals because the log keeps the bare pointer and may be read after the
    // effect is deleted.
    switch (opcode)
    {
    case effOpen:
        return "effOpen";
    case effClose:
        return "effClose";
    case effSetProgram:
        return "effSetProgram";
    case effSetSampleRate:
        return "effSetSampleRate";
    case effSetBlockSize:
        return "effSetBlockSize";
    case effMainsChanged:
        return "effMainsChanged";
    case effProcessEvents:
        return "effProcessEvents";
    case effSetSpeakerArrangement:
        return "effSetSpeakerArrangement";
    case effSetBypass:
        return "effSetBypass";
    default:
        return nullptr;
    }
}

void CopyText(void* destination, std::size_t size, const char* text)
{
    // The text goes through "%s" and not in as the format, since the label "%" would otherwise be
    // taken as a conversion. snprintf cuts long text and terminates it within size, so a size of 8
    // holds 7 characters.
    if (destination != nullptr)
        std::snprintf(static_cast<char*>(destination), size, "%s", text);
}

// The host holds only the AEffect inside this object. The static callbacks find their way back
// through AEffect::object, so the object must not be copied or moved once created. It owns itself
// from CreateEffect until the host sends effClose, which deletes it; the host must not use the
// pointer after that.
class TestEffect
{
public:
    TestEffect()
    {
        // Zeroing comes first, so that fields not set below reach the host as zero or null.
        std::memset(&m_effect, 0, sizeof(m_effect));
        m_effect.magic = kEffectMagic;
        m_effect.dispatcher = &Dispatcher;
        m_effect.setParameter = &SetParameter;
        m_effect.getParameter = &GetParameter;
        m_effect.processReplacing = &ProcessReplacing;
        m_effect.numPrograms = kPrograms;
        m_effect.numParams = kParams;
        m_effect.numInputs = kChannels;
        m_effect.numOutputs = kChannels;
        m_effect.flags = effFlagsCanReplacing;
        m_effect.initialDelay = kLatency;
        m_effect.ioRatio = 1.0f;
        m_effect.object = this;
        m_effect.uniqueID = VstFourCharCode('H', 't', 'V', '2');
        m_effect.version = 1;
        const char* const names[kPrograms] = {"Unity", "Quiet", "Loud"};
        // With out = in x 2 x gain, "Unity" gives a factor of 1, "Quiet" 0.25 and "Loud" 2. Only
        // the gain differs between the programs; the other two values start at their defaults.
        const float gains[kPrograms] = {0.5f, 0.125f, 1.0f};
        for (int p = 0; p < kPrograms; ++p)
        {
            CopyText(m_programs[p].name, sizeof(m_programs[p].name), names[p]);
            for (int i = 0; i < kParams; ++i)
                m_programs[p].values[i] = kDefaults[i];
            m_programs[p].values[0] = gains[p];
        }
        std::memset(m_delay, 0, sizeof(m_delay));
    }

    AEffect* GetEffect() { return &m_effect; }

private:
    static TestEffect* From(AEffect* effect) { return static_cast<TestEffect*>(effect->object); }

    static VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt)
    {
        const char* name = OpcodeName(opcode);
        // The sample rate travels in opt: it is logged in whole hertz.
        const VstIntPtr logged = opcode == effSetSampleRate ? static_cast<VstIntPtr>(opt) : value;
        // The call is logged before it is carried out, so effClose is recorded while the object
        // still exists. A rate of 44100.0 is logged as ("effSetSampleRate", 44100), whereas
        // effGetProgram, which has no name here, becomes ("dispatcher", its opcode number).
        LogCall(name != nullptr ? name : "dispatcher", name != nullptr ? logged : opcode);
        TestEffect* self = From(effect);
        const VstIntPtr answer = self->Dispatch(opcode, index, value, ptr);
        // Deletion waits until Dispatch has returned, because Dispatch works on the members; the
        // answer is already a local copy.
        if (opcode == effClose)
            delete self;
        return answer;
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr)
    {
        Program& current = m_programs[m_program];
        switch (opcode)
        {
        case effOpen:
        case effClose:
            return 0;
        case effSetProgram:
            // An index outside 0 to 2 leaves the current program as it was, which keeps m_program
            // valid for the unchecked array accesses elsewhere.
            if (value >= 0 && value < kPrograms)
                m_program = static_cast<int>(value);
            return 0;
        case effGetProgram:
            return m_program;
        case effSetProgramName:
            if (ptr != nullptr)
                CopyText(current.name, sizeof(current.name), static_cast<const char*>(ptr));
            return 0;
        case effGetProgramName:
            CopyText(ptr, kVstMaxProgNameLen, current.name);
            return 0;
        case effGetProgramNameIndexed:
            if (index < 0 || index >= kPrograms)
                return 0;
            CopyText(ptr, kVstMaxProgNameLen, m_programs[index].name);
            return 1;
        case effGetParamLabel:
        case effGetParamName:
        case effGetParamDisplay:
            return ParamText(opcode, index, ptr);
        case effString2Parameter:
            if (index < 0 || index >= kParams || ptr == nullptr)
                return 0;
            // This goes through the same callback the host uses, so the log also gets a
            // "setParameter" entry. Text without a leading number gives 0, as atof does, and the
            // value is not clamped.
            SetParameter(&m_effect, index, static_cast<float>(std::atof(static_cast<const char*>(ptr))));
            return 1;
        case effCanBeAutomated:
            return index >= 0 && index < kParams ? 1 : 0;
        case effSetSampleRate:
        case effSetBlockSize:
            return 0;
        case effMainsChanged:
            // Only switching on clears the ring, so the first 64 samples after each resume are
            // silent and nothing from the previous run is heard.
            if (value != 0)
            {
                std::memset(m_delay, 0, sizeof(m_delay));
                m_delayPosition = 0;
            }
            return 0;
        case effGetInputProperties:
        case effGetOutputProperties:
            return PinProperties(opcode == effGetInputProperties, index, ptr);
        case effGetPlugCategory:
            return kPlugCategEffect;
        case effSetSpeakerArrangement:
        {
            // The input arrangement arrives as a pointer in value and the output one in ptr. Only
            // the channel counts are compared, and nothing is stored: the effect stays stereo
            // whatever is asked.
            const auto* inputs = reinterpret_cast<const VstSpeakerArrangement*>(value);
            const auto* outputs = static_cast<const VstSpeakerArrangement*>(ptr);
            return inputs != nullptr && outputs != nullptr && inputs->numChannels == kChannels &&
                           outputs->numChannels == kChannels
                       ? 1
                       : 0;
        }
        case effGetEffectName:
            CopyText(ptr, kVstMaxEffectNameLen, "Halvane Test VST2");
            return 1;
        case effGetVendorString:
            CopyText(ptr, kVstMaxVendorStrLen, "Halvane Tests");
            return 1;
        case effGetProductString:
            CopyText(ptr, kVstMaxProductStrLen, "Halvane Test Gain");
            return 1;
        case effGetVendorVersion:
            return 1000;
        case effCanDo:
            return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstEvents") == 0 ? 1 : 0;
        case effGetTailSize:
            return 1; // no tail
        case effGetVstVersion:
            return kVstVersion;
        case effProcessEvents:
        {
            const auto* events = static_cast<const VstEvents*>(ptr);
            return events != nullptr && events->numEvents >= 0 ? 1 : 0;
        }
        default:
            return 0;
        }
    }

    VstIntPtr ParamText(VstInt32 opcode, VstInt32 index, void* ptr) const
    {
        // The check covers the three text opcodes at once. The answer is 0 whether or not text was
        // written, so a caller has to look at the buffer.
        if (index < 0 || index >= kParams || ptr == nullptr)
            return 0;
        if (opcode == effGetParamName)
            CopyText(ptr, kVstMaxParamStrLen, kParamNames[index]);
        else if (opcode == effGetParamLabel)
            CopyText(ptr, kVstMaxParamStrLen, kParamLabels[index]);
        else
            std::snprintf(static_cast<char*>(ptr), kVstMaxParamStrLen, "%.3f",
                          static_cast<double>(m_programs[m_program].values[index]));
        return 0;
    }

    static VstIntPtr PinProperties(bool input, VstInt32 index, void* ptr)
    {
        if (index < 0 || index >= kChannels || ptr == nullptr)
            return 0;
        auto* pin = static_cast<VstPinProperties*>(ptr);
        std::memset(pin, 0, sizeof(*pin));
        CopyText(pin->label, sizeof(pin->label), input ? (index == 0 ? "In L" : "In R") : (index == 0 ? "Out L" : "Out R"));
        CopyText(pin->shortLabel, sizeof(pin->shortLabel), index == 0 ? "L" : "R");
        pin->flags = kVstPinIsActive | kVstPinIsStereo;
        pin->arrangementType = kSpeakerArrStereo;
        return 1;
    }

    static void SetParameter(AEffect* effect, VstInt32 index, float value)
    {
        // Logged before the range check, so writes to an index the effect does not have also
        // appear in the log.
        LogCall("setParameter", index);
        TestEffect* self = From(effect);
        if (index >= 0 && index < kParams)
            self->m_programs[self->m_program].values[index] = value;
    }

    static float GetParameter(AEffect* effect, VstInt32 index)
    {
        TestEffect* self = From(effect);
        return index >= 0 && index < kParams ? self->m_programs[self->m_program].values[index] : 0.0f;
    }

    static void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
    {
        LogCall("processReplacing", sampleFrames);
        From(effect)->Process(inputs, outputs, sampleFrames);
    }

    void Process(float** inputs, float** outputs, VstInt32 sampleFrames)
    {
        // The factor is read once per block, so a parameter write is heard from the next block on.
        // It is applied on the way out of the ring, so it also scales the 64 samples already
        // waiting there.
        const float factor = 2.0f * m_programs[m_program].values[0];
        for (VstInt32 n = 0; n < sampleFrames; ++n)
        {
            for (int c = 0; c < kChannels; ++c)
            {
                const float in = inputs != nullptr && inputs[c] != nullptr ? inputs[c][n] : 0.0f;
                // The slot is read before it is overwritten, which makes the delay exactly the
                // ring length: a sample stored at frame 10 comes out at frame 74. The input is
                // also read before the output is written, so a channel may be processed in place.
                const float delayed = m_delay[c][m_delayPosition];
                m_delay[c][m_delayPosition] = in;
                if (outputs != nullptr && outputs[c] != nullptr)
                    outputs[c][n] = delayed * factor;
            }
            // The position is shared by both channels and therefore moves once per frame, after
            // the channel loop.
            m_delayPosition = (m_delayPosition + 1) % kLatency;
        }
    }

    AEffect m_effect;
    Program m_programs[kPrograms];
    int m_program = 0;
    float m_delay[kChannels][kLatency];
    int m_delayPosition = 0;
};

AEffect* CreateEffect(audioMasterCallback host)
{
    // Logged ahead of the host check, so a refused start still leaves its entry.
    LogCall("entry");
    // A host that is not there (or too old) gets no effect.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // A failed allocation becomes a null answer, as no exception may pass through the C entry
    // points.
    auto* effect = new (std::nothrow) TestEffect;
    return effect != nullptr ? effect->GetEffect() : nullptr;
}

} // namespace

#ifndef HALVANE_TEST_VST2_MAIN_ONLY
// Both entry points lead to CreateEffect, so the log entry "entry" does not tell which symbol the
// host found.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return CreateEffect(host);
}
#endif

// "main" cannot be declared as a C++ function of this type: an assembler
// name gives the symbol.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMainLegacy(audioMasterCallback host) __asm__("main");
// The definition takes the symbol name from the declaration above, which must therefore come
// first. This entry is built in both variants.
extern "C" AEffect* VSTPluginMainLegacy(audioMasterCallback host)
{
    return CreateEffect(host);
}
