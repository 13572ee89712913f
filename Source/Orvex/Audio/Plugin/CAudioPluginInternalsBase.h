#pragma once

#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/DSP/CFilterBypassManager.h"
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"
#include "Orvex/Audio/DSP/COutputDataSync.h"
#include "Orvex/Audio/DSP/CParamsValues.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Orvex/Audio/Plugin/CAudioPluginModel.h"
#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/CMainThreadWorkGate.h"
#include "Orvex/Audio/Plugin/CPluginMIDIMapping.h"
#include "Orvex/Audio/Plugin/CPluginPresets.h"
#include "Orvex/Audio/Plugin/IConnectNotify.h"
#include "Orvex/Audio/Plugin/ICpuMeter.h"
#include "Orvex/Audio/Plugin/ICustomPropertyFactory.h"
#include "Orvex/Audio/Plugin/IIOConfigurationSelection.h"
#include "Orvex/Audio/Plugin/IPluginPresetsHost.h"
#include "Orvex/Audio/Plugin/PluginOptions.h"
#include "Orvex/Audio/Plugin/PresetStatePath.h"
#include "Orvex/Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Orvex/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"
#include "Orvex/Containers/TConstVectorMux.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/CMessageLoopThread.h"
#include "Orvex/System/CPreciseCPUWatch.h"
#include "Orvex/System/CQuietTimer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Orvex::Audio::DSP
{
class IFilter;
class IIOConfiguration;
class IConstFilterProductInfo;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Orvex::Audio::MIDI

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::GUI
{
class CMainThreadInvoker;
}

namespace Orvex::Audio::Plugin
{

class IAudioEngineControl;
class IStaticSettings;
class IPluginGUI;
class IPluginModelLoader;
struct PluginDefinition;

// The plug-in core of one instance around its DSP filter. It owns the filter,
// the "Bypass" parameter (input parameter 0; filter parameter i is input
// parameter i + 1), the input objects other threads write, the output objects
// other threads read, the plug-in model, the DSP load meter and the plug-in
// state. The audio processor drives it block by block (BeginBlock ...
// EndBlock, see the block operations below); timers on one message-loop
// thread shared by every instance of the process keep outputs moving while
// no block runs.
//
// Locks, always taken in this order: processing, presets, parameters,
// outputs, filter-state. An input object's own store lock comes before the
// parameters lock (its shared lock), so nothing stores into an input object
// while holding the parameters lock. The presets lock belongs to the presets;
// it is never held while waiting for the processing lock, and the audio
// thread never takes it. The audio thread waits only for the processing lock
// (BeginBlock); every other lock it only tries, and goes on with the previous
// values when busy.
class CAudioPluginInternalsBase : public virtual Serialization::ISerializable,
                                  public virtual ICustomPropertyFactory,
                                  public virtual IConnectNotify,
                                  public virtual ICpuMeter,
                                  public virtual IIOConfigurationSelection,
                                  private IPluginPresetsHost
{
public:
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
    // The processor's own parameter objects, one per input (or output)
    // parameter of the plug-in.
    using HostParams = Containers::IVector<DataModel::ICaptureParam>;
    using InputStrings =
        TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
    using InputCurves =
        TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    using InputSurfaces =
        TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
    using InputCustomProperties = TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                                    DataModel::Objects::CCustomPropertyInfo>;
    using OutputStrings =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
    using OutputCurves =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    using OutputSurfaces =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
    using OutputCustomProperties = TConstMTCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                                  DataModel::Objects::CCustomPropertyInfo>;
    using PrivateOutputs = std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>>;

    static constexpr char kBypassName[] = "Bypass";
    static constexpr char kSelfBuiltinHost[] = "SelfBuiltin";
    static constexpr std::int32_t kIdleTimerMs = 50;
    static constexpr std::int32_t kCustomPropertyTimerMs = 100;
    static constexpr std::int32_t kPresetTimerMs = 50;

    // The filter of the definition is taken over. timers: where the idle and
    // input-sweep timers run; null means the message-loop thread shared by
    // every instance (tests tick a manual provider instead).
    CAudioPluginInternalsBase(const PluginDefinition& definition, IStaticSettings& settings, const char* hostKindName,
                              System::ITimerProvider* timers = nullptr);
    ~CAudioPluginInternalsBase() override;
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;

    // The loader of the plug-in models of every instance built afterwards; a
    // higher library (the markup one) installs its own. Without one, the
    // instances have no markup models. Not owned.
    static void SetModelLoader(IPluginModelLoader* loader);

    // Stops the timers, waits for the work in progress that the instance
    // handed its main thread (unless called from inside it), drops the work
    // still queued there, drops the host connection and deletes the filter.
    // Runs once; called by the processor's destructor and by the destructor,
    // on any thread, the main thread included.
    void Shutdown();

    DSP::IFilter* GetFilter() const { return m_filter; }
    const DSP::IConstFilterProductInfo& GetFilterProductInfo() const;
    bool HasNonParamInputs() const;
    // "Bypass" followed by the filter's input parameters.
    const ParamInfos& GetInputParamsInfos() const { return m_inputParamsInfos; }
    const ParamInfos& GetOutputParamsInfos() const;
    const PluginOptions& GetOptions() const { return m_options; }
    // 0 or 1 after construction (the options' 2 is resolved then).
    std::int32_t GetDefaultPresetMode() const { return m_options.defaultPresetMode; }
    const char* GetHostKindName() const { return m_hostKindName; }
    IAudioEngineControl* GetHostValue() const { return m_hostValue; }
    IStaticSettings& GetStaticSettings() const { return m_staticSettings; }
    // The shared message-loop thread (null when the instance was given its own
    // timer provider).
    System::CMessageLoopThread* GetMessageLoopThread() const { return m_loopThread; }
    // Where the instance's timers run: the shared message-loop thread, or the
    // provider the instance was given.
    System::ITimerProvider* GetTimerProvider() const { return m_timers; }
    // The invoker of the instance's main thread (the thread that last bound
    // it); null after Shutdown.
    GUI::CMainThreadInvoker* GetMainThreadInvoker() const { return m_mainThreadInvoker.get(); }
    CAudioPluginModel& GetPluginModel() { return *m_model; }

    // The host connection: called once by the processor that drives the
    // internals, right after it is built and before any block. inputs and
    // outputs are its parameter objects (not owned, may be null);
    // stateChanged runs whenever a persistent input object changes, guiNotify
    // after every output refresh made outside a block. Both are owned by the
    // caller and may be null. Fills the connections record and hands it to
    // the plug-in model and to the GUI.
    void FillGUIConnections(HostParams* inputs, HostParams* outputs, Core::ICommand* stateChanged,
                            Core::ICommand* guiNotify);
    // What the GUI and the plug-in model reach the instance through.
    const CGUIConnections& GetGUIConnections() const { return m_connections; }
    IPluginGUI* GetGUI() const { return m_gui; }
    HostParams* GetHostInputParams() const { return m_hostInputs; }
    HostParams* GetHostOutputParams() const { return m_hostOutputs; }

    // Input objects, written by any thread; the next block picks changes up.
    InputStrings& GetInputStrings() { return m_inputStrings; }
    InputCurves& GetInputCurves() { return m_inputCurves; }
    InputSurfaces& GetInputSurfaces() { return m_inputSurfaces; }
    InputCustomProperties& GetInputCustomProperties() { return m_inputCustomProperties; }
    // Output objects, read by any thread; their events fire on the thread
    // that published the outputs, outside every lock. A value read from one
    // stays valid while the reader holds the outputs lock: the filter
    // changes its output values only inside that lock.
    const OutputStrings& GetOutputStrings() const { return m_outputStrings; }
    const OutputCurves& GetOutputCurves() const { return m_outputCurves; }
    const OutputSurfaces& GetOutputSurfaces() const { return m_outputSurfaces; }
    const OutputCustomProperties& GetOutputCustomProperties() const { return m_outputCustomProperties; }
    const PrivateOutputs& GetPrivateOutputs() const { return m_privateOutputs; }

    // The block operations, in the order the processor calls them for a block
    // of n samples (n may be 0): BeginBlock; HandleMIDIEvents;
    // TickParamCountdowns(n); the bypass switch from host parameter 0; the
    // silence test; GetBlockParamValues(n); the bypass manager's processing;
    // AfterProcess(n); CommitBlockParamValues when variations were returned;
    // PublishOutputs; when the output refresh flag is due, its Reset; when it
    // was due or IsOutputUpdateOwed, the output update (RunBlockOutputUpdate);
    // SendMIDIParamMessages; EndBlock(n).
    // Audio thread: none of them allocates; only BeginBlock waits (for the
    // processing lock).
    void BeginBlock();
    // The block's MIDI input in order: mapped control changes move the input
    // parameters, program changes and preset triggers wait for the preset
    // timer.
    void HandleMIDIEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events);
    // The input parameters as control changes (when MIDI out for inputs is
    // on) and, after an output update, the output parameters; only values
    // that moved since they were last sent or received.
    void SendMIDIParamMessages(MIDI::IMIDITarget& target, bool outputsUpdated)
    {
        // With MIDI out for the inputs off the mapping has no input to send,
        // and a block without an output update leaves it alone (several lines
        // of its own); a reset of the values last sent waits for its next
        // sending.
        if (m_midiController.IsMIDIOutForInputParamsEnabled() || (outputsUpdated && m_filter != nullptr))
            SendMappedParamMessages(target, outputsUpdated);
    }
    void EndBlock(std::int32_t samplesCount);
    // Twice a block: the mapping (a line of its own) is asked only while a
    // gesture that the block's MIDI began may still count down.
    void TickParamCountdowns(std::int32_t samplesCount)
    {
        if (samplesCount > 0 && m_countdownsMayRun.load(std::memory_order_relaxed))
            TickMappingCountdowns(samplesCount);
    }
    // The block's property changes, or null when nothing changed or the
    // parameters lock was busy (the changes then reach the next block).
    const DSP::CFilterPropertiesVariations* GetBlockParamValues(std::int32_t samplesCount);
    // Whether the host's "Bypass" parameter asks for bypass. Audio thread;
    // neither waits nor allocates. The parameter is read again only after a
    // host input moved (or the inputs were replaced), and only when the
    // parameters lock is free; else the last answer stands.
    bool IsBypassRequested()
    {
        // Every write of a host input moves the generation after storing its
        // value: while it holds still the parameter, its lock and its adapter
        // are not touched (each a cache miss of its own on a block after a
        // sleep).
        if (m_bypassRead && m_inputParamsGeneration.load(std::memory_order_acquire) == m_bypassGeneration &&
            m_bypassInputs == m_hostInputs)
            return m_bypassRequested;
        return ReadBypassParam();
    }
    // The filter's I/O configuration (null without one) and its input and
    // output counts, as of the last setup.
    struct BlockIO
    {
        const DSP::IIOConfiguration* configuration = nullptr;
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
    };
    // Audio thread, inside a block (BeginBlock holds the processing lock,
    // under which a setup changes the configuration); never allocates. The
    // lookup is a chain of virtual calls over scattered objects, so it runs
    // once per setup. Valid until EndBlock.
    const BlockIO& GetBlockIO() { return m_blockIOKnown && m_filter != nullptr ? m_blockIO : LookUpBlockIO(); }
    void AfterProcess(std::int32_t samplesCount)
    {
        // The refresh counts samples only when the filter has no flag of its
        // own (then the refresh flag is the counter itself).
        if (m_filter != nullptr && m_outputRefreshFlag == &m_outputRefreshCounter)
            m_outputRefreshCounter.Advance(samplesCount);
        m_blockSamples = samplesCount;
        TickParamCountdowns(samplesCount);
    }
    void CommitBlockParamValues();
    DSP::CFilterBypassManager& GetBypassManager() { return m_bypassManager; }
    // The output update of a block: the filter computes its output values,
    // the output parameter values go to the host output objects, the output
    // objects are synchronised. With output strings, curves, surfaces or
    // custom properties the computing runs inside the outputs lock, which is
    // only tried: when it is busy nothing is computed and the outputs are
    // pending until a later update.
    void RunOutputUpdate();
    // The output update of a block. A block short beside the refresh period
    // (an eighth of it or less) starts it and the next one ends it: the
    // filter's output pass and the output objects, then the private outputs
    // and the host's output parameters, so that no block carries a whole
    // refresh, whose code and data each step finds cold. True when the
    // update is complete (the output parameters' control changes follow);
    // while a step is owed, IsOutputRefreshStaged() is true and the next
    // block's call takes it.
    bool RunBlockOutputUpdate();
    bool IsOutputRefreshStaged() const { return m_privateOutputsOwed; }
    // A block runs the output update: its refresh is due, a busy refresh is
    // pending or a step is owed.
    bool IsOutputUpdateOwed() const { return m_outputsPending || m_privateOutputsOwed; }

    // The next property set with what changed since the last call (all of it
    // after a setup), or null. Waits for the parameters lock: not for the
    // audio thread except inside GetBlockParamValues, which holds it already.
    DSP::CFilterProperties* GetBlockParamValuesForAllSlots();

    // Setup: the thread that configures the host (never the audio thread).
    void PrepareProcessing(double sampleRate, const DSP::ProcessingSetup& setup);
    // The host stopped processing.
    void StopFilter();
    bool IsPrepared() const { return m_prepared; }
    Core::IEventProvider& GetSetupChangedEvent() { return m_setupChanged; }
    // Selects one of the filter's I/O configurations (-1 none); with the
    // I/O-selection option a change prepares the filter again.
    void SetSelectedIOConfiguration(std::int32_t index) override;
    std::int32_t GetSelectedIOConfiguration() const override { return m_selectedIOConfig; }
    double GetSampleRate() const { return m_sampleRate; }
    double GetMaxBlockSize() const { return m_maxBlockSize; }
    std::int32_t GetInputsCount() const { return m_inputsCount; }
    std::int32_t GetOutputsCount() const { return m_outputsCount; }

    // Whether a description of the filter's input or output parameters
    // announced a change since the last call that answered true: true once
    // per change (an atomic compare-exchange of 1 with 0). Any thread;
    // neither allocates nor locks.
    bool TakeParamDescriptionsChanged();

    // The idle housekeeping timer (every 50 ms on the timer thread). Once the
    // blocks stopped and the idle updates took in every change, it parks;
    // a block, a set-up or an input written resumes it.
    void OnIdleTimer();
    // The input sweep timer: releases input values nobody holds any more.
    // It parks while no input holds a retired value; an input's change
    // resumes it.
    void OnCustomPropertyTimer();
    // The preset timer (every 50 ms on the timer thread): publishes the last
    // control change received for MIDI learn and, unless the options keep
    // program changes for the main thread, applies the pending program
    // change and preset steps. It parks while no MIDI arrives; a block with
    // MIDI input resumes it.
    void OnPresetTimer();
    // The main thread's share when the options keep program changes for it.
    void ApplyPendingPresetChanges() { m_presets->ApplyPendingChanges(); }
    // The GUI's periodic tick, on the GUI thread (the connections record
    // hands it out). The first one makes that thread the main thread: work
    // the options keep for the main thread is posted to it from then on.
    // Without a running main-thread invoker the tick does that work itself.
    // After Shutdown began it does nothing.
    void OnGUITick();
    // The custom-property sweep of the main thread: the input custom
    // properties release their retired values only on the thread running it.
    void RefreshCustomProperties();

    // Outputs (Orvex's output objects): see the block operations for the
    // threads. SyncOutputs answers false only when not forced and the outputs
    // lock was busy. Its callers are serialised by the processing lock (a
    // block, a set-up, the idle update), so one publication runs at a time.
    bool SyncOutputs(bool forced);
    void PublishOutputs()
    {
        if (m_filterUpdatesOutputs && m_filter != nullptr)
            UpdateFilterOutputs();
    }
    void ApplyPropertiesNow();
    void Update();
    DSP::IOutputDataSync& GetOutputRefreshFlag() { return *m_outputRefreshFlag; }
    bool AreOutputsPending() const { return m_outputsPending; }
    // Held by readers of the output objects that need several values at once.
    System::CCriticalSection& GetOutputsLock() { return m_outputsLock; }
    System::CCriticalSection& GetParametersLock() { return m_parametersLock; }
    System::CCriticalSection& GetFilterStateLock() { return m_filterStateLock; }
    System::CCriticalSection& GetPresetsLock() { return m_presets->GetLock(); }

    // The presets of the instance: lists, current preset, selection, files.
    IPresetsManager& GetPresetsManager() { return *m_presets; }
    CPluginPresets& GetPresets() { return *m_presets; }
    PresetFolders GetPresetFolders() const;
    // Every input parameter, string, curve, surface and custom property back
    // to its default.
    void ResetToDefaults();

    // The MIDI settings, the program changes on their way to the presets and
    // the block's MIDI work.
    CMIDIController& GetMIDIController() { return m_midiController; }
    CMIDIProgramChangeState& GetProgramChangeState() { return m_programChange; }
    // The description of the MIDI settings as one model object
    // ("MIDIController"): its metadata "locked" keeps them out of preset
    // loads.
    const DataModel::CObjectInfo& GetMIDIControllerInfo() const { return m_midiControllerInfo; }
    CPluginMIDIMapping& GetMIDIMapping() { return *m_midiMapping; }
    std::int32_t GetProgramChangeChannel() const { return m_midiMapping->GetProgramChangeChannel(); }
    // Whether the input (output) CC settings follow the global default
    // settings; turning one on copies the defaults in.
    bool IsMIDIInputDefault() const { return m_midiInputDefault; }
    void SetMIDIInputDefault(bool follow);
    bool IsMIDIOutputDefault() const { return m_midiOutputDefault; }
    void SetMIDIOutputDefault(bool follow);
    void SetProgramChangeChannel(std::int32_t channel) { m_midiMapping->SetProgramChangeChannel(channel); }
    // Fires when a persistent part of the state changed, once per change, on
    // the thread that made it (any thread).
    Core::IEventProvider& GetStateChangedEvent() { return m_stateChanged; }

    // Custom property values: what the instance hands each new one. The
    // set-up summary: sample rate, block size rounded to an integer, the
    // channel and bus counts of the last set-up.
    DSP::AudioInitParams GetAudioInitParams() const;
    // Makes initialisers bound to the instance (the plug-in model's dynamic
    // objects use it).
    DataModel::Objects::ICustomPropertyInitFactory& GetCustomPropertyInitFactory() { return m_customPropInitFactory; }
    // The initialiser of input custom property i, bound to its info (until
    // Shutdown).
    const CAudioPluginCustomPropertyInit& GetInputCustomPropertyInit(std::int32_t index) const
    {
        return *m_customPropertyInits[static_cast<std::size_t>(index)];
    }

    // The plug-in state (WriteState / ReadState): any thread but the audio
    // thread. ReadState always answers true; a missing key is handled per key.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    bool IsReadingState() const { return m_readingState; }
    // The undo history over this state, for the GUI thread.
    Serialization::CIncrementalHistoryManager& GetUndoHistory() { return m_undoHistory; }

    // A DSP-state property over the filter's internal state (null without
    // one, or after Shutdown).
    DataModel::ICaptureCustomProperty* CreateCustomProperty() override;

    void SetConnected(bool connected) override { m_connected = connected; }
    bool IsConnected() const { return m_connected; }
    double GetAverageLoad() const override { return m_averageLoad; }
    double GetPeakLoad() const override { return m_peakLoad; }

    // The initialiser factory of the instance: each Create gives a new
    // CAudioPluginCustomPropertyInit owned by the caller.
    class CAudioCustomPropInitFactory : public DataModel::Objects::ICustomPropertyInitFactory
    {
    public:
        explicit CAudioCustomPropInitFactory(const CAudioPluginInternalsBase& internals) : m_internals(internals) {}
        DataModel::Objects::ICustomPropertyInit* Create() override
        {
            return new CAudioPluginCustomPropertyInit(m_internals);
        }

    private:
        const CAudioPluginInternalsBase& m_internals;
    };

private:
    class CItemDirtyCallback;
    // The state records of the host's parameter objects: the input values
    // with their metadata, the output parameters' metadata alone.
    class CInputParamsSerializer;
    class COutputParamsMetadataSerializer;
    using DelayLoadHandler =
        DataModel::Objects::CCustomPropertyDelayLoadHandler<typename InputCustomProperties::Element>;

    // IPluginPresetsHost: the presets read and write the state through these.
    bool ReadPresetState(const Serialization::IReadDataStream& document) override;
    bool WritePresetState(Serialization::IWriteDataStream& document) override;
    void ResetToDefaultValues() override { ResetToDefaults(); }

    void ReadPresetKeys(const Serialization::IReadDataStream& stream);
    bool WriteMIDISettings(Serialization::IWriteDataStream& stream, bool preset) const;
    void ReadMIDISettings(const Serialization::IReadDataStream& stream, bool preset);
    void CopyDefaultInputCCSettings();
    void CopyDefaultOutputCCSettings();
    void CopyDefaultMIDIOutForInputs();
    void StartWatch();
    void StopWatch();
    void UpdateLoad(std::int32_t samplesCount);
    void ComputeSlopeLimits(double sampleRate);
    void ForwardStateChanged()
    {
        // An input object's change (or the model's, or the GUI's): the idle
        // update takes it in and the sweep releases the value it replaced.
        m_inputsTouched.store(true);
        WakeTimer(m_idleTimer);
        WakeTimer(m_sweepTimer);
        m_stateChanged.Notify();
    }
    // Any thread, inside a host input's write (its value-changed event):
    // neither locks nor allocates.
    void NoteInputParamWritten()
    {
        m_inputParamsGeneration.fetch_add(1, std::memory_order_release);
        WakeTimer(m_idleTimer);
    }
    // Connects (or disconnects) the generation to the value-changed events of
    // the host's input parameters.
    void WatchHostInputs(bool watch);
    // Any thread, inside a host output's write: neither locks nor allocates.
    void NoteOutputParamWritten() { m_hostOutputsGeneration.fetch_add(1, std::memory_order_release); }
    // The same for the host's output parameters and their generation.
    void WatchHostOutputs(bool watch);
    void MarkParamDescriptionsChanged() { m_paramDescriptionsChanged.store(1); }
    // Connects (or disconnects) the flag to the change events of every input
    // and output parameter description of the filter.
    void WatchParamDescriptions(bool watch);
    // The GUI tick's work, inside the main-thread gate.
    void RunGUITick();
    // Starts the quiet timers on m_timers; Shutdown stops them.
    void StartTimers();
    void StopTimers();
    // What each quiet timer asks before parking (see CQuietTimer::IOwner).
    bool IdleTimerHasWork() const;
    bool PresetTimerHasWork() const { return m_midiReceived.load(); }
    bool HasRetiredInputs() const;
    // Any thread, the audio thread included: neither locks nor allocates.
    static void WakeTimer(const std::atomic<System::CQuietTimer*>& timer)
    {
        if (System::CQuietTimer* running = timer.load())
            running->Wake();
    }
    void FillConnectionsRecord();
    void OnIOConfigurationChanged();
    // Releases what the input objects retired; the custom properties only
    // with customProperties (else their sweep is the main thread's).
    void SweepRetiredInputs(bool customProperties);
    // The output groups that hold objects (strings, curves, surfaces, custom
    // properties); any thread, no lock. The objects are made with the
    // internals and never change in number, so the groups are gathered once.
    std::uint32_t OutputObjectGroups();
    // GetBlockParamValuesForAllSlots inside a hold of the parameters lock
    // that the caller took.
    DSP::CFilterProperties* GatherBlockParamValues();
    // Audio thread, inside a block: whether the block may have something to
    // gather (a host input or input object written, a ramp on its way, a set
    // not yet handed over, a state read). Reads no lock.
    bool HasBlockParamWork() const;
    // GetBlockParamValues when there may be something to gather: out of
    // line, so that the quiet blocks run little code.
    [[gnu::noinline]] const DSP::CFilterPropertiesVariations* TakeBlockParamValues(std::int32_t samplesCount);
    // The block operations' rare steps, out of the blocks' code: the
    // mapping's countdowns, a read of the bypass parameter after a host input
    // moved, the I/O lookup after a setup, the filter's UpdateOutputs.
    [[gnu::noinline]] void TickMappingCountdowns(std::int32_t samplesCount);
    [[gnu::noinline]] void SendMappedParamMessages(MIDI::IMIDITarget& target, bool outputsUpdated);
    [[gnu::noinline]] bool ReadBypassParam();
    [[gnu::noinline]] const BlockIO& LookUpBlockIO();
    [[gnu::noinline]] void UpdateFilterOutputs();
    // The output objects take the filter's changed output values; compute
    // first runs the filter's ComputeOutputData. The computing and the copy
    // share one hold of the outputs lock (waited for when forced, else only
    // tried: false when busy, with nothing computed). The private outputs
    // follow, outside the lock: they hold plain numbers.
    bool PublishOutputObjects(bool forced, bool compute);
    // The same without the private outputs.
    bool ReferOutputObjects(bool forced, bool compute);
    // Its two walks over the output kinds, out of line so that a refresh
    // that finds no group changed runs little code: the slots of the changed
    // groups take the filter's items inside the outputs lock (the groups
    // marked come back), and the marked slots are announced after it.
    [[gnu::noinline]] std::uint32_t ReferChangedOutputs(std::uint32_t changedGroups);
    [[gnu::noinline]] void NotifyMarkedOutputs(std::uint32_t marked);
    void CopyPrivateOutputs();
    void CopyHostOutputParams();
    // Before the filter goes: every output object takes a copy of its value.
    void KeepOutputCopies();
    // Calls action(objects, marks) for the output strings, curves, surfaces
    // and custom properties, in that order.
    template <typename TAction>
    void ForEachOutputKind(TAction action)
    {
        action(m_outputStrings, m_outputMarks[0]);
        action(m_outputCurves, m_outputMarks[1]);
        action(m_outputSurfaces, m_outputMarks[2]);
        action(m_outputCustomProperties, m_outputMarks[3]);
    }
    void ApplyDefaultOutputRefreshRate();
    bool WriteInputRecords(Serialization::IWriteDataStream& stream) const;
    void ReadInputParams(const Serialization::IReadDataStream& stream);
    void ReadInputObjects(const Serialization::IReadDataStream& stream, std::int32_t version);
    void BeginInputCaptures();
    void EndInputCaptures();
    void ResetInputObjects();
    // Input custom property i back to its info's default, prepared by its
    // initialiser.
    void ResetInputCustomProperty(std::int32_t index);
    void ConnectInputCustomProperties();
    void PrepareInputCustomProperties(double sampleRate);
    void DisconnectInputCustomProperties();
    // Calls action(element) for every input string, curve, surface and custom
    // property, in that order.
    template <typename TAction>
    void ForEachInputObject(TAction action)
    {
        auto each = [&action](auto& objects) {
            for (std::int32_t i = 0; i < objects.GetCount(); ++i)
                action(*objects.GetElement(i));
        };
        each(m_inputStrings);
        each(m_inputCurves);
        each(m_inputSurfaces);
        each(m_inputCustomProperties);
    }

    // Set by the blocks and set-ups (and cleared by the idle timer):
    // setting it resumes the idle timer, so they need nothing more.
    class CActivityFlag
    {
    public:
        explicit CActivityFlag(const std::atomic<System::CQuietTimer*>& timer) : m_timer(timer) {}
        CActivityFlag& operator=(bool value)
        {
            m_value.store(value);
            if (value)
                WakeTimer(m_timer);
            return *this;
        }
        // As `= true`, but a flag already set is only read: the blocks raise
        // it every time, and a store would take its line from the idle
        // timer's thread. Whoever set it since the timer last cleared it
        // woke the timer already.
        void Raise()
        {
            if (!m_value.load(std::memory_order_relaxed))
                *this = true;
        }
        bool exchange(bool value) { return m_value.exchange(value); }
        bool load() const { return m_value.load(); }

    private:
        std::atomic<bool> m_value{true};
        const std::atomic<System::CQuietTimer*>& m_timer;
    };

    // The processing lock: re-entrant, as a set-up inside a hold of it takes
    // it again. An uncontended hold is one exchange on the flag below, which
    // sits with what the blocks read (a mutex of the C library runs several
    // lines of code and data of its own, each a cache miss on a block after
    // a sleep); a thread that finds it held waits on a condition variable.
    // The owner is read without the lock: only the owner finds its own id.
    class CProcessingLock
    {
    public:
        void Lock()
        {
            const std::thread::id self = std::this_thread::get_id();
            if (m_owner.load(std::memory_order_relaxed) == self)
            {
                ++m_depth;
                return;
            }
            if (!Acquire())
                WaitAndAcquire();
            Own(self);
        }
        bool TryLock()
        {
            const std::thread::id self = std::this_thread::get_id();
            if (m_owner.load(std::memory_order_relaxed) == self)
            {
                ++m_depth;
                return true;
            }
            if (!Acquire())
                return false;
            Own(self);
            return true;
        }
        // By the owner, as often as it took the lock.
        void Unlock()
        {
            if (--m_depth != 0)
                return;
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
            // Both sequentially consistent: a waiter counted after the load
            // below finds the flag clear itself.
            m_held.store(false);
            if (m_waiters.load() != 0)
                WakeWaiter();
        }

    private:
        bool Acquire()
        {
            bool expected = false;
            return m_held.compare_exchange_strong(expected, true);
        }
        void Own(std::thread::id self)
        {
            m_owner.store(self, std::memory_order_relaxed);
            m_depth = 1;
        }
        [[gnu::noinline]] void WaitAndAcquire()
        {
            std::unique_lock<std::mutex> room(m_waiting->mutex);
            m_waiters.fetch_add(1);
            m_waiting->woken.wait(room, [this] { return Acquire(); });
            m_waiters.fetch_sub(1);
        }
        [[gnu::noinline]] void WakeWaiter()
        {
            // A waiter counted is inside its wait once the room is free.
            {
                const std::lock_guard<std::mutex> room(m_waiting->mutex);
            }
            m_waiting->woken.notify_one();
        }

        struct SWaitingRoom
        {
            std::mutex mutex;
            std::condition_variable woken;
        };
        std::atomic<bool> m_held{false};
        std::int32_t m_depth = 0;
        std::atomic<std::int32_t> m_waiters{0};
        std::atomic<std::thread::id> m_owner{};
        // Out of the blocks' lines; made with the instance.
        std::unique_ptr<SWaitingRoom> m_waiting = std::make_unique<SWaitingRoom>();
    };

    DSP::IFilter* m_filter;
    // What every block reads comes first, on a few lines of its own: on a
    // block after a sleep each line of the instance that it touches is a
    // cache miss. The rest of the instance is for set-ups, state, presets,
    // the GUI and the timers.
    CProcessingLock m_processing;
    // Processing is active: set with every block and setup, cleared by the
    // idle timer after 1.5 s without one. Read by the timer without the lock.
    std::atomic<bool> m_processingActive{true};
    PluginOptions m_options;
    bool m_filterHasInternalState = false;
    // The filter has internal state and its UpdateOutputs has work: only then
    // do the blocks try the filter-state lock for it.
    bool m_filterUpdatesOutputs = false;
    bool m_bypassRequested = false;
    // What the last read of the bypass parameter saw: the generation, read
    // before the value, and the host inputs it read from (audio thread only).
    bool m_bypassRead = false;
    std::uint32_t m_bypassGeneration = 0;
    const HostParams* m_bypassInputs = nullptr;
    HostParams* m_hostInputs = nullptr;
    // Moves on with every change of a host input parameter, whoever makes it
    // (host, GUI, MIDI, presets, state), after the new value is stored. The
    // block compares the host inputs with the next set only when it moved
    // since the last comparison (kept in m_scannedGeneration). It and the two
    // flags after it are written under the parameters lock and the
    // processing lock both, so the block reads them without the former.
    std::atomic<std::uint32_t> m_inputParamsGeneration{0};
    std::uint32_t m_scannedGeneration = 0;
    // False until the first comparison after a connection or a setup.
    bool m_inputParamsScanned = false;
    // The last block's variations left a slope-limited ramp short of its
    // target.
    bool m_rampMoving = false;
    bool m_hadSamples = false;
    bool m_valuesPushed = false;
    std::atomic<bool> m_stateRead{false};
    std::atomic<bool> m_outputsPending{false};
    // The block's output update ran its first step; the next block copies
    // the private outputs and the host's output parameters.
    bool m_privateOutputsOwed = false;
    // The last block's length (AfterProcess).
    std::int32_t m_blockSamples = 0;
    std::atomic<bool> m_connected{false};
    // Raised by every change of an input string, curve, surface or custom
    // property (under the parameters lock, after the object's own flags): the
    // block takes the lock to gather them only while it is set. Before the
    // objects, which raise it as they are made.
    std::atomic<bool> m_inputObjectsRaised{true};
    // The block's MIDI went through the mapping since its gestures last ran
    // out: only then may one count down.
    std::atomic<bool> m_countdownsMayRun{false};
    // GetBlockIO's answer; looked up again after a setup.
    BlockIO m_blockIO;
    bool m_blockIOKnown = false;
    const DSP::CFilterPropertiesVariations* m_blockVariations = nullptr;
    DSP::IOutputDataSync* m_outputRefreshFlag;
    // Advanced by every block when the filter has no refresh flag of its own.
    DSP::COutputDataSync m_outputRefreshCounter;
    CActivityFlag m_activity{m_idleTimer};
    DSP::CFilterBypassManager m_bypassManager;
    // What an output refresh reads besides, next to them.
    HostParams* m_hostOutputs = nullptr;
    // Moves on with every change of a host output parameter, the output
    // update's own writes included. The output update (under the processing
    // lock) copies the filter's values into the host outputs only when they
    // changed or this moved since its last copy (kept in
    // m_copiedOutputsGeneration; m_hostOutputsCopied is false until the
    // first copy after a connection or a setup).
    std::atomic<std::uint32_t> m_hostOutputsGeneration{0};
    std::uint32_t m_copiedOutputsGeneration = 0;
    bool m_hostOutputsCopied = false;
    // OutputObjectGroups' answer, -1 until first asked.
    std::atomic<std::int32_t> m_outputObjectGroups{-1};
    IPluginGUI* m_gui;
    CGUIConnections m_connections;
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo, ParamInfos>
        m_ownParams;
    Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_inputParamsInfos;
    char m_hostKindName[256] = {};
    IAudioEngineControl* m_hostValue;
    IStaticSettings& m_staticSettings;
    std::unique_ptr<IPluginModelLoader> m_nullLoader;
    std::unique_ptr<CAudioPluginModel> m_model;
    std::unique_ptr<DSP::IConstFilterProductInfo> m_productInfo;

    // Locks, in their order of taking after the processing lock (the
    // presets lock apart).
    mutable System::CCriticalSection m_parametersLock;
    mutable System::CCriticalSection m_outputsLock;
    mutable System::CCriticalSection m_filterStateLock;

    Core::TCommand<CAudioPluginInternalsBase> m_inputParamWrittenCommand{
        this, &CAudioPluginInternalsBase::NoteInputParamWritten};
    Core::TCommand<CAudioPluginInternalsBase> m_outputParamWrittenCommand{
        this, &CAudioPluginInternalsBase::NoteOutputParamWritten};
    Core::ICommand* m_hostStateChanged = nullptr;
    // Set by the host's connection, which may come after the idle timer has
    // started reading it on its own thread.
    std::atomic<Core::ICommand*> m_guiNotify{nullptr};
    std::vector<std::unique_ptr<CItemDirtyCallback>> m_itemDirtyCommands;

    InputStrings m_inputStrings;
    InputCurves m_inputCurves;
    InputSurfaces m_inputSurfaces;
    InputCustomProperties m_inputCustomProperties;
    OutputStrings m_outputStrings;
    OutputCurves m_outputCurves;
    OutputSurfaces m_outputSurfaces;
    OutputCustomProperties m_outputCustomProperties;
    // Per output kind (strings, curves, surfaces, custom properties), the
    // objects to announce once the outputs lock is released.
    std::array<std::vector<unsigned char>, 4> m_outputMarks;
    PrivateOutputs m_privateOutputs;
    // The filter's private output values last given to the objects: an
    // output refresh writes only those that changed (hundreds of objects,
    // each behind its own lock, on the audio thread).
    std::vector<double> m_privateOutputsGiven;
    // One initialiser and one delay-load handler per input custom property.
    CAudioCustomPropInitFactory m_customPropInitFactory{*this};
    std::vector<std::unique_ptr<CAudioPluginCustomPropertyInit>> m_customPropertyInits;
    std::vector<std::unique_ptr<DelayLoadHandler>> m_delayLoadHandlers;

    DSP::CFilterPropertiesVariations m_variations;
    DSP::CParamsValues m_riseLimits;
    DSP::CParamsValues m_fallLimits;
    DSP::ProcessingSetup m_storedSetup{true, -1, 2, -1, -1, -1};

    // The mapping refers to the controller and the program-change state, the
    // presets to the program-change state: they go first.
    CMIDIController m_midiController;
    DataModel::CObjectInfo m_midiControllerInfo;
    CMIDIProgramChangeState m_programChange;
    std::unique_ptr<CPluginMIDIMapping> m_midiMapping;
    std::unique_ptr<CPluginPresets> m_presets;
    std::atomic<bool> m_midiInputDefault{true};
    std::atomic<bool> m_midiOutputDefault{true};

    Serialization::CIncrementalHistoryManager m_undoHistory;
    // Notified from whichever thread changed the state (an input object's
    // store runs on its writer's thread).
    System::CMTEventProvider m_stateChanged;
    Core::CEventProvider m_setupChanged;

    std::atomic<double> m_sampleRate{0.0};
    std::atomic<double> m_maxBlockSize{0.0};
    std::atomic<std::int32_t> m_inputsCount{0};
    std::atomic<std::int32_t> m_outputsCount{0};
    std::atomic<std::int32_t> m_inputBussesCount{0};
    std::atomic<std::int32_t> m_outputBussesCount{0};
    std::atomic<std::int32_t> m_selectedIOConfig{-1};

    // A quiet timer's owner made of two member functions of the instance.
    class CTimerOwner final : public System::CQuietTimer::IOwner
    {
    public:
        using HasWorkFunction = bool (CAudioPluginInternalsBase::*)() const;
        using TickFunction = void (CAudioPluginInternalsBase::*)();
        CTimerOwner(CAudioPluginInternalsBase& internals, HasWorkFunction hasWork, TickFunction tick)
            : m_internals(internals), m_hasWork(hasWork), m_tick(tick)
        {
        }
        bool HasWork() const override { return (m_internals.*m_hasWork)(); }
        void OnTick() override { (m_internals.*m_tick)(); }

    private:
        CAudioPluginInternalsBase& m_internals;
        HasWorkFunction m_hasWork;
        TickFunction m_tick;
    };
    // The quiet timers (null before they start and after Shutdown), read by
    // the wakes of any thread.
    std::atomic<System::CQuietTimer*> m_idleTimer{nullptr};
    std::atomic<System::CQuietTimer*> m_presetTimer{nullptr};
    std::atomic<System::CQuietTimer*> m_sweepTimer{nullptr};
    // A block had MIDI input the preset timer has not looked at yet.
    std::atomic<bool> m_midiReceived{false};
    // An input object changed since the idle timer last looked.
    std::atomic<bool> m_inputsTouched{false};
    // The idle updates owe the outputs a refresh: an input changed since the
    // last one.
    std::atomic<bool> m_idleRefreshOwed{true};
    // The input generation the idle timer saw last.
    std::atomic<std::uint32_t> m_idleSeenGeneration{0};
    std::atomic<bool> m_prepared{false};
    std::atomic<bool> m_readingState{false};
    std::atomic<bool> m_shutDown{false};
    std::int32_t m_idleTicks = 0;

    System::CPreciseCPUWatch m_loadWatch;
    std::int32_t m_peakHold = 0;
    std::atomic<double> m_peakLoad{0.0};
    std::atomic<double> m_averageLoad{0.0};

    Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginInternalsBase, System::CCriticalSection>
        m_loopThreadHandle;
    System::CMessageLoopThread* m_loopThread = nullptr;
    System::ITimerProvider* m_timers = nullptr;
    CTimerOwner m_idleOwner{*this, &CAudioPluginInternalsBase::IdleTimerHasWork,
                            &CAudioPluginInternalsBase::OnIdleTimer};
    CTimerOwner m_sweepOwner{*this, &CAudioPluginInternalsBase::HasRetiredInputs,
                             &CAudioPluginInternalsBase::OnCustomPropertyTimer};
    CTimerOwner m_presetOwner{*this, &CAudioPluginInternalsBase::PresetTimerHasWork,
                              &CAudioPluginInternalsBase::OnPresetTimer};
    // Final, so its end by the holder below is known to be the whole object.
    class CTimer final : public System::CQuietTimer
    {
    public:
        using CQuietTimer::CQuietTimer;
    };
    std::optional<CTimer> m_idleTimerHolder;
    std::optional<CTimer> m_sweepTimerHolder;
    std::optional<CTimer> m_presetTimerHolder;
    Core::TCommand<CAudioPluginInternalsBase> m_guiTickCommand{this, &CAudioPluginInternalsBase::OnGUITick};
    Core::TCommand<CAudioPluginInternalsBase> m_guiTickWork{this, &CAudioPluginInternalsBase::RunGUITick};
    Core::TCommand<CAudioPluginInternalsBase> m_customPropertyRefreshCommand{
        this, &CAudioPluginInternalsBase::RefreshCustomProperties};
    Core::TCommand<CAudioPluginInternalsBase> m_applyPendingCommand{
        this, &CAudioPluginInternalsBase::ApplyPendingPresetChanges};
    // Runs posted work on the thread of the first GUI tick; made at
    // construction, gone after Shutdown.
    std::unique_ptr<GUI::CMainThreadInvoker> m_mainThreadInvoker;
    // What the main thread runs for the instance (posted work and GUI ticks)
    // passes here; Shutdown closes it before the invoker goes.
    CMainThreadWorkGate m_mainThreadWork;
    std::atomic<bool> m_mainThreadStarted{false};
    Core::TCommand<CAudioPluginInternalsBase> m_stateChangedForwarder{this,
                                                                      &CAudioPluginInternalsBase::ForwardStateChanged};
    // 1 while a parameter description's change waits to be taken.
    std::atomic<std::int32_t> m_paramDescriptionsChanged{0};
    Core::TCommand<CAudioPluginInternalsBase> m_paramDescriptionsCommand{
        this, &CAudioPluginInternalsBase::MarkParamDescriptionsChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_refreshRateCommand{
        this, &CAudioPluginInternalsBase::ApplyDefaultOutputRefreshRate};
    Core::TCommand<CAudioPluginInternalsBase> m_inputCCDefaultsCommand{
        this, &CAudioPluginInternalsBase::CopyDefaultInputCCSettings};
    Core::TCommand<CAudioPluginInternalsBase> m_outputCCDefaultsCommand{
        this, &CAudioPluginInternalsBase::CopyDefaultOutputCCSettings};
    Core::TCommand<CAudioPluginInternalsBase> m_midiOutDefaultCommand{
        this, &CAudioPluginInternalsBase::CopyDefaultMIDIOutForInputs};
};

} // namespace Orvex::Audio::Plugin
