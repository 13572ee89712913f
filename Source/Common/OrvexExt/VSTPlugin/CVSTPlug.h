#pragma once

#include "Common/OrvexExt/VSTPlugin/CVSTParamAdapter.h"
#include "Common/OrvexExt/VSTPlugin/VSTMIDI.h"
#include "Filters/HalvaneSettings.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Platform/PluginFormats/Vst2Effect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
class IIOConfiguration;
class IProcessInfo;
} // namespace Orvex::Audio::DSP
namespace Orvex::Audio::Plugin
{
class CAudioPluginInternalsBase;
class IPluginGUI;
class IStaticSettings;
struct PluginDefinition;
} // namespace Orvex::Audio::Plugin
namespace Orvex::GUI
{
class CMainThreadInvoker;
}
namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace OrvexExt::VSTPlugin
{

// Where a test puts an instance's static settings and timers; without them
// the module's settings and the shared timer thread serve.
struct VSTPlugEnvironment
{
    Orvex::Audio::Plugin::IStaticSettings* settings = nullptr;
    Orvex::System::ITimerProvider* timers = nullptr;
};

// The VST 2 effect of one player instance over the plug-in internals: the
// package's parameters as the host's flat list (bypass first, then the
// inputs, then the outputs as "OUT:" names), its script on every block with
// MIDI both ways and time info, its state as one chunk, latency and tail.
//
// Threads: the host's main thread calls the dispatcher (the thread that
// made the effect is where host notifications from other threads are
// delivered: every dispatcher call there first runs what waits for it); the
// audio thread calls processEvents and processReplacing, which never
// allocate, never wait for another thread and never call the host's I/O
// notifications; the internals' timer thread runs the idle check every
// 100 ms; an editor in another X client's window has its windows on an
// editor thread of its own (see VSTPlugEditor).
class CVSTPlug : public AudioEffectX,
                 public virtual Orvex::Serialization::ISerializable,
                 private IVSTParamHost,
                 private IVSTEventsSink
{
public:
    static constexpr std::int32_t kIdleTimerMs = 100;
    static constexpr VstInt32 kMidiChannels = 16;
    // The largest block the effect prepares for; longer ones run in slices.
    static constexpr VstInt32 kMaxBlockSize = PluginsFilters::HalvaneSettings::kMaxHostBlockSize;
    // The largest chunk the effect reads.
    static constexpr VstInt32 kMaxChunkBytes = PluginsFilters::HalvaneSettings::kMaxStateChunkBytes;
    static constexpr const char* kProgramName = "User Program";
    static constexpr const char* kHostKindName = "VST";

    using Environment = VSTPlugEnvironment;

    // The definition's filter and GUI are taken over; with a GUI the effect
    // has an editor.
    CVSTPlug(audioMasterCallback audioMaster, const Orvex::Audio::Plugin::PluginDefinition& definition,
             const Environment& environment = {});
    ~CVSTPlug() override;

    // AudioEffect / AudioEffectX.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void open() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;

    VstInt32 processEvents(VstEvents* events) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    float getParameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float position) override;
    void setParameterAutomated(VstInt32 index, float position) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool setBypass(bool on) override;
    VstIntPtr vendorSpecific(VstInt32 code, VstIntPtr index, void* ptr, float position) override;

    void setProgram(VstInt32) override {}
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    // Host threads, any number at once (a project save beside a preset
    // save): each thread's chunk stays valid until that thread's next
    // getChunk or the next switch-on. Allocates; never on the audio thread.
    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstPlugCategory getPlugCategory() override;
    bool getInputProperties(VstInt32 pin, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 pin, VstPinProperties* properties) override;
    VstInt32 getGetTailSize() override;
    VstIntPtr canDo(char* text) override;
    VstInt32 getNumMidiInputChannels() override { return kMidiChannels; }
    VstInt32 getNumMidiOutputChannels() override { return kMidiChannels; }

    // Added to the filter's latency in what the effect reports.
    virtual VstInt32 GetExtraLatency() { return 0; }
    // Without filter outputs: the host's inputs copied to its outputs.
    virtual void PassThrough(float** inputs, float** outputs, VstInt32 sampleFrames);

    // The plug-in state (what a chunk holds).
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override;

    // The index of the filter's I/O configuration that holds the channels in
    // use with the least excess; -1 when none does.
    std::int32_t ChooseIOConfiguration() const;
    // The idle check and the outputs-refresh command (public for tests that
    // tick them by hand).
    void OnIdleTimer();
    void OnOutputsChanged();

    Orvex::Audio::Plugin::CAudioPluginInternalsBase& GetInternals() { return *m_internals; }
    std::int32_t GetInputsInUse() const { return m_numInputsInUse; }
    std::int32_t GetOutputsInUse() const { return m_numOutputsInUse; }
    bool IsBypassed() const { return m_bypassed.load(std::memory_order_relaxed); }
    std::int32_t GetPreparedBlockSize() const { return m_preparedBlockSize; }

    // Runs up to kMaxPostedPerCall waiting messages of the calling thread's
    // windows (the bound thread's posted work, an editor's paints and timers).
    static void RunThreadMessages();

    // A version text as a number: 1.2.3 → 1230, 1.05 → 1050, 3 → 3000.
    static VstInt32 ParseVersionNumber(const char* text);
    // The host category of a product category.
    static VstPlugCategory MapCategory(std::int32_t productCategory);

private:
    // IVSTParamHost.
    void AutomateParameter(VstInt32 index, float position) override { setParameterAutomated(index, position); }
    void BeginParameterEdit(VstInt32 index) override { beginEdit(index); }
    void EndParameterEdit(VstInt32 index) override { endEdit(index); }
    bool IsUpdatingBlockOutputs() const override { return m_updatingBlockOutputs; }
    bool IsOutputAutomated(std::int32_t index) const override;
    Orvex::System::IThreadInvoker* GetNotificationInvoker() const override;
    // IVSTEventsSink.
    void SendEvents(VstEvents& events) override { sendVstEventsToHost(&events); }

    void Prepare(bool initialize);
    // The longest slice a block runs in: the prepared size, or the default
    // block size before the first preparation with one.
    std::int32_t GetSliceLimit() const { return m_preparedBlockSize > 0 ? m_preparedBlockSize : kDefaultBlockSize; }
    void RunBlock(float** inputs, float** outputs, std::int32_t sampleFrames,
                  const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& midi);
    // A host block longer than the prepared size, as slices of that size
    // (each with its events); kept apart from the usual block's code.
    [[gnu::noinline]] void RunSlices(float** inputs, float** outputs, std::int32_t sampleFrames, std::int32_t limit);
    void SendOutputsToHost();
    // The output update of a block whose refresh is due (or pending).
    [[gnu::noinline]] void RefreshOutputsForHost(Orvex::Audio::MIDI::IMIDITarget& target);
    // Outputs the filter does not write: zeros, or the input when it has no
    // outputs. Seldom needed, so kept out of the block's code.
    [[gnu::cold]] [[gnu::noinline]] void FillUnusedOutputs(float** inputs, float** outputs, std::int32_t n,
                                                           std::int32_t written);
    // What the block gathered goes to the host; most blocks gather nothing.
    void SendGatheredEvents()
    {
        if (m_midiOut.GetCount() > 0)
            m_midiOut.Flush();
        m_midiOut.Clear();
    }
    void ReportLatency();
    void RunPostedWork();
    void PostOrRun(Orvex::Core::ICommand& command);
    void CallIOChanged() { ioChanged(); }
    // The adapters take the descriptions' names, then the host is told.
    void CallUpdateDisplay();
    // The adapter of a VST index (inputs first, then outputs), or null.
    CVSTParamAdapter* FindAdapter(VstInt32 index) const;
    // The description behind a VST index, or null.
    const Orvex::DataModel::Objects::IConstParamInfo* FindFilterInfo(VstInt32 index) const;
    const Orvex::Audio::DSP::IIOConfiguration* CurrentIOConfiguration() const;
    const Orvex::Audio::DSP::IProcessInfo* GetProcessInfo() const;
    bool GetPinProperties(VstInt32 pin, VstPinProperties* properties, bool input);
    const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const;

    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginInternalsBase> m_internals;
    // The definition's GUI, the instance's; goes after the internals' shutdown.
    std::unique_ptr<Orvex::Audio::Plugin::IPluginGUI> m_gui;
    std::atomic<bool> m_bypassed{false};
    std::unique_ptr<Orvex::Audio::DSP::CAudioStream[]> m_inputStreams;
    std::unique_ptr<Orvex::Audio::DSP::CAudioStream[]> m_outputStreams;
    std::int32_t m_inputStreamsCount = 0;
    std::int32_t m_outputStreamsCount = 0;
    // What every block reads next to each other: on a block after a sleep
    // each line of the effect it touches is a cache miss.
    std::int32_t m_numInputsInUse = 0;
    std::int32_t m_numOutputsInUse = 0;
    std::atomic<std::int32_t> m_tailSize{0};
    bool m_hostSendsTimeInfo = false;
    std::atomic<bool> m_updatingBlockOutputs{false};
    std::int32_t m_preparedBlockSize = -1;
    // What null host inputs read, and where null host outputs are written.
    float m_zero = 0.0F;
    std::vector<float> m_discard;
    CMIDIEventQueue m_midiIn{kMaxBlockEvents};
    std::unique_ptr<CVSTParamsAdapter> m_inputParams;
    std::unique_ptr<CConstVSTParamsAdapter> m_outputParams;
    VstInt32 m_inputArrangement = -1;
    VstInt32 m_outputArrangement = -1;
    std::atomic<std::int32_t> m_ioChangedRequest{0};
    CVSTOutputEvents m_midiOut{this};
    // The events of one slice of a block longer than the prepared size.
    CMIDISliceEvents m_sliceMidi{m_midiIn};
    std::unique_ptr<float*[]> m_sliceInputs;
    std::unique_ptr<float*[]> m_sliceOutputs;
    Orvex::Audio::MIDI::CMIDIEvent m_scratchInEvent;
    // The chunk text last handed to each host thread, under m_chunkLock.
    struct SChunkText
    {
        std::thread::id thread;
        std::unique_ptr<char[]> text;
    };
    std::mutex m_chunkLock;
    std::vector<SChunkText> m_chunkTexts;
    Orvex::Core::TCommand<CVSTPlug> m_outputsChangedCommand{this, &CVSTPlug::OnOutputsChanged};
    Orvex::Core::TCommand<CVSTPlug> m_idleCommand{this, &CVSTPlug::OnIdleTimer};
    Orvex::Core::TCommand<CVSTPlug> m_ioChangedCommand{this, &CVSTPlug::CallIOChanged};
    Orvex::Core::TCommand<CVSTPlug> m_updateDisplayCommand{this, &CVSTPlug::CallUpdateDisplay};
    // The internals' main-thread invoker, bound to the thread that made the
    // effect; null once the effect is going away.
    std::atomic<Orvex::GUI::CMainThreadInvoker*> m_invoker{nullptr};
    Orvex::System::ITimerProvider* m_timers = nullptr;
};

} // namespace OrvexExt::VSTPlugin
