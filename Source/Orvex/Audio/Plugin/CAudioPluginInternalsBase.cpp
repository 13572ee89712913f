/*
 * Builds and takes down a plug-in instance around the filter that its definition supplies. The
 * constructor wraps the filter's inputs and outputs in lockable objects, adds the Bypass
 * parameter, copies the module's defaults, then creates the MIDI mapping and presets, and starts
 * the timers near the end. Shutdown works inwards from the outside: it stops background loads,
 * timers and main-thread work, cuts the event connections, and then deletes the filter under the
 * processing lock. Input objects share m_parametersLock and output objects m_outputsLock, so code
 * that touches them from another thread must take the matching lock.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/IPluginModelLoader.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/System/CPausePoints.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"

#include <cmath>
#include <cstring>

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using InternalsBase::ConfigurationAt;
using InternalsBase::Lock;
using InternalsBase::OutputValue;
using InternalsBase::ValueAt;

// A function-local static exists from its first use, so a loader can be installed during static
// initialisation, whatever the order of the translation units. The slot is atomic because it may
// be set and read on different threads. It does not own the loader.
std::atomic<IPluginModelLoader*>& ModelLoaderSlot()
{
    static std::atomic<IPluginModelLoader*> loader{nullptr};
    return loader;
}

// Stands in when no markup library installed a loader: the instance then has
// no markup models, which the plug-in model handles as missing files.
class CNoModelLoader : public IPluginModelLoader
{
public:
    // A null model is a normal answer here and must be handled by whoever asks for one.
    ISkinModel* CreateModel(System::CMessageLoop&, DataModel::Objects::ICustomPropertyInitFactory*) override
    {
        return nullptr;
    }
    bool LoadModelFile(const char*, ISkinModel&, Core::IMessageLog*, ModelHook) override { return false; }
    bool LoadPluginModel(const char*, ISkinModel&, const void*, Core::IMessageLog*, Core::ICommand*, Core::ICommand*,
                         ISkinModel*, ISkinModel*, ModelHook) override
    {
        return false;
    }
};

// What the output objects of one kind start from: the filter's values.
template <typename TObjects, typename TInfos, typename TValues>
auto OutputGetter(const TInfos& infos, const TValues& values)
{
    using Kind = typename TObjects::Element::Kind;
    // Captures both lists by reference, so the getter must not be called after the filter that
    // supplied them is gone.
    return [&infos, &values](std::int32_t i) ->
           typename Kind::ValueType { return OutputValue<Kind>(*infos.GetAt(i), ValueAt(values, i)); };
}

} // namespace

void CAudioPluginInternalsBase::SetModelLoader(IPluginModelLoader* loader)
{
    ModelLoaderSlot().store(loader);
}

// Takes over definition.filter, which must not be null, as the initialisers already read its
// lists. For the same reason m_filter has to be declared before the members that use it. The MIDI
// controller gets one input more than the filter has, for Bypass: ten filter inputs give eleven.
// The rise and fall limits cover the filter's own inputs alone, ten in that example.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(const PluginDefinition& definition, IStaticSettings& settings,
                                                     const char* hostKindName, System::ITimerProvider* timers)
    : m_filter(definition.filter), m_options(definition.options), m_outputRefreshFlag(&m_outputRefreshCounter),
      m_gui(definition.gui), m_hostValue(definition.host), m_staticSettings(settings),
      m_inputStrings(m_filter->GetInputStringsInfos(), &m_parametersLock, &m_inputObjectsRaised),
      m_inputCurves(m_filter->GetInputCurvesInfos(), &m_parametersLock, &m_inputObjectsRaised),
      m_inputSurfaces(m_filter->GetInputSurfacesInfos(), &m_parametersLock, &m_inputObjectsRaised),
      m_inputCustomProperties(m_filter->GetInputCustomPropertiesInfos(), &m_parametersLock, &m_inputObjectsRaised),
      m_outputStrings(
          m_filter->GetOutputStringsInfos(),
          OutputGetter<OutputStrings>(m_filter->GetOutputStringsInfos(), m_filter->GetOutputStringsValues()),
          &m_outputsLock),
      m_outputCurves(m_filter->GetOutputCurvesInfos(),
                     OutputGetter<OutputCurves>(m_filter->GetOutputCurvesInfos(), m_filter->GetOutputCurvesValues()),
                     &m_outputsLock),
      m_outputSurfaces(
          m_filter->GetOutputSurfacesInfos(),
          OutputGetter<OutputSurfaces>(m_filter->GetOutputSurfacesInfos(), m_filter->GetOutputSurfacesValues()),
          &m_outputsLock),
      m_outputCustomProperties(m_filter->GetOutputCustomPropertiesInfos(),
                               OutputGetter<OutputCustomProperties>(m_filter->GetOutputCustomPropertiesInfos(),
                                                                    m_filter->GetOutputCustomPropertiesValues()),
                               &m_outputsLock),
      m_riseLimits(m_filter->GetInputParamsInfos().GetCount()),
      m_fallLimits(m_filter->GetInputParamsInfos().GetCount()),
      m_midiController(m_filter->GetInputParamsInfos().GetCount() + 1, m_filter->GetOutputParamsInfos().GetCount()),
      m_undoHistory(this)
{
    // "Bypass" is locked, so loading a preset leaves it alone.
    DataModel::Objects::CMTSharedMetadata bypassMetadata;
    bypassMetadata.AddLockedParamDefault(true);
    m_ownParams.GetStorage().SetSize(1, false);
    m_ownParams.GetStorage()[0] = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, kBypassName, "", "",
                                             new DataModel::Objects::CEnumToText("Off;On"), nullptr, &bypassMetadata);
    // Has to be filled before the shared settings, the MIDI mapping and the other readers below
    // receive it. It combines Bypass with the filter's inputs, which is the count the MIDI
    // controller was sized for.
    m_inputParamsInfos.SetVectors(&m_ownParams, &m_filter->GetInputParamsInfos());
    // The MIDI settings are not locked: presets change them unless the GUI
    // locks them.
    DataModel::Objects::CMTSharedMetadata midiMetadata;
    midiMetadata.AddLockedParamDefault(false);
    m_midiControllerInfo.SetName("MIDIController");
    m_midiControllerInfo.SetMetadata(&midiMetadata);
    m_undoHistory.SetMaxSteps(m_options.undoHistorySize);

    // Gives every output object a cleared mark at the same index, so marks and objects of a kind
    // must keep equal sizes.
    ForEachOutputKind([](auto& objects, std::vector<unsigned char>& marks) {
        marks.assign(static_cast<std::size_t>(objects.GetCount()), 0);
    });

    if (definition.productInfo != nullptr)
        m_productInfo = std::make_unique<DSP::CFilterProductInfo>(*definition.productInfo);
    if (hostKindName != nullptr)
    {
        // strncpy writes no terminator when the name fills the room it is given, so the last byte
        // is set by hand below. A longer name is cut: an array of 16 would keep 15 characters.
        std::strncpy(m_hostKindName, hostKindName, sizeof(m_hostKindName) - 1);
        m_hostKindName[sizeof(m_hostKindName) - 1] = '\0';
    }
    m_connections.packageInfo = definition.packageInfo;
    // Copies the whole array, terminator included. The size is that of the source, so the
    // destination field must be at least as large.
    std::memcpy(m_connections.hostKindName, m_hostKindName, sizeof(m_hostKindName));

    IPluginModelLoader* loader = ModelLoaderSlot().load();
    if (loader == nullptr)
    {
        // Kept in a member and not in a local, because the model below is given a reference to it.
        m_nullLoader = std::make_unique<CNoModelLoader>();
        loader = m_nullLoader.get();
    }
    m_model = std::make_unique<CAudioPluginModel>(*loader, definition.modelHook);

    const ParamInfos& privateInfos = m_filter->GetPrivateOutputParamsInfos();
    // m_privateOutputsGiven runs parallel to m_privateOutputs by index, and both start from the
    // same default.
    for (std::int32_t i = 0; i < privateInfos.GetCount(); ++i)
    {
        auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
        param->GetEditableInfo() = *privateInfos.GetAt(i);
        param->SetValue(privateInfos.GetAt(i)->GetDefault());
        m_privateOutputs.push_back(std::move(param));
        m_privateOutputsGiven.push_back(privateInfos.GetAt(i)->GetDefault());
    }

    ConnectInputCustomProperties();

    // The storage is sized before the defaults are loaded into it, and both calls must name the
    // same count.
    m_variations.Resize(*m_filter, 2);
    m_variations.LoadDefaults(*m_filter, 2);

    // The defaults of the module, shared by every instance.
    IAudioPluginDefaultSettings& defaults = m_staticSettings.GetDefaultSettings();
    // Every instance calls Init on the same shared settings. It comes before the refresh rate and
    // the CC settings are read below, so that the settings know the parameter lists and the
    // default rate by then.
    m_staticSettings.Init(m_inputParamsInfos, m_filter->GetOutputParamsInfos(), definition.defaultOutputRefreshRate);
    // A sync object supplied by the filter replaces the instance's own counter; null keeps the
    // counter chosen in the initialiser list.
    if (DSP::IOutputDataSync* own = m_filter->GetOutputChangedFlag())
        m_outputRefreshFlag = own;
    ApplyDefaultOutputRefreshRate();
    defaults.GetOutputRefreshRateChangedEvent().Connect(m_refreshRateCommand);
    // The MIDI settings start as the defaults and follow them while the
    // default flags are set.
    defaults.GetInputCCSettings(m_midiController.GetInputCCSettings());
    defaults.GetOutputCCSettings(m_midiController.GetOutputCCSettings());
    m_midiController.SetMIDIOutForInputParamsEnabled(defaults.IsMIDIOutForInputParamsEnabled());
    // Made once the defaults are in: the mapping rereads every setting at
    // each setting's change, which over the defaults' copy was quadratic.
    m_midiMapping = std::make_unique<CPluginMIDIMapping>(m_midiController, m_programChange, m_inputParamsInfos,
                                                         m_filter->GetOutputParamsInfos());
    // From here on, a change to the defaults made through another instance of the module reaches
    // this one as well. The mapping already exists at this point.
    defaults.GetInputCCSettingsChangedEvent().Connect(m_inputCCDefaultsCommand);
    defaults.GetOutputCCSettingsChangedEvent().Connect(m_outputCCDefaultsCommand);
    defaults.GetMIDIOutForInputParamsChangedEvent().Connect(m_midiOutDefaultCommand);

    const PresetFolders folders = GetPresetFolders();
    IPluginPresetsHost& presetsHost = *this;
    m_presets = std::make_unique<CPluginPresets>(presetsHost, m_programChange, folders.factory.c_str(),
                                                 folders.user.c_str(), m_options.presetsHoldState);
    // Start returns the mode that is really in force, and it overwrites the requested one.
    m_options.defaultPresetMode = m_presets->Start(m_options.defaultPresetMode);
    m_filterHasInternalState = m_filter->GetInternalState() != nullptr;
    // UpdatesOutputs is asked for only when the filter has internal state. Both answers are
    // stored, so later code need not question the filter again.
    m_filterUpdatesOutputs = m_filterHasInternalState && m_filter->UpdatesOutputs();

    if (const DSP::IProcessInfo* process = m_filter->GetProcessInfo())
    {
        // Without process information, or when the default configuration is not found, the channel
        // counts keep their initial values.
        if (const DSP::IIOConfiguration* main = ConfigurationAt(*m_filter, process->GetDefaultIOConfiguration()))
        {
            m_inputsCount = main->GetInputs().GetCount();
            m_outputsCount = main->GetOutputs().GetCount();
        }
    }

    // Connected after the defaults have been copied and the presets started, so value changes made
    // during that set-up do not pass through the forwarder as changes of state.
    ForEachInputObject([this](auto& object) { object.GetValueChangedEvent().Connect(m_stateChangedForwarder); });
    WatchParamDescriptions(true);
    m_model->GetModelChangedEvent().Connect(m_stateChangedForwarder);
    if (m_gui != nullptr)
        m_gui->GetStateChangedEvent().Connect(m_stateChangedForwarder);

    m_timers = timers;
    if (m_timers == nullptr)
    {
        // Taken only when the caller brings no timer provider. StartTimers tests m_loopThread to
        // tell the two cases apart.
        m_loopThread = m_loopThreadHandle.Get();
        m_loopThread->Start(-1.0F);
        m_timers = m_loopThread;
    }
    m_mainThreadInvoker = std::make_unique<GUI::CMainThreadInvoker>();
    if (HasNonParamInputs())
    {
        // Until a GUI tick names the main thread, the constructing thread
        // stands for it.
        if (m_options.customPropertyUpdatesOnMainThread)
        {
            const std::uint32_t thread = System::CThread::GetCurrentThreadId();
            for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
                m_inputCustomProperties.GetElement(i)->SetOwnerThread(thread);
        }
    }
    // Timer callbacks may arrive on other threads from here on, so the model, the presets, the
    // mapping and the main-thread invoker must all exist by now.
    StartTimers();

    // An instance in the built-in host keeps the channel its mapping already has; other host kinds
    // take the module's default.
    if (std::strcmp(m_hostKindName, kSelfBuiltinHost) != 0)
        m_midiMapping->SetProgramChangeChannel(defaults.GetProgramChangeChannel());
}

// Shutdown may have run earlier, in which case the call returns at once. The connections to the
// module's defaults are not part of it and are cut here, as their provider lives on.
CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    Shutdown();
    IAudioPluginDefaultSettings& defaults = m_staticSettings.GetDefaultSettings();
    defaults.GetOutputRefreshRateChangedEvent().DisconnectAll(&m_refreshRateCommand);
    defaults.GetInputCCSettingsChangedEvent().DisconnectAll(&m_inputCCDefaultsCommand);
    defaults.GetOutputCCSettingsChangedEvent().DisconnectAll(&m_outputCCDefaultsCommand);
    defaults.GetMIDIOutForInputParamsChangedEvent().DisconnectAll(&m_midiOutDefaultCommand);
}

void CAudioPluginInternalsBase::StartTimers()
{
    // The shared message-loop thread runs the resumes of parked timers; a
    // provider of the caller's parks them only when it is an invoker too.
    System::IThreadInvoker* resumes =
        m_loopThread != nullptr ? m_loopThread : dynamic_cast<System::IThreadInvoker*>(m_timers);
    const auto start = [this, resumes](std::optional<CTimer>& holder, std::atomic<System::CQuietTimer*>& timer,
                                       CTimerOwner& owner, std::int32_t periodMs) {
        holder.emplace(owner, m_timers, periodMs);
        holder->SetResumeInvoker(resumes);
        // Published last, so a thread that finds a non-null pointer gets a timer that is fully set
        // up. The pointer refers into the optional and is valid until the holder is reset.
        timer.store(&*holder);
    };
    // With parameters alone there is nothing to sweep and m_sweepTimer is not set, so code that
    // wakes it must accept null.
    if (HasNonParamInputs())
        start(m_sweepTimerHolder, m_sweepTimer, m_sweepOwner, kCustomPropertyTimerMs);
    start(m_idleTimerHolder, m_idleTimer, m_idleOwner, kIdleTimerMs);
    start(m_presetTimerHolder, m_presetTimer, m_presetOwner, kPresetTimerMs);
}

void CAudioPluginInternalsBase::StopTimers()
{
    // The wakes of other threads find no timer first.
    m_sweepTimer.store(nullptr);
    m_idleTimer.store(nullptr);
    m_presetTimer.store(nullptr);
    // Resetting an empty holder does nothing, so this also works when the sweep timer was not
    // started.
    m_sweepTimerHolder.reset();
    m_idleTimerHolder.reset();
    m_presetTimerHolder.reset();
}

// The order of the steps is the point: whatever could still call in is stopped before the things
// it would use are taken away. The flag is set at the very end and turns a repeated call into a
// no-op.
void CAudioPluginInternalsBase::Shutdown()
{
    if (m_shutDown)
        return;
    // No value loading in the background reaches the instance any more.
    m_delayLoadHandlers.clear();
    // Timers next: after this no timer thread touches the instance.
    StopTimers();
    // The main thread ends what it runs for the instance (a preset load, a GUI
    // tick); what it has not begun yet is turned away, and the work still
    // queued is dropped with the invoker.
    System::CPausePoints::Reach(System::EPausePoint::PluginShutdownClosesMainThreadWork);
    m_mainThreadWork.Close();
    m_mainThreadInvoker.reset();
    m_itemDirtyCommands.clear();
    // The host's parameters may outlive the instance (a VST3 controller the
    // host still holds).
    WatchHostInputs(false);
    WatchHostOutputs(false);
    ForEachInputObject([this](auto& object) { object.GetValueChangedEvent().DisconnectAll(&m_stateChangedForwarder); });
    WatchParamDescriptions(false);
    DisconnectInputCustomProperties();
    m_guiNotify = nullptr;
    if (m_gui != nullptr)
    {
        m_gui->GetStateChangedEvent().DisconnectAll(&m_stateChangedForwarder);
        // Clears the connections of the GUI, and of the model below, before the filter is deleted,
        // so neither keeps a way into an instance that is being taken down.
        m_gui->SetConnections(nullptr);
    }
    m_model->SetConnections(nullptr);
    m_model->GetModelChangedEvent().DisconnectAll(&m_stateChangedForwarder);
    {
        // No block may run on a filter that is going away.
        const Core::TScopedLock<CProcessingLock> processing(m_processing);
        m_bypassManager.Prepare(nullptr, m_sampleRate, 0);
        // The variations were sized and loaded from the filter, so they are released while it
        // still exists.
        m_variations.ReleaseItems();
        {
            // The GUI side may still read the output objects.
            const Lock outputs(m_outputsLock);
            // The output objects began with the filter's values, so what they need is copied while
            // the filter is alive. That lets the GUI go on reading them after the delete.
            KeepOutputCopies();
        }
        // The instance owns the filter. Clearing the pointer afterwards is what lets
        // GetFilterProductInfo recognise that it is gone.
        delete m_filter;
        m_filter = nullptr;
    }
    // No main thread sweeps any more: whatever thread this is takes over.
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
        m_inputCustomProperties.GetElement(i)->ClearOwnerThread();
    SweepRetiredInputs(true);
    m_shutDown = true;
}

DSP::AudioInitParams CAudioPluginInternalsBase::GetAudioInitParams() const
{
    DSP::AudioInitParams settings;
    settings.sampleRate = m_sampleRate;
    // The block size is stored as a floating-point value and rounded to the nearest integer,
    // halves away from zero: 512.4 gives 512 and 512.5 gives 513.
    settings.maxBlockSize = static_cast<std::int32_t>(std::lround(m_maxBlockSize.load()));
    settings.inputsCount = m_inputsCount;
    settings.outputsCount = m_outputsCount;
    settings.inputBussesCount = m_inputBussesCount;
    settings.outputBussesCount = m_outputBussesCount;
    return settings;
}

// Walks the filter's own lists, so it needs a live filter and leaves Bypass unwatched. Shutdown
// must therefore call it with false before deleting the filter.
void CAudioPluginInternalsBase::WatchParamDescriptions(bool watch)
{
    for (const ParamInfos* infos : {&m_filter->GetInputParamsInfos(), &m_filter->GetOutputParamsInfos()})
        for (std::int32_t i = 0; i < infos->GetCount(); ++i)
        {
            Core::IEventProvider& changed = infos->GetAt(i)->GetEventProvider();
            if (watch)
                changed.Connect(m_paramDescriptionsCommand);
            else
                changed.DisconnectAll(&m_paramDescriptionsCommand);
        }
}

// Reads and clears the flag in one atomic step. If two threads ask at once, one gets true, and
// several changes since the last call are reported as one. The strong form is needed because a
// spurious failure would report no change while the flag is set.
bool CAudioPluginInternalsBase::TakeParamDescriptionsChanged()
{
    std::int32_t expected = 1;
    return m_paramDescriptionsChanged.compare_exchange_strong(expected, 0);
}

// The definition's product information wins over the filter's, and a static empty one serves once
// the filter is deleted. A reference obtained from the filter must not be kept beyond Shutdown.
const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetFilterProductInfo() const
{
    if (m_productInfo)
        return *m_productInfo;
    if (m_filter != nullptr)
        return m_filter->GetProductInfo();
    static const DSP::CFilterProductInfo empty(nullptr, nullptr, nullptr, nullptr, nullptr, 13);
    return empty;
}

// One object of one kind is enough: counts of 0, 0, 0 and 2 add up to 2 and give true. StartTimers
// relies on this to decide whether a sweep timer is needed.
bool CAudioPluginInternalsBase::HasNonParamInputs() const
{
    return m_inputStrings.GetCount() + m_inputCurves.GetCount() + m_inputSurfaces.GetCount() +
               m_inputCustomProperties.GetCount() >
           0;
}

// The list belongs to the filter, so this may be called only until Shutdown deletes it, and the
// reference must not be kept longer.
const CAudioPluginInternalsBase::ParamInfos& CAudioPluginInternalsBase::GetOutputParamsInfos() const
{
    return m_filter->GetOutputParamsInfos();
}

} // namespace Orvex::Audio::Plugin
