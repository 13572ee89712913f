/*
 * Binds the hosted plug-in action to a skin's model and keeps bypass, name and undo tracking in
 * step with the plug-in. The factory fills in the attributes, Connect turns them into model
 * pointers and subscriptions, and Disconnect takes these down in a fixed order. Hosted events pass
 * through relays, which run at once on the invoker's thread and are queued from others. A shared
 * record holds the relays and a pointer to the action, cleared on destruction. Work deferred under
 * the owner lock runs when its depth returns to zero.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/AppEngine/GUIActions/ObjectActionFactories.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionFactories.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

namespace O = DataModel::Objects;

constexpr const char* kObjectKind = "object";
constexpr const char* kInputPropertyPrefix = "dsp.input_property";

std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string AttributeOr(const Containers::IConstNamedAttributes& attributes, const char* name, const char* fallback)
{
    // An attribute that is present but empty counts as missing here.
    const std::string value = AttributeText(attributes, name);
    return value.empty() ? std::string(fallback) : value;
}

void AppendListItems(const Containers::IConstNamedAttributes& attributes, const char* name,
                     std::vector<std::string>& list)
{
    const char* value = attributes.GetAttribute(name);
    if (value == nullptr)
        return;
    const Core::CCharString source(value);
    Core::CCharString token;
    Core::CStringTokenizer tokenizer(token, source, ';');
    // An empty token is kept as an empty entry, so the items after it keep their positions in the
    // list.
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        list.emplace_back(token.IsEmpty() ? "" : token.GetString());
}

// The lookup of GetModelObject for interfaces known by their GUID text.
template <typename T>
T* LookUp(AppEngine::IAppModelConnect& model, const char* id, const char* guid, Core::IMessageLog* log)
{
    // An object that is missing and one that lacks the interface are reported differently; both
    // give null.
    Runtime::IDynamicObject* object = model.GetObject(id);
    if (object == nullptr)
    {
        AppEngine::ReportMissingModelObject(log, id);
        return nullptr;
    }
    auto* result = static_cast<T*>(object->GetObject(guid));
    if (result == nullptr)
        AppEngine::ReportWrongModelObjectType(log, id, kObjectKind);
    return result;
}

std::int32_t TruncatedOr(const DataModel::IConstCaptureParam* param, std::int32_t fallback)
{
    // The fallback stands in only for a missing parameter. A present value is cut towards zero, so
    // 512.7 gives 512.
    return param != nullptr ? static_cast<std::int32_t>(param->GetValue()) : fallback;
}

} // namespace

// --- Relays -----------------------------------------------------------------

// One relay per kind of model work the plug-in's threads ask for: queued at
// most once at a time, it runs its method with the state current when it
// runs. Posting only sets a flag and queues this object, which the shared
// state holds, so a plug-in's thread (the audio thread among them) never
// allocates for it. While queued it holds the shared state, so a relay still
// queued when its action is destroyed runs and does nothing; one its invoker
// drops unrun keeps it.
class CLoadAudioPluginAction::CRelayCommand : public Core::ICommand
{
public:
    using Method = void (CLoadAudioPluginAction::*)();

    // The relay is itself a member of the record it refers to, so the reference is valid for as
    // long as the relay exists.
    CRelayCommand(SLiveness& liveness, Method method) : m_liveness(liveness), m_method(method) {}

    // Any thread; the owner of `keep` is the state that holds this relay.
    void Post(System::IThreadInvoker& invoker, const std::shared_ptr<SLiveness>& keep)
    {
        // Only the post that turns the flag on queues the relay. Later ones can be dropped because
        // the queued run reads the state current at that time.
        if (m_pending.exchange(true))
            return;
        // Set before the relay is queued, because the run may start on the other thread before
        // InvokeAsync returns.
        m_keep = keep;
        if (invoker.InvokeAsync(this, false))
            return;
        // The hold goes before the flag: once the flag is off, another thread may post and write
        // m_keep itself.
        m_keep.reset();
        m_pending.store(false);
    }
    void Execute() override;

    Method GetMethod() const { return m_method; }

private:
    SLiveness& m_liveness;
    Method m_method;
    // Also guards m_keep: only the thread that switched the flag on may write it, until the flag
    // goes off again.
    std::atomic<bool> m_pending{false};
    // Set while queued; the run takes it before a new post can.
    std::shared_ptr<SLiveness> m_keep;
};

// The part of the action that can outlive it. The action holds it, and so does each queued relay,
// so a late run still finds valid memory. The relays are built with a reference to this record,
// which therefore must stay at one address.
struct CLoadAudioPluginAction::SLiveness
{
    explicit SLiveness(CLoadAudioPluginAction* owner)
        : action(owner),
          notifyRelay(*this, &CLoadAudioPluginAction::NotifyStateChanged),
          flushRelay(*this, &CLoadAudioPluginAction::FlushStateChange),
          bypassRelay(*this, &CLoadAudioPluginAction::UpdateBypassParam)
    {
    }
    std::mutex lock;
    // Null once the action is being destroyed; read and written under the lock.
    CLoadAudioPluginAction* action;
    CRelayCommand notifyRelay;
    CRelayCommand flushRelay;
    CRelayCommand bypassRelay;
};

void CLoadAudioPluginAction::CRelayCommand::Execute()
{
    // Released last: it may be the last hold on this very relay.
    const std::shared_ptr<SLiveness> keep = std::move(m_keep);
    // Cleared after the hold was taken and before the method runs, so a change arriving during the
    // run queues a new one instead of being lost.
    m_pending.store(false);
    CLoadAudioPluginAction* action = nullptr;
    {
        // The lock covers only the read of the pointer, not the method, which may call far out of
        // this class. The action must therefore be destroyed on the thread that runs the relays.
        std::lock_guard<std::mutex> guard(m_liveness.lock);
        action = m_liveness.action;
    }
    if (action != nullptr)
        (action->*m_method)();
}

// --- Object -------------------------------------------------------------------

CLoadAudioPluginAction::CLoadAudioPluginAction(Core::ILock* ownerLock, Core::ICommand* ownerStateChangedCommand)
    : m_pluginPropertyChangedCommand(this, &CLoadAudioPluginAction::OnPluginChanged),
      m_paramMappingChangedCommand(this, &CLoadAudioPluginAction::OnParamMappingChanged),
      m_customNameChangedCommand(this, &CLoadAudioPluginAction::OnCustomNameChanged),
      m_trackUndoChangedCommand(this, &CLoadAudioPluginAction::OnTrackUndoParamChanged),
      m_aliveChangedCommand(this, &CLoadAudioPluginAction::OnAliveChanged),
      m_bypassChangedCommand(this, &CLoadAudioPluginAction::OnBypassParamChanged),
      m_processorBypassChangedCommand(this, &CLoadAudioPluginAction::OnProcessorBypassChanged),
      m_updateBypassParamCommand(this, &CLoadAudioPluginAction::UpdateBypassParam),
      m_showEditorChangedCommand(this, &CLoadAudioPluginAction::OnShowEditorParamChanged),
      m_editorPositionChangedCommand(this, &CLoadAudioPluginAction::ApplyEditorPosition),
      m_hostedParamBeginEditCommand(this, &CLoadAudioPluginAction::OnHostedParamBeginEdit),
      m_hostedParamChangedCommand(this, &CLoadAudioPluginAction::OnHostedParamChanged),
      m_hostedParamEndEditCommand(this, &CLoadAudioPluginAction::OnHostedParamEndEdit),
      m_notifyStateChangedCommand(this, &CLoadAudioPluginAction::NotifyStateChanged),
      m_flushStateChangeCommand(this, &CLoadAudioPluginAction::FlushStateChange),
      m_widgetEventCommand(this, &CLoadAudioPluginAction::OnWidgetWindowChanged),
      m_widgetShowCommand(this, &CLoadAudioPluginAction::OnWidgetShown),
      m_widgetForwardCommand(this, &CLoadAudioPluginAction::OnWidgetHidden),
      m_presetFileSelectedCommand(this, &CLoadAudioPluginAction::OnPresetFileSelected),
      m_pluginPropertyLoadedCommand(this, &CLoadAudioPluginAction::OnPluginPropertyLoaded),
      m_editorClosedCommand(this, &CLoadAudioPluginAction::OnEditorClosed),
      m_editorMovedCommand(this, &CLoadAudioPluginAction::OnEditorMoved),
      m_ownerLock(ownerLock),
      m_ownerStateChangedCommand(ownerStateChangedCommand),
      m_liveness(std::make_shared<SLiveness>(this))
{
    // Defaults for an action made without the factory, which sets the same values when a skin
    // leaves the attributes out.
    m_attributes.sampleRateParamId = "dsp.sample_rate";
    m_attributes.maxBlockSizeParamId = "dsp.max_block_size";
    m_attributes.noPluginString = "No Plug-in";
    // The destructor uses the handler without a null check, so one has to exist from here on.
    MakeLoadHandler();
}

void CLoadAudioPluginAction::MakeLoadHandler()
{
    // The handler is given the property and the invoker when it is made, so Connect replaces it
    // after looking both up. The old one's event is left first.
    if (m_pluginPropertyLoadHandler != nullptr)
        m_pluginPropertyLoadHandler->GetEventProvider().DisconnectAll(&m_pluginPropertyLoadedCommand);
    m_pluginPropertyLoadHandler =
        std::make_unique<O::CCustomPropertyDelayLoadHandler<DataModel::ICaptureCustomProperty>>(m_pluginProperty,
                                                                                                m_threadInvoker);
    m_pluginPropertyLoadHandler->GetEventProvider().Connect(m_pluginPropertyLoadedCommand);
}

CLoadAudioPluginAction::~CLoadAudioPluginAction()
{
    {
        // Taken so that a relay reading the pointer sees either the action or null. Relays still
        // queued then do nothing.
        std::lock_guard<std::mutex> guard(m_liveness->lock);
        m_liveness->action = nullptr;
    }
    // Whatever owner-lock depth the action goes at (a skin unloaded while
    // its menu was tracked), it leaves the hosted events and frees its
    // listeners now.
    m_ownerLockDepth = 0;
    ReleasePlugin();
    m_pluginPropertyLoadHandler->GetEventProvider().DisconnectAll(&m_pluginPropertyLoadedCommand);
    delete m_saveObjectAction;
    m_saveObjectAction = nullptr;
    if (m_presetMenuBuilder != nullptr)
    {
        auto& menus = PresetMenus();
        const auto found = menus.find(m_presetMenuKey);
        // Dropped before the count is read, or this action's own hold would be counted too. With
        // two actions sharing a menu, the first to go leaves a count of 2 and the entry stays; the
        // second leaves 1 and the entry is erased.
        m_presetMenuBuilder.reset();
        // The registry's own reference is the last one: no action uses it.
        if (found != menus.end() && found->second->builder.use_count() <= 1)
            menus.erase(found);
    }
    delete m_loadObjectAction;
    m_loadObjectAction = nullptr;
}

Core::IMessageLog* CLoadAudioPluginAction::SetListener(Core::IMessageLog* log)
{
    // The previous listener is returned so the caller can restore it. The save and load actions
    // report to the same one.
    Core::IMessageLog* previous = m_listener;
    m_listener = log;
    if (m_saveObjectAction != nullptr)
        m_saveObjectAction->SetListener(log);
    if (m_loadObjectAction != nullptr)
        m_loadObjectAction->SetListener(log);
    return previous;
}

void CLoadAudioPluginAction::SetLoadSaveObjects(AppEngine::ICustomAction* saveAction,
                                                AppEngine::ICustomAction* loadAction,
                                                std::shared_ptr<AppEngine::CDirectoryMenuBuilder> presetMenuBuilder,
                                                const std::string& presetMenuKey)
{
    // The action owns both objects, so neither argument may be one it already holds. Connect binds
    // them, so they have to be set before it runs.
    delete m_saveObjectAction;
    delete m_loadObjectAction;
    m_saveObjectAction = saveAction;
    m_loadObjectAction = loadAction;
    m_presetMenuBuilder = std::move(presetMenuBuilder);
    m_presetMenuKey = presetMenuKey;
}

std::shared_ptr<AppEngine::CDirectoryMenuBuilder>
CLoadAudioPluginAction::GetSharedPresetMenuBuilder(const std::string& key,
                                                   const Containers::IConstNamedAttributes& configuration)
{
    // Indexing adds an empty entry for a new key. Only the first request configures the builder;
    // later ones with the same key share it as it is.
    std::unique_ptr<SPresetMenu>& entry = PresetMenus()[key];
    if (entry == nullptr)
    {
        entry = std::make_unique<SPresetMenu>();
        entry->builder->Configure(configuration);
        entry->builder->SetCheckMarks(false);
    }
    return entry->builder;
}

std::size_t CLoadAudioPluginAction::GetPresetMenuBuildersCount()
{
    return PresetMenus().size();
}

std::int32_t CLoadAudioPluginAction::GetEditGestureCount() const
{
    // Hosted parameter events change the counter under this lock, possibly from another thread.
    const Guard guard(m_lock);
    return m_editGestureCount;
}

bool CLoadAudioPluginAction::IsStateChangePending() const
{
    const Guard guard(m_lock);
    return m_stateChangePending;
}

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetLoadedPlugin() const
{
    // Null both before a plug-in holder exists and when the holder has nothing loaded.
    return m_plugin != nullptr ? m_plugin->Get() : nullptr;
}

// --- Binding to the model -----------------------------------------------------

bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Ends the subscriptions to an earlier model, whose pointers are about to be overwritten.
    Disconnect();
    m_threadInvoker = model.GetThreadInvoker();
    const SAttributes& a = m_attributes;
    // This lookup reports nothing, since the one below asks for the same id and does. The writable
    // property may stay null while the read-only one is found.
    if (Runtime::IDynamicObject* object = model.GetObject(a.pluginPropertyId.c_str()))
        m_pluginProperty = static_cast<DataModel::ICaptureCustomProperty*>(
            object->GetObject(Runtime::TTypeTraits<DataModel::ICaptureCustomProperty>::GetGUID()));
    m_pluginPropertyConst = AppEngine::GetModelObject<DataModel::IConstCaptureCustomProperty>(
        model, a.pluginPropertyId.c_str(), m_listener, kObjectKind);
    MakeLoadHandler();

    m_inputPropertyIndex = -1;
    {
        // The number left after the prefix is the input index: "dsp.input_property2" gives 2. An
        // id whose remainder is not a number leaves -1.
        std::string rest = a.pluginPropertyId;
        for (std::size_t at = rest.find(kInputPropertyPrefix); at != std::string::npos;
             at = rest.find(kInputPropertyPrefix))
            rest.erase(at, std::strlen(kInputPropertyPrefix));
        int index = -1;
        if (Core::CCharString(rest.c_str()).ToInt(&index))
            m_inputPropertyIndex = index;
    }

    using AppEngine::GetModelObject;
    using AppEngine::GetOptionalModelObject;
    using DataModel::ICaptureCustomProperty;
    using DataModel::ICaptureParam;
    using DataModel::ICaptureString;
    using DataModel::IConstCaptureParam;
    m_sampleRateParam = GetModelObject<IConstCaptureParam>(model, a.sampleRateParamId.c_str(), m_listener, kObjectKind);
    m_maxBlockSizeParam =
        GetModelObject<IConstCaptureParam>(model, a.maxBlockSizeParamId.c_str(), m_listener, kObjectKind);
    m_connectedInputsCountParam =
        GetModelObject<IConstCaptureParam>(model, "dsp.connected_inputs_count", m_listener, kObjectKind);
    m_connectedOutputsCountParam =
        GetModelObject<IConstCaptureParam>(model, "dsp.connected_outputs_count", m_listener, kObjectKind);
    m_inputBussesCountParam = GetModelObject<IConstCaptureParam>(model, "dsp.input_busses_count", m_listener, kObjectKind);
    m_outputBussesCountParam =
        GetModelObject<IConstCaptureParam>(model, "dsp.output_busses_count", m_listener, kObjectKind);
    m_aliveParam = GetModelObject<IConstCaptureParam>(model, "alive", m_listener, kObjectKind);
    m_widget = LookUp<GUI::IWidget>(model, "orvexUI.widget", GUI::IWidget::kInterfaceId, m_listener);
    m_globalObject = LookUp<Runtime::INamedObjectsFactory>(model, "global",
                                                           Runtime::GUIDs::Interface::INamedObjectsFactory, m_listener);
    // From here on the ids may be left out of the skin, so each of these pointers can be null and
    // is checked where it is used.
    m_pluginNameString = GetOptionalModelObject<ICaptureString>(model, a.pluginNameStringId, m_listener, kObjectKind);
    m_pluginCustomNameString =
        GetOptionalModelObject<ICaptureString>(model, a.pluginCustomNameStringId, m_listener, kObjectKind);
    m_pluginErrorParam = GetOptionalModelObject<ICaptureParam>(model, a.pluginErrorParamId, m_listener, kObjectKind);
    m_pluginLoadedParam = GetOptionalModelObject<ICaptureParam>(model, a.pluginLoadedParamId, m_listener, kObjectKind);
    m_pluginBypassParam = GetOptionalModelObject<ICaptureParam>(model, a.pluginBypassParamId, m_listener, kObjectKind);
    m_pluginShowEditorParam =
        GetOptionalModelObject<ICaptureParam>(model, a.pluginShowEditorParamId, m_listener, kObjectKind);
    m_pluginEditorHPositionParam =
        GetOptionalModelObject<ICaptureParam>(model, a.pluginEditorHPositionParamId, m_listener, kObjectKind);
    m_pluginEditorVPositionParam =
        GetOptionalModelObject<ICaptureParam>(model, a.pluginEditorVPositionParamId, m_listener, kObjectKind);
    m_trackPluginUndoParam =
        GetOptionalModelObject<ICaptureParam>(model, a.trackPluginUndoParamId, m_listener, kObjectKind);
    m_alwaysOnTopParam = GetOptionalModelObject<IConstCaptureParam>(model, a.alwaysOnTopParamId, m_listener, kObjectKind);
    m_vstPathString = GetOptionalModelObject<ICaptureString>(model, a.vstPathStringId, m_listener, kObjectKind);
    m_paramMappingProperty =
        GetOptionalModelObject<ICaptureCustomProperty>(model, a.paramMappingPropertyId, m_listener, kObjectKind);
    m_midiRoutingProperty =
        GetOptionalModelObject<ICaptureCustomProperty>(model, a.midiRoutingPropertyId, m_listener, kObjectKind);
    m_messageString = GetOptionalModelObject<ICaptureString>(model, a.messageStringId, m_listener, kObjectKind);
    // An empty id inside a list is looked up, and reported, like any other.
    m_mappingParameters.assign(a.mappingParametersIds.size(), nullptr);
    for (std::size_t i = 0; i < a.mappingParametersIds.size(); ++i)
        m_mappingParameters[i] =
            GetModelObject<ICaptureParam>(model, a.mappingParametersIds[i].c_str(), m_listener, kObjectKind);
    // Like the other mapping lists, this has one slot per id, and a failed lookup leaves null in
    // its slot. Position i therefore keeps belonging to id i.
    m_mappingParameterNameStrings.assign(a.mappingParametersNamesStringsIds.size(), nullptr);
    for (std::size_t i = 0; i < a.mappingParametersNamesStringsIds.size(); ++i)
        m_mappingParameterNameStrings[i] = GetModelObject<ICaptureString>(
            model, a.mappingParametersNamesStringsIds[i].c_str(), m_listener, kObjectKind);
    m_mappingEnabledParams.assign(a.mappingEnabledParamIds.size(), nullptr);
    for (std::size_t i = 0; i < a.mappingEnabledParamIds.size(); ++i)
        m_mappingEnabledParams[i] =
            GetModelObject<ICaptureParam>(model, a.mappingEnabledParamIds[i].c_str(), m_listener, kObjectKind);

    // Subscriptions follow once every pointer above is set, because the handlers use them. The
    // event reports only later changes, so the handler is also run once for the value already
    // there.
    if (m_pluginPropertyConst != nullptr)
    {
        m_pluginPropertyConst->GetValueChangedEvent().Connect(m_pluginPropertyChangedCommand);
        OnPluginChanged();
    }
    if (m_paramMappingProperty != nullptr)
    {
        m_paramMappingProperty->GetValueChangedEvent().Connect(m_paramMappingChangedCommand);
        OnParamMappingChanged();
    }
    if (m_pluginCustomNameString != nullptr)
    {
        m_pluginCustomNameString->GetValueChangedEvent().Connect(m_customNameChangedCommand);
        m_customNameChangedCommand.Execute();
    }
    // The parameters from here on are only subscribed to, without the initial run that the three
    // objects above get.
    if (m_aliveParam != nullptr)
        m_aliveParam->GetValueChangedEvent().Connect(m_aliveChangedCommand);
    if (m_trackPluginUndoParam != nullptr)
        m_trackPluginUndoParam->GetValueChangedEvent().Connect(m_trackUndoChangedCommand);
    if (m_pluginBypassParam != nullptr)
        m_pluginBypassParam->GetValueChangedEvent().Connect(m_bypassChangedCommand);
    if (m_pluginShowEditorParam != nullptr)
        m_pluginShowEditorParam->GetValueChangedEvent().Connect(m_showEditorChangedCommand);
    if (m_pluginEditorHPositionParam != nullptr)
        m_pluginEditorHPositionParam->GetValueChangedEvent().Connect(m_editorPositionChangedCommand);
    if (m_pluginEditorVPositionParam != nullptr)
        m_pluginEditorVPositionParam->GetValueChangedEvent().Connect(m_editorPositionChangedCommand);
    if (m_widget != nullptr)
    {
        // These lead to OnWidgetWindowChanged, OnWidgetShown and OnWidgetHidden, in that order;
        // the last command's name does not show it.
        m_widget->GetRootChangedEvent().Connect(m_widgetEventCommand);
        m_widget->GetCreateEvent().Connect(m_widgetShowCommand);
        m_widget->GetDestroyEvent().Connect(m_widgetForwardCommand);
    }

    bool ok = true;
    if (m_saveObjectAction != nullptr)
        ok = m_saveObjectAction->Connect(model);
    if (m_loadObjectAction != nullptr)
        ok = m_loadObjectAction->Connect(model) && ok;
    // The capture action looks its objects up by these ids, so they are set before it is
    // connected.
    m_captureAsImpulseAction.SetPluginPropertyId(a.pluginPropertyId.c_str());
    m_captureAsImpulseAction.SetSampleRateParamId(a.sampleRateParamId.c_str());
    m_captureAsImpulseAction.SetBlockSizeParamId(a.maxBlockSizeParamId.c_str());
    ok = m_captureAsImpulseAction.Connect(model) && ok;
    // Objects outside this condition may be missing. A false result undoes nothing: what was bound
    // stays bound until Disconnect.
    return m_pluginPropertyConst != nullptr && m_sampleRateParam != nullptr && m_aliveParam != nullptr && ok;
}

void CLoadAudioPluginAction::Disconnect()
{
    // Widget events are left first, so that a change of the widget cannot call into a
    // half-released action.
    if (m_widget != nullptr)
    {
        m_widget->GetRootChangedEvent().DisconnectAll(&m_widgetEventCommand);
        m_widget->GetCreateEvent().DisconnectAll(&m_widgetShowCommand);
        m_widget->GetDestroyEvent().DisconnectAll(&m_widgetForwardCommand);
    }
    if (m_saveObjectAction != nullptr)
        m_saveObjectAction->Disconnect();
    if (m_loadObjectAction != nullptr)
        m_loadObjectAction->Disconnect();
    m_captureAsImpulseAction.Disconnect();
    // Takes objects of different types that share a value-changed event and skips those never
    // found. It has to run before the pointers are cleared, as they are the only way to the
    // events.
    const auto drop = [](auto* object, Core::ICommand* command) {
        if (object != nullptr)
            object->GetValueChangedEvent().DisconnectAll(command);
    };
    drop(m_pluginPropertyConst, &m_pluginPropertyChangedCommand);
    drop(m_paramMappingProperty, &m_paramMappingChangedCommand);
    drop(m_pluginCustomNameString, &m_customNameChangedCommand);
    drop(m_trackPluginUndoParam, &m_trackUndoChangedCommand);
    drop(m_pluginBypassParam, &m_bypassChangedCommand);
    drop(m_pluginShowEditorParam, &m_showEditorChangedCommand);
    drop(m_pluginEditorHPositionParam, &m_editorPositionChangedCommand);
    drop(m_pluginEditorVPositionParam, &m_editorPositionChangedCommand);
    drop(m_aliveParam, &m_aliveChangedCommand);
    // The dialog was made over the custom name string, so it goes while that pointer is still set.
    delete m_nameEditDialog;
    m_nameEditDialog = nullptr;
    m_pluginProperty = nullptr;
    m_pluginPropertyConst = nullptr;
    m_pluginErrorParam = nullptr;
    m_pluginLoadedParam = nullptr;
    m_pluginBypassParam = nullptr;
    m_pluginShowEditorParam = nullptr;
    m_pluginEditorHPositionParam = nullptr;
    m_pluginEditorVPositionParam = nullptr;
    m_trackPluginUndoParam = nullptr;
    m_alwaysOnTopParam = nullptr;
    m_paramMappingProperty = nullptr;
    m_midiRoutingProperty = nullptr;
    m_aliveParam = nullptr;
    m_sampleRateParam = nullptr;
    m_maxBlockSizeParam = nullptr;
    m_connectedInputsCountParam = nullptr;
    m_connectedOutputsCountParam = nullptr;
    m_inputBussesCountParam = nullptr;
    m_outputBussesCountParam = nullptr;
    // The editor window goes before the plug-in it belongs to.
    DeleteEditorWindow();
    // Released while the invoker is still bound: the mapped parameters and
    // learners go by commands posted behind their own queued notifications.
    ReleasePlugin();
    // From here on Relay drops its calls. The strings, the widget and the mapping lists are
    // cleared only now, so they were still set while the editor and the plug-in were released.
    m_threadInvoker = nullptr;
    m_pluginNameString = nullptr;
    m_pluginCustomNameString = nullptr;
    m_vstPathString = nullptr;
    m_messageString = nullptr;
    m_widget = nullptr;
    m_globalObject = nullptr;
    m_mappingParameters.clear();
    m_mappingParameterNameStrings.clear();
    m_mappingEnabledParams.clear();
}

// --- The owner lock ----------------------------------------------------------------

void CLoadAudioPluginAction::LockOwner()
{
    // The depth changes only while the lock is held, here and in UnlockOwner. It is counted even
    // without an owner lock, so deferring works the same way.
    if (m_ownerLock != nullptr)
        m_ownerLock->Lock();
    ++m_ownerLockDepth;
}

void CLoadAudioPluginAction::UnlockOwner()
{
    --m_ownerLockDepth;
    if (m_ownerLock != nullptr)
        m_ownerLock->Unlock();
    // Deferred work belongs to the outermost unlock. After two locks the first unlock leaves 1 and
    // returns; the second leaves 0 and goes on, with the owner lock already released.
    if (m_ownerLockDepth > 0)
        return;
    UpdatePluginSubscriptions();
    if (m_learnModeChangeDeferred)
    {
        // Cleared before the call, so a change deferred again during it is not wiped out. The
        // mapping flag below follows the same order.
        m_learnModeChangeDeferred = false;
        ApplyLearnMode();
    }
    if (m_mappingChangeDeferred)
    {
        m_mappingChangeDeferred = false;
        OnParamMappingChanged();
    }
}

// --- Bypass, renaming and change tracking -----------------------------------------

void CLoadAudioPluginAction::Relay(CRelayCommand& relay)
{
    // Without a model there is no invoker, and the call is dropped.
    System::IThreadInvoker* invoker = m_threadInvoker;
    if (invoker == nullptr)
        return;
    // On the invoker's own thread the method runs before Relay returns, so callers must not hold
    // m_lock when they come here.
    if (invoker->IsCurrentThread())
        (this->*relay.GetMethod())();
    else
        relay.Post(*invoker, m_liveness);
}

void CLoadAudioPluginAction::OnToggleBypass()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    processor->SetBypass(!processor->IsBypassed());
    // Shows what the processor reports after the call rather than what was asked for. If this
    // triggers OnBypassParamChanged, that sets the processor to the state it already has.
    if (m_pluginBypassParam != nullptr)
        m_pluginBypassParam->SetValue(processor->IsBypassed() ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::OnBypassParamChanged()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (m_pluginBypassParam != nullptr && plugin != nullptr && plugin->GetProcessor() != nullptr)
        plugin->GetProcessor()->SetBypass(m_pluginBypassParam->GetValue() != 0.0);
}

void CLoadAudioPluginAction::OnProcessorBypassChanged()
{
    // The processor may report from a thread of its own, while the model parameter is to be set on
    // the invoker's thread.
    Relay(m_liveness->bypassRelay);
}

void CLoadAudioPluginAction::UpdateBypassParam()
{
    // A relay can run after the model has stopped being alive; the parameter is then left alone.
    if (IsAlive())
        OnBypassPoll();
}

void CLoadAudioPluginAction::OnBypassPoll()
{
    // Reads the processor's present state instead of a value sent with the event, so several
    // changes folded into one relay still end with the right value.
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (m_pluginBypassParam != nullptr && plugin != nullptr && plugin->GetProcessor() != nullptr)
        m_pluginBypassParam->SetValue(plugin->GetProcessor()->IsBypassed() ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::OnRename()
{
    if (m_pluginCustomNameString == nullptr || m_widget == nullptr)
        return;
    // A dialog from an earlier rename is kept after it closes and goes here or in Disconnect.
    delete m_nameEditDialog;
    m_nameEditDialog = new DataModel::GUIWidgets::CGUISysStringFineEditDialog(m_pluginCustomNameString);
    m_nameEditDialog->SetWidth(120);
    // Kept hidden until it is created and placed, so it does not appear at a default position
    // first.
    m_nameEditDialog->Show(false);
    if (!m_nameEditDialog->Create(m_widget->GetRootHandle()))
        return;
    m_nameEditDialog->SetPosition(m_nameEditDialogPosition);
    m_nameEditDialog->SetTopMost();
    m_nameEditDialog->Show(true);
    m_nameEditDialog->DoModal(false);
}

void CLoadAudioPluginAction::OnToggleTrackUndo()
{
    // The flag changes before the parameter, so the parameter's own event finds the same value and
    // changes nothing. Without the parameter the flag works alone.
    m_trackUndo = !m_trackUndo;
    if (m_trackPluginUndoParam != nullptr)
        SetInCapture(*m_trackPluginUndoParam, m_trackUndo ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::OnTrackUndoParamChanged()
{
    if (m_trackPluginUndoParam != nullptr)
        m_trackUndo = m_trackPluginUndoParam->GetValue() != 0.0;
}

DSP::AudioInitParams CLoadAudioPluginAction::GetProcessingSetup() const
{
    // Missing parameters give 0, except the two connected channel counts: they give -1, which
    // tells an unknown count from a real 0.
    DSP::AudioInitParams setup;
    setup.sampleRate = m_sampleRateParam != nullptr ? m_sampleRateParam->GetValue() : 0.0;
    setup.maxBlockSize = TruncatedOr(m_maxBlockSizeParam, 0);
    setup.inputsCount = TruncatedOr(m_connectedInputsCountParam, -1);
    setup.outputsCount = TruncatedOr(m_connectedOutputsCountParam, -1);
    setup.inputBussesCount = TruncatedOr(m_inputBussesCountParam, 0);
    setup.outputBussesCount = TruncatedOr(m_outputBussesCountParam, 0);
    return setup;
}

void CLoadAudioPluginAction::OnHostedParamBeginEdit()
{
    const Guard guard(m_lock);
    // A counter rather than a flag, because edits of several hosted parameters can overlap.
    ++m_editGestureCount;
}

void CLoadAudioPluginAction::OnHostedParamChanged()
{
    {
        const Guard guard(m_lock);
        // The first change notifies the owner. Those that follow return here until
        // FlushStateChange clears the flag, so dragging a control does not send one report per
        // step.
        if (m_stateChangePending)
            return;
        m_stateChangePending = true;
    }
    // Called after m_lock is released, since on the invoker's thread it runs the owner's command
    // directly.
    Relay(m_liveness->notifyRelay);
}

void CLoadAudioPluginAction::OnHostedParamEndEdit()
{
    bool flush = false;
    {
        const Guard guard(m_lock);
        // An end without a begin leaves the count at 0 instead of below it. With two overlapping
        // edits, the first end gives 1 and flushes nothing; the second gives 0 and flushes if undo
        // is tracked.
        if (--m_editGestureCount <= 0)
            m_editGestureCount = 0;
        flush = m_editGestureCount == 0 && m_trackUndo;
    }
    if (flush)
        Relay(m_liveness->flushRelay);
}

void CLoadAudioPluginAction::NotifyStateChanged()
{
    // Runs the same owner command as FlushStateChange, but without taking the owner lock.
    if (m_ownerStateChangedCommand != nullptr)
        m_ownerStateChangedCommand->Execute();
}

void CLoadAudioPluginAction::FlushStateChange()
{
    // Checked again because tracking may have been switched off between the post and this run.
    if (!m_trackUndo)
        return;
    bool ready = false;
    {
        const Guard guard(m_lock);
        // An edit begun since the post makes this not ready. The pending flag is cleared either
        // way, so the next hosted change is reported again.
        ready = m_editGestureCount == 0 && m_stateChangePending;
        m_stateChangePending = false;
    }
    if (!ready || m_ownerStateChangedCommand == nullptr)
        return;
    // m_lock is already released here, so hosted events are not held up while the owner works. The
    // outermost UnlockOwner also carries out what was deferred meanwhile.
    LockOwner();
    m_ownerStateChangedCommand->Execute();
    UnlockOwner();
}

// --- Factory --------------------------------------------------------------------

AppEngine::ICustomActionFactory* CLoadAudioPluginActionFactory::Clone() const
{
    // The copy shares the lock and the command by pointer. No factory or action deletes them here,
    // so both must outlive them all.
    return new CLoadAudioPluginActionFactory(m_ownerLock, m_ownerStateChangedCommand);
}

AppEngine::ICustomAction* CLoadAudioPluginActionFactory::CreateAction(
    const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CLoadAudioPluginAction(m_ownerLock, m_ownerStateChangedCommand);
    CLoadAudioPluginAction::SAttributes& a = action->GetAttributes();
    a.pluginPropertyId = AttributeText(attributes, "plugin_property_id");
    a.sampleRateParamId = AttributeOr(attributes, "sample_rate_param_id", "dsp.sample_rate");
    a.maxBlockSizeParamId = AttributeOr(attributes, "max_block_size_param_id", "dsp.max_block_size");
    a.pluginNameStringId = AttributeText(attributes, "plugin_name_string_id");
    a.pluginCustomNameStringId = AttributeText(attributes, "plugin_custom_name_string_id");
    a.pluginErrorParamId = AttributeText(attributes, "plugin_error_param_id");
    a.pluginBypassParamId = AttributeText(attributes, "plugin_bypass_param_id");
    a.pluginShowEditorParamId = AttributeText(attributes, "plugin_show_editor_param_id");
    a.pluginEditorHPositionParamId = AttributeText(attributes, "plugin_editor_h_position_param_id");
    a.pluginEditorVPositionParamId = AttributeText(attributes, "plugin_editor_v_position_param_id");
    a.pluginLoadedParamId = AttributeText(attributes, "plugin_loaded_param_id");
    a.trackPluginUndoParamId = AttributeText(attributes, "track_plugin_undo_param_id");
    a.alwaysOnTopParamId = AttributeText(attributes, "always_on_top_param_id");
    a.vstPathStringId = AttributeText(attributes, "vst_path_string_id");
    a.messageStringId = AttributeText(attributes, "message_string_id");
    a.paramMappingPropertyId = AttributeText(attributes, "param_mapping_property_id");
    a.midiRoutingPropertyId = AttributeText(attributes, "midi_routing_property_id");
    a.displayPrefix = AttributeText(attributes, "display_prefix");
    a.genericEditorSkinPath = AttributeText(attributes, "generic_editor_skin_path");
    // Copying stays enabled unless the skin says "false" or "0".
    a.enableCopyPaste =
        !(attributes.IsValueEqual("enable_copy_paste", "false") || attributes.IsValueEqual("enable_copy_paste", "0"));
    // Unlike the ids with defaults above, an empty text is kept, so a skin can show nothing when
    // no plug-in is loaded.
    const char* noPlugin = attributes.GetAttribute("no_plugin_string");
    a.noPluginString = noPlugin != nullptr ? noPlugin : "No Plug-in";
    AppendListItems(attributes, "mapping_parameters_ids", a.mappingParametersIds);
    AppendListItems(attributes, "mapping_parameters_names_strings_ids", a.mappingParametersNamesStringsIds);
    AppendListItems(attributes, "mapping_enabled_param_ids", a.mappingEnabledParamIds);
    AppendListItems(attributes, "midi_input_ports", a.midiInputPorts);
    AppendListItems(attributes, "midi_output_ports", a.midiOutputPorts);
    if (attributes.GetAttribute("load_save_object_id") != nullptr)
    {
        // The attributes under this prefix configure the save action, the load action and the
        // preset menu alike.
        Containers::CNamedAttributes table;
        attributes.CopyValuesWithPrefix(table, "load_save_");
        AppEngine::GUIActions::CLaunchObjectSaveDialogActionFactory saveFactory;
        saveFactory.SetContext(GetContext());
        AppEngine::GUIActions::CLoadObjectActionFactory loadFactory;
        loadFactory.SetContext(GetContext());
        // Actions whose tables give the same key share one preset menu builder. An empty key is a
        // valid entry of its own.
        const Core::CCharString key = AppEngine::CDirectoryMenuBuilder::GetConfigurationKey(table);
        const std::string keyText = key.IsEmpty() ? std::string() : std::string(key.GetString());
        // The new action takes over the save and load actions created here.
        action->SetLoadSaveObjects(saveFactory.CreateAction(table), loadFactory.CreateAction(table),
                                   CLoadAudioPluginAction::GetSharedPresetMenuBuilder(keyText, table), keyText);
    }
    return action;
}

namespace
{

AppEngine::ICustomActionFactory* MakeLoadAudioPluginActionFactory(AppEngine::ISkinWidget&, Core::ILock& modelLock,
                                                                  Core::ICommand& stateReport)
{
    return new CLoadAudioPluginActionFactory(&modelLock, &stateReport);
}

// The skin GUI's two names of the action, both made with its lock and command,
// and the small plug-in actions beside it.
[[maybe_unused]] const bool g_registered = [] {
    // Runs during static initialization; the variable exists only to trigger it. Both names lead
    // to the same maker, so their actions differ only by their attributes.
    Plugin::SetHostedActionFactoryMaker("load_plugin_action", &MakeLoadAudioPluginActionFactory);
    Plugin::SetHostedActionFactoryMaker("PluginHost::ShowPluginMenu", &MakeLoadAudioPluginActionFactory);
    RegisterPluginSkinActionFactories();
    return true;
}();

} // namespace

} // namespace Orvex::Audio::PluginHost
