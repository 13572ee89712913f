/*
 * Turns the calls a VST 2 host makes through an AEffect record into virtual calls on an effect
 * object, and carries the effect's requests back to the host. The constructor fills the record
 * with static callbacks and a pointer to the object; each callback recovers the object from that
 * pointer and forwards the call. Control requests arrive as opcodes, which
 * AudioEffectX::dispatcher handles itself or, below effProcessEvents, leaves to
 * AudioEffect::dispatcher. Calls to the host go through CallHost with the same record. The record
 * is a member of the object, so effClose ends both.
 */
#include "Platform/PluginFormats/Vst2Effect.h"

namespace
{

// The code every effect answers to effIdentify: "NvEf".
constexpr VstIntPtr kEffectIdentity = VstFourCharCode('N', 'v', 'E', 'f');

// The host hands back only the record, so its object field is the way to the C++ object. A null
// record and a null field both come out as null, on which the static callbacks do nothing or
// answer 0.
AudioEffect* EffectOf(AEffect* effect)
{
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = &AudioEffect::dispatchEffectClass;
    cEffect.process = &AudioEffect::processClass;
    cEffect.setParameter = &AudioEffect::setParameterClass;
    cEffect.getParameter = &AudioEffect::getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // Starting values, one input and two outputs; a derived class changes them through
    // setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0F;
    // EffectOf casts this field straight back to AudioEffect*, the type that "this" has here
    // whatever class derives from it. Storing a pointer of another type would break the cast.
    // Copying is deleted, so the record can't end up pointing at a different effect.
    cEffect.object = this;
    cEffect.uniqueID = VstFourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = &AudioEffect::processReplacingClass;
    cEffect.processDoubleReplacing = &AudioEffect::processDoubleReplacingClass;
}

AudioEffect::~AudioEffect()
{
    // The derived part of the effect is already destroyed at this point, so an editor's destructor
    // must not rely on the derived effect's members or overrides.
    delete editor;
    editor = nullptr;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    (void)opt;
    char* const text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        // Only the hook runs here. The object is deleted by dispatchEffectClass, so calling
        // dispatcher directly with effClose leaves it alive.
        close();
        return 1;
    case effSetProgram:
        // The range is tested on the full-width value before the cast, so a huge number can't be
        // narrowed into a valid index. With 8 programs, 7 is passed on and 8 is ignored.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        // Through this switch the text methods are reached only with a non-null buffer; a null one
        // makes the opcode do nothing.
        if (text != nullptr)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text != nullptr)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text != nullptr)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text != nullptr)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text != nullptr)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        // Nonzero switches processing on, zero off. AudioEffectX::resume asks the host for MIDI
        // events, so an override that still wants them has to call it or wantEvents itself.
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        return editor != nullptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effIdentify:
        return kEffectIdentity;
    case effGetChunk:
        // A nonzero index selects the single preset, zero the whole bank. The result is the
        // chunk's size in bytes, with 0 meaning no data.
        return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The value is set before the host is told, so a host that reads the parameter back during the
    // notification gets the new value. Changes coming from the host enter through
    // setParameterClass and are not reported back, which avoids an echo.
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getChunk(void** data, bool)
{
    if (data != nullptr)
        *data = nullptr;
    return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool)
{
    return 0;
}

bool AudioEffect::beginEdit(VstInt32 index)
{
    return CallHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(VstInt32 index)
{
    return CallHost(audioMasterEndEdit, index) != 0;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // Installing the editor that is already installed must not delete it, or the effect would keep
    // a dangling pointer. Passing null deletes the current editor and clears the flag below.
    if (newEditor != editor)
        delete editor;
    editor = newEditor;
    SetFlag(effFlagsHasEditor, editor != nullptr);
}

VstInt32 AudioEffect::getMasterVersion()
{
    const VstIntPtr version = CallHost(audioMasterVersion);
    // 0 is also what CallHost gives without a host callback, so both cases come out as version 1.
    return version != 0 ? static_cast<VstInt32>(version) : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId()
{
    return static_cast<VstInt32>(CallHost(audioMasterCurrentId));
}

VstIntPtr AudioEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt)
{
    AudioEffect* const self = EffectOf(effect);
    if (self == nullptr)
        return 0;
    // effClose is caught here, outside the virtual dispatcher, so that deletion happens however a
    // derived class overrides it. The dispatcher runs first because close() needs the complete
    // object. After the delete neither self nor the record may be touched, hence the constant
    // answer, and the host must drop its AEffect pointer.
    if (opcode == effClose)
    {
        self->dispatcher(opcode, index, value, ptr, opt);
        delete self;
        return 1;
    }
    return self->dispatcher(opcode, index, value, ptr, opt);
}

float AudioEffect::getParameterClass(AEffect* effect, VstInt32 index)
{
    AudioEffect* const self = EffectOf(effect);
    return self != nullptr ? self->getParameter(index) : 0.0F;
}

void AudioEffect::setParameterClass(AEffect* effect, VstInt32 index, float value)
{
    if (AudioEffect* const self = EffectOf(effect))
        self->setParameter(index, value);
}

void AudioEffect::processClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (AudioEffect* const self = EffectOf(effect))
        self->process(inputs, outputs, sampleFrames);
}

void AudioEffect::processReplacingClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // Without an effect the output buffers stay as the host passed them; they are not cleared.
    if (AudioEffect* const self = EffectOf(effect))
        self->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::processDoubleReplacingClass(AEffect* effect, double** inputs, double** outputs,
                                              VstInt32 sampleFrames)
{
    if (AudioEffect* const self = EffectOf(effect))
        self->processDoubleReplacing(inputs, outputs, sampleFrames);
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // The split relies on the opcode numbering: the basic opcodes all lie below effProcessEvents,
    // 25. Opcode 10, for example, goes to the base class, while 25 and above are handled by the
    // switch below or answer 0.
    if (opcode < effProcessEvents)
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    char* const text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // The text is passed on even when null, so an override has to be ready for that.
        return string2parameter(index, text) ? 1 : 0;
    case effGetNumProgramCategories:
        return getNumCategories();
    case effGetProgramNameIndexed:
        // The value goes first and the index second, the reverse of their order in the dispatcher
        // call.
        return text != nullptr && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        // Two pointers are needed but the call has only one pointer argument, so the input
        // arrangement travels as an integer in value and the output arrangement in ptr.
        // effGetSpeakerArrangement uses the same layout with one more level of indirection.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBlockSizeAndSampleRate:
        // One opcode drives the same two setters as the separate opcodes, so overrides of them see
        // the change either way.
        setBlockSize(static_cast<VstInt32>(value));
        setSampleRate(opt);
        return 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return text != nullptr && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text != nullptr && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text != nullptr && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        // The index travels as the code, the value as the parameter.
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return canDo(text);
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return ptr != nullptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effGetSpeakerArrangement:
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        return 0;
    }
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    // Both results are cleared even though the answer is false, so a caller that ignores the
    // answer finds null instead of an uninitialised pointer.
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

void AudioEffectX::wantEvents(VstInt32 filter)
{
    CallHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    // The host returns the address as an integer. Without a host callback CallHost gives 0, which
    // becomes null, so callers must test the result.
    return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Only an answer of exactly 1 counts as accepted, unlike the calls below, which take any
    // nonzero answer.
    return CallHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged()
{
    return CallHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return CallHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return CallHost(audioMasterSizeWindow, width, height) != 0;
}

VstInt32 AudioEffectX::canHostDo(const char* text)
{
    // The const is cast away only to fit CallHost's pointer parameter; the text is meant to be
    // read, not written.
    return static_cast<VstInt32>(CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}
