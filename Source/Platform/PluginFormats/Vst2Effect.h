// The effect side of the VST 2 interface as classes: AudioEffect (the effect
// record, the first 25 dispatcher opcodes, parameters, programs, chunks),
// AudioEffectX (the opcodes from 25 on and the calls back to the host) and
// AEffEditor. A plug-in derives from AudioEffectX and overrides what it
// serves; the static callbacks put into the AEffect record turn the host's
// calls into virtual calls. Operations not overridden give the interface's
// neutral answers (0, false, empty texts).
//
// Host input is never trusted: null pointers give neutral answers, indices
// are passed on as the host gave them (the overriding class checks them).
#pragma once

#include "Platform/PluginFormats/Vst2.h"

class AudioEffect;

// An effect's editor window. Owned by the effect once installed with
// AudioEffect::setEditor.
class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // The editor's rectangle, which stays the editor's; false when it has none.
    virtual bool getRect(ERect** rect)
    {
        if (rect != nullptr)
            *rect = nullptr;
        return false;
    }
    // ptr: the host's parent window.
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool isOpen() const { return systemWindow != nullptr; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

class AudioEffect
{
public:
    static constexpr float kDefaultSampleRate = 44100.0F;
    static constexpr VstInt32 kDefaultBlockSize = 1024;

    // A null audioMaster is allowed: every call to the host then answers 0.
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Opcodes 0 to 24; anything else answers 0.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name)
    {
        if (name != nullptr)
            *name = 0;
    }
    virtual VstInt32 getProgram() { return curProgram; }

    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0F; }
    // setParameter, then the host hears of it (audioMasterAutomate).
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual void getParameterLabel(VstInt32, char* label) { Clear(label); }
    virtual void getParameterDisplay(VstInt32, char* text) { Clear(text); }
    virtual void getParameterName(VstInt32, char* text) { Clear(text); }

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }

    // data receives the effect's own buffer; the size in bytes is answered.
    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

    virtual void process(float**, float**, VstInt32) {}
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double**, double**, VstInt32) {}

    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return editor; }
    // Takes the editor over (deleting the previous one) and sets or clears
    // effFlagsHasEditor.
    void setEditor(AEffEditor* newEditor);
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 count) { cEffect.numInputs = count; }
    void setNumOutputs(VstInt32 count) { cEffect.numOutputs = count; }
    // Only stores: the host reads it after ioChanged or at the next resume.
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state = true) { SetFlag(effFlagsCanReplacing, state); }
    void canDoubleReplacing(bool state = true) { SetFlag(effFlagsCanDoubleReplacing, state); }
    void programsAreChunks(bool state = true) { SetFlag(effFlagsProgramChunks, state); }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }
    // The host's interface version; 1 when the host does not answer.
    VstInt32 getMasterVersion();
    VstInt32 getCurrentUniqueId();

    // The callbacks the AEffect record holds. effClose deletes the effect
    // after it answered.
    static VstIntPtr dispatchEffectClass(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt);
    static float getParameterClass(AEffect* effect, VstInt32 index);
    static void setParameterClass(AEffect* effect, VstInt32 index, float value);
    static void processClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processReplacingClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processDoubleReplacingClass(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);

protected:
    // A call to the host; 0 without one.
    VstIntPtr CallHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F);
    void SetFlag(VstInt32 flag, bool state)
    {
        cEffect.flags = state ? (cEffect.flags | flag) : (cEffect.flags & ~flag);
    }
    static void Clear(char* text)
    {
        if (text != nullptr)
            *text = 0;
    }

    float sampleRate = kDefaultSampleRate;
    VstInt32 blockSize = kDefaultBlockSize;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    AEffect cEffect{};
};

class AudioEffectX : public AudioEffect
{
public:
    using AudioEffect::AudioEffect;

    // Opcodes 25 to 79 here, the others through AudioEffect.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    void resume() override { wantEvents(); }

    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual VstInt32 getNumCategories() { return 1; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool copyProgram(VstInt32) { return false; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    // 1 yes, -1 no, 0 unknown; extensions answer codes of their own.
    virtual VstIntPtr canDo(char*) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual bool getParameterProperties(VstInt32, VstParameterProperties*) { return false; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool setProcessPrecision(VstInt32) { return false; }
    virtual VstInt32 setTotalSampleToProcess(VstInt32 value) { return value; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }

    // Calls to the host.
    // Asks for MIDI events (audioMasterWantMidi).
    void wantEvents(VstInt32 filter = 1);
    // The host's time info with at least the fields of the mask, or null.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool sendVstEventsToHost(VstEvents* events);
    bool ioChanged();
    bool updateDisplay();
    // Asks the host to give the editor's window this size
    // (audioMasterSizeWindow); true when it did.
    bool sizeWindow(VstInt32 width, VstInt32 height);
    // The host's answer to audioMasterCanDo: 1 yes, -1 no, 0 unknown.
    VstInt32 canHostDo(const char* text);
    void isSynth(bool state = true) { SetFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { SetFlag(effFlagsNoSoundInStop, state); }
};
