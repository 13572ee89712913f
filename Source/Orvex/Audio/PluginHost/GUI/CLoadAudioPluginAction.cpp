#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/AppEngine/GUIActions/ObjectActionFactories.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"
#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionFactories.h"
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/MessageBoxes.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/System/ITimerProvider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

namespace Orvex::Audio::PluginHost
{

namespace
{

namespace O = DataModel::Objects;

using Guard = Core::TScopedLock<System::CCriticalSection>;

constexpr const char* kObjectKind = "object";
constexpr const char* kWordSize = " (64-bit)";
constexpr const char* kInputPropertyPrefix = "dsp.input_property";

std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string AttributeOr(const Containers::IConstNamedAttributes& attributes, const char* name, const char* fallback)
{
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
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        list.emplace_back(token.IsEmpty() ? "" : token.GetString());
}

// The lookup of GetModelObject for interfaces known by their GUID text.
template <typename T>
T* LookUp(AppEngine::IAppModelConnect& model, const char* id, const char* guid, Core::IMessageLog* log)
{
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

// Rounded half away from zero, as the stored editor positions are read.
std::int32_t RoundPosition(double value)
{
    return static_cast<std::int32_t>(value < 0.0 ? value - 0.5 : value + 0.5);
}

std::int32_t TruncatedOr(const DataModel::IConstCaptureParam* param, std::int32_t fallback)
{
    return param != nullptr ? static_cast<std::int32_t>(param->GetValue()) : fallback;
}

void SetInCapture(DataModel::ICaptureParam& param, double value)
{
    param.BeginCapture();
    param.SetValue(value);
    param.EndCapture();
}

std::string FirstEntry(const std::string& list)
{
    return list.substr(0, list.find(';'));
}

// Where the "Select" menus of the presets folders live: a key names one
// menu and its builder while an action uses it; the program's life.
struct SPresetMenu
{
    explicit SPresetMenu() : menu("Select"), builder(std::make_shared<AppEngine::CDirectoryMenuBuilder>(menu)) {}
    ~SPresetMenu() { builder.reset(); }
    GUI::CMenu menu;
    std::shared_ptr<AppEngine::CDirectoryMenuBuilder> builder;
};

std::map<std::string, std::unique_ptr<SPresetMenu>>& PresetMenus()
{
    static std::map<std::string, std::unique_ptr<SPresetMenu>> menus;
    return menus;
}

} // namespace

// --- Relays -----------------------------------------------------------------

struct CLoadAudioPluginAction::SLiveness
{
    explicit SLiveness(CLoadAudioPluginAction* owner) : action(owner) {}
    std::mutex lock;
    CLoadAudioPluginAction* action;
};

// Posted to the model's thread; holds the action weakly, so a relay still
// queued when its action is destroyed does nothing.
class CLoadAudioPluginAction::CRelayCommand : public Core::ICommand
{
public:
    CRelayCommand(std::shared_ptr<SLiveness> liveness, void (CLoadAudioPluginAction::*method)())
        : m_liveness(std::move(liveness)), m_method(method)
    {
    }
    void Execute() override
    {
        CLoadAudioPluginAction* action = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_liveness->lock);
            action = m_liveness->action;
        }
        if (action != nullptr)
            (action->*m_method)();
    }

private:
    std::shared_ptr<SLiveness> m_liveness;
    void (CLoadAudioPluginAction::*m_method)();
};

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
    m_attributes.sampleRateParamId = "dsp.sample_rate";
    m_attributes.maxBlockSizeParamId = "dsp.max_block_size";
    m_attributes.noPluginString = "No Plug-in";
    MakeLoadHandler();
}

void CLoadAudioPluginAction::MakeLoadHandler()
{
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
        std::lock_guard<std::mutex> guard(m_liveness->lock);
        m_liveness->action = nullptr;
    }
    m_pluginPropertyLoadHandler->GetEventProvider().DisconnectAll(&m_pluginPropertyLoadedCommand);
    delete m_saveObjectAction;
    m_saveObjectAction = nullptr;
    if (m_presetMenuBuilder != nullptr)
    {
        auto& menus = PresetMenus();
        const auto found = menus.find(m_presetMenuKey);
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
    return m_plugin != nullptr ? m_plugin->Get() : nullptr;
}

// --- Binding to the model -----------------------------------------------------

bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    m_threadInvoker = model.GetThreadInvoker();
    const SAttributes& a = m_attributes;
    if (Runtime::IDynamicObject* object = model.GetObject(a.pluginPropertyId.c_str()))
        m_pluginProperty = static_cast<DataModel::ICaptureCustomProperty*>(
            object->GetObject(Runtime::TTypeTraits<DataModel::ICaptureCustomProperty>::GetGUID()));
    m_pluginPropertyConst = AppEngine::GetModelObject<DataModel::IConstCaptureCustomProperty>(
        model, a.pluginPropertyId.c_str(), m_listener, kObjectKind);
    MakeLoadHandler();

    m_inputPropertyIndex = -1;
    {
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
    m_mappingParameterNameStrings.assign(a.mappingParametersNamesStringsIds.size(), nullptr);
    for (std::size_t i = 0; i < a.mappingParametersNamesStringsIds.size(); ++i)
        m_mappingParameterNameStrings[i] = GetModelObject<ICaptureString>(
            model, a.mappingParametersNamesStringsIds[i].c_str(), m_listener, kObjectKind);
    m_mappingEnabledParams.assign(a.mappingEnabledParamIds.size(), nullptr);
    for (std::size_t i = 0; i < a.mappingEnabledParamIds.size(); ++i)
        m_mappingEnabledParams[i] =
            GetModelObject<ICaptureParam>(model, a.mappingEnabledParamIds[i].c_str(), m_listener, kObjectKind);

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
        m_widget->GetRootChangedEvent().Connect(m_widgetEventCommand);
        m_widget->GetCreateEvent().Connect(m_widgetShowCommand);
        m_widget->GetDestroyEvent().Connect(m_widgetForwardCommand);
    }

    bool ok = true;
    if (m_saveObjectAction != nullptr)
        ok = m_saveObjectAction->Connect(model);
    if (m_loadObjectAction != nullptr)
        ok = m_loadObjectAction->Connect(model) && ok;
    m_captureAsImpulseAction.SetPluginPropertyId(a.pluginPropertyId.c_str());
    m_captureAsImpulseAction.SetSampleRateParamId(a.sampleRateParamId.c_str());
    m_captureAsImpulseAction.SetBlockSizeParamId(a.maxBlockSizeParamId.c_str());
    ok = m_captureAsImpulseAction.Connect(model) && ok;
    return m_pluginPropertyConst != nullptr && m_sampleRateParam != nullptr && m_aliveParam != nullptr && ok;
}

void CLoadAudioPluginAction::Disconnect()
{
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
    DeleteEditorWindow();
    // Released while the invoker is still bound: the mapped parameters and
    // learners go by commands posted behind their own queued notifications.
    ReleasePlugin();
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

// --- Loading and relocating -----------------------------------------------------

const IAudioPluginPropertyValue* CLoadAudioPluginAction::GetPluginValue() const
{
    if (m_pluginPropertyConst == nullptr)
        return nullptr;
    return static_cast<const IAudioPluginPropertyValue*>(
        m_pluginPropertyConst->GetValue().GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
}

bool CLoadAudioPluginAction::HasPluginValue() const
{
    return GetPluginValue() != nullptr;
}

bool CLoadAudioPluginAction::IsPluginValueLoading() const
{
    if (m_pluginPropertyConst == nullptr)
        return false;
    const auto* delayed = static_cast<const O::IDelayedPropertyValue*>(
        m_pluginPropertyConst->GetValue().GetObject(Runtime::GUIDs::Interface::IDelayedPropertyValue));
    return delayed != nullptr && delayed->IsLoading();
}

bool CLoadAudioPluginAction::IsAlive() const
{
    return m_aliveParam == nullptr || m_aliveParam->GetValue() != 0.0;
}

std::string CLoadAudioPluginAction::GetFirstVSTFolder() const
{
    const char* path = m_vstPathString != nullptr ? m_vstPathString->GetValue() : nullptr;
    return FirstEntry(path != nullptr ? std::string(path) : GetDefaultVSTFolder());
}

void CLoadAudioPluginAction::OnLoadVST()
{
    LoadPluginFile(GetFirstVSTFolder().c_str(), "*.so", "VST");
}

void CLoadAudioPluginAction::OnLoadVST3()
{
    LoadPluginFile(FirstEntry(GetDefaultVST3Folder()).c_str(), "*.vst3", "VST3");
}

void CLoadAudioPluginAction::SetPluginPropertyInCapture(const O::IDynamicPropertyValue& value)
{
    m_pluginProperty->BeginCapture();
    m_pluginProperty->SetValue(value);
    m_pluginProperty->EndCapture();
}

void CLoadAudioPluginAction::LoadPluginFile(const char* defaultFolder, const char* pattern, const char* formatName)
{
    if (m_pluginProperty == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle((std::string("Open ") + formatName + kWordSize).c_str());
    dialog.SetFileMustExist(true);
    dialog.SetInitialFolder(defaultFolder);
    dialog.AddFilter((std::string(formatName) + " Plug-In").c_str(), pattern);
    char* chosen = nullptr;
    if (!dialog.Show(m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle(), &chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    DataModel::TMetadataItem<O::IDynamicPropertyValueLoader> loader =
        DataModel::CCustomPropertyFileLoader::CreateFileHandler<O::IDynamicPropertyValueLoader>(
            m_pluginProperty->GetInfo(), path.get(), "_file_loader", "ANY_file_loader");
    if (!loader)
        return;
    std::unique_ptr<O::IDynamicPropertyValue> value(loader->Load(path.get()));
    if (value == nullptr || value->IsEqual(m_pluginProperty->GetValue()))
        return;
    m_pluginPropertyLoadHandler->Watch(value.get());
    MapParameterAndStore(-1);
    if (m_pluginCustomNameString != nullptr)
        m_pluginCustomNameString->SetValue("");
    SetPluginPropertyInCapture(*value);
    if (!m_pluginPropertyLoadHandler->IsConnected() &&
        (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
        ShowEditorAndReport(true, true);
}

void CLoadAudioPluginAction::OnPluginChanged()
{
    const bool editorWanted = IsEditorWanted();
    const IAudioPluginPropertyValue* value = GetPluginValue();
    IAudioPluginPropertyValue::PluginItem* item = value != nullptr ? value->GetPlugin() : nullptr;
    if (item != nullptr && item == m_plugin)
        return;
    m_lastPresetFile.clear();
    if (m_plugin != nullptr)
    {
        if (m_editorWindow != nullptr)
        {
            if (item == nullptr)
            {
                DeleteEditorWindow();
                for (DataModel::ICaptureParam* position : {m_pluginEditorHPositionParam, m_pluginEditorVPositionParam})
                    if (position != nullptr)
                        SetInCapture(*position, kNoEditorPosition);
                OnEditorClosed();
            }
            else
            {
                m_editorWindow->SetEditor(nullptr, nullptr, Platform::Windowing::WindowHandle());
            }
        }
        ReleasePlugin();
    }
    if (item != nullptr)
    {
        m_plugin = item;
        m_plugin->AddRef();
    }
    UpdatePluginSubscriptions();
    if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
    {
        Plugin::IAudioProcessor* processor = plugin->GetProcessor();
        if (m_pluginErrorParam != nullptr)
            m_pluginErrorParam->SetValue(0.0);
        if (m_pluginBypassParam != nullptr && IsAlive() && processor != nullptr)
            SetInCapture(*m_pluginBypassParam, processor->IsBypassed() ? 1.0 : 0.0);
        if ((processor == nullptr || processor->GetBypassChangedEvent() == nullptr) && m_widget != nullptr &&
            m_pluginBypassParam != nullptr && m_bypassPollTimer == nullptr)
        {
            m_bypassPollTimer = new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::OnBypassPoll);
            m_widget->GetTimerProvider().StartTimer(kBypassPollPeriodMs, m_bypassPollTimer);
        }
        if (m_learnMode)
            StartLearning();
        if (IsAlive())
            ConnectMappedParameters();
        else
        {
            DisconnectMappedParameters();
            m_mappingUpdatePending = true;
        }
    }
    else
    {
        if (m_pluginErrorParam != nullptr)
            m_pluginErrorParam->SetValue(value != nullptr && !IsPluginValueLoading() ? 1.0 : 0.0);
        if (m_pluginBypassParam != nullptr && IsAlive() && m_pluginBypassParam->GetValue() != 0.0)
            SetInCapture(*m_pluginBypassParam, 0.0);
    }
    UpdatePluginName();
    if (m_pluginLoadedParam != nullptr)
        m_pluginLoadedParam->SetValue(IsPluginLoaded() ? 1.0 : 0.0);
    if (IsPluginLoaded())
    {
        if (editorWanted && m_widget != nullptr)
            ShowEditor();
        else
            CloseEditorWindow();
    }
}

void CLoadAudioPluginAction::ConnectHostedParams(Plugin::IAudioPlugin* plugin, bool connect)
{
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
    {
        DataModel::ICaptureParam* param = params.GetAt(i);
        if (param == nullptr)
            continue;
        if (connect)
        {
            param->GetBeginCaptureEvent().Connect(m_hostedParamBeginEditCommand);
            param->GetValueChangedEvent().Connect(m_hostedParamChangedCommand);
            param->GetEndCaptureEvent().Connect(m_hostedParamEndEditCommand);
        }
        else
        {
            param->GetBeginCaptureEvent().DisconnectAll(&m_hostedParamBeginEditCommand);
            param->GetValueChangedEvent().DisconnectAll(&m_hostedParamChangedCommand);
            param->GetEndCaptureEvent().DisconnectAll(&m_hostedParamEndEditCommand);
        }
    }
}

void CLoadAudioPluginAction::ReleasePlugin()
{
    m_learnMode = false;
    StopLearning();
    DisconnectMappedParameters();
    m_genericEditor.reset();
    if (m_bypassPollTimer != nullptr)
    {
        if (m_widget != nullptr)
            m_widget->GetTimerProvider().StopTimer(m_bypassPollTimer, true);
        else
            delete m_bypassPollTimer;
        m_bypassPollTimer = nullptr;
    }
    if (m_plugin != nullptr)
        m_plugin->Release();
    m_plugin = nullptr;
    UpdatePluginSubscriptions();
    const Guard guard(m_lock);
    m_editGestureCount = 0;
    m_stateChangePending = false;
}

void CLoadAudioPluginAction::UpdatePluginSubscriptions()
{
    if (m_ownerLockDepth > 0)
        return;
    for (CParameterListener* listener : m_retiredListeners)
        CParameterListener::PostDelete(listener);
    m_retiredListeners.clear();
    if (m_subscribedPlugin == m_plugin)
        return;
    if (m_subscribedPlugin != nullptr)
    {
        ConnectHostedParams(m_subscribedPlugin->Get(), false);
        if (m_bypassNotifier != nullptr)
            m_bypassNotifier->DisconnectAll(&m_processorBypassChangedCommand);
        m_bypassNotifier = nullptr;
        m_subscribedPlugin->Release();
    }
    m_subscribedPlugin = m_plugin;
    if (m_subscribedPlugin == nullptr)
        return;
    m_subscribedPlugin->AddRef();
    Plugin::IAudioPlugin* plugin = m_subscribedPlugin->Get();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    ConnectHostedParams(plugin, true);
    m_bypassNotifier = processor != nullptr ? processor->GetBypassChangedEvent() : nullptr;
    if (m_bypassNotifier != nullptr)
        m_bypassNotifier->Connect(m_processorBypassChangedCommand);
}

void CLoadAudioPluginAction::DropListener(CParameterListener* listener)
{
    if (m_ownerLockDepth > 0)
    {
        listener->Silence();
        m_retiredListeners.push_back(listener);
    }
    else
        CParameterListener::PostDelete(listener);
}

void CLoadAudioPluginAction::OnPluginPropertyLoaded()
{
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        ShowEditorAndReport(true, true);
}

void CLoadAudioPluginAction::ShowEditorAndReport(bool show, bool updateParam)
{
    SetEditorVisible(show, updateParam);
    if (IsPluginValueLoading())
        return;
    const IAudioPluginPropertyValue* value = GetPluginValue();
    if (IsPluginLoaded() || value == nullptr || m_widget == nullptr)
        return;
    const Core::CCharString name = value->GetPluginName();
    const std::string pluginName = name.IsEmpty() ? std::string() : std::string(name.GetString());
    std::string text = "Could not load the following plug-in:\n";
    const auto* vst = static_cast<const VSTHost::CVSTPluginPropertyValue*>(
        m_pluginPropertyConst->GetValue().GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID()));
    if (vst != nullptr)
        text += std::string(vst->GetPath().IsEmpty() ? "" : vst->GetPath().GetString()) +
                "\n\nPlease check that your VST plug-in is properly installed and 64-bit Intel compatible.\n\nYou "
                "may also want to verify your VST plug-ins directory in the preferences.";
    else
        text += pluginName + "\n\nPlease check that your plug-in is properly installed and 64-bit Intel compatible.\n";
    GUI::ShowInfoMessage(m_widget->GetNativeHandle(), text.c_str(), ("Error Loading " + pluginName).c_str());
}

void CLoadAudioPluginAction::OnCustomNameChanged()
{
    UpdatePluginName();
}

void CLoadAudioPluginAction::UpdatePluginName()
{
    if (m_pluginNameString == nullptr)
        return;
    if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
    {
        const char* own = plugin->GetProductInfo().GetName();
        std::string text = own != nullptr ? own : "";
        std::string prefix = m_attributes.displayPrefix;
        const char* custom = m_pluginCustomNameString != nullptr ? m_pluginCustomNameString->GetValue() : nullptr;
        if (custom != nullptr && *custom != '\0')
        {
            text = custom;
            prefix += std::string(custom) + " / ";
        }
        m_pluginNameString->SetValue(text.c_str());
        if (m_editorWindow != nullptr)
            m_editorWindow->SetTitlePrefix(prefix.c_str());
        return;
    }
    if (m_pluginPropertyConst == nullptr)
        return;
    if (IsPluginValueLoading())
        m_pluginNameString->SetValue("Loading...");
    else if (HasPluginValue())
        m_pluginNameString->SetValue("Plug-In Missing!");
    else
        m_pluginNameString->SetValue(m_attributes.noPluginString.c_str());
}

void CLoadAudioPluginAction::RelocatePlugin(const char* classGUID, const char* filterDescription,
                                            const char* pattern, const std::string& folder)
{
    if (m_pluginPropertyConst == nullptr || m_pluginProperty == nullptr)
        return;
    const O::IDynamicPropertyValue& current = m_pluginPropertyConst->GetValue();
    if (current.GetObject(classGUID) == nullptr)
        return;
    std::unique_ptr<O::IDynamicPropertyValue> copy(current.Clone());
    auto* value = static_cast<IAudioPluginPropertyValue*>(copy->GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
    if (value == nullptr)
        return;
    const Core::CCharString stored = value->GetPluginName();
    const std::string name = std::string(stored.IsEmpty() ? "" : stored.GetString()) + kWordSize;
    const Platform::Windowing::WindowHandle parent =
        m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle();
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(("Locate " + name).c_str());
        dialog.SetFileMustExist(true);
        dialog.AddFilter((std::string(filterDescription) + kWordSize).c_str(), pattern);
        dialog.SetInitialFolder(folder.c_str());
        char* chosen = nullptr;
        if (!dialog.Show(parent, &chosen))
            return;
        const std::unique_ptr<char[]> path(chosen);
        bool reloaded = false;
        if (auto* vst3 = static_cast<VST3Host::CVST3PluginPropertyValue*>(
                copy->GetObject(VST3Host::CVST3PluginPropertyValue::GetStaticClassGUID())))
            reloaded = vst3->Reload(path.get());
        else if (auto* vst = static_cast<VSTHost::CVSTPluginPropertyValue*>(
                     copy->GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID())))
            reloaded = vst->Reload(path.get());
        if (reloaded)
        {
            SetPluginPropertyInCapture(*copy);
            return;
        }
        GUI::ShowErrorMessage(parent,
                              ("Could not reload \"" + name + "\" from this file.\n\nPlease select a compatible plug-in.")
                                  .c_str(),
                              "Error Relocating the Plug-In");
    }
}

void CLoadAudioPluginAction::OnRelocateVST3()
{
    RelocatePlugin(VST3Host::CVST3PluginPropertyValue::GetStaticClassGUID(), "VST3 Plug-In", "*.vst3",
                   FirstEntry(GetDefaultVST3Folder()));
}

void CLoadAudioPluginAction::OnRelocateVST()
{
    RelocatePlugin(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID(), "VST Plug-In", "*.so",
                   GetFirstVSTFolder());
}

void CLoadAudioPluginAction::OnRemovePlugin()
{
    if (m_pluginProperty == nullptr)
        return;
    MapParameterAndStore(-1);
    if (m_pluginCustomNameString != nullptr)
        m_pluginCustomNameString->SetValue("");
    SetPluginPropertyInCapture(O::CEmptyDynamicPropertyValue());
}

void CLoadAudioPluginAction::OnPresetFileSelected()
{
    auto* load = dynamic_cast<AppEngine::GUIActions::CObjectFileActionBase*>(m_loadObjectAction);
    if (m_presetMenuBuilder == nullptr || load == nullptr)
        return;
    const char* path = m_selectedPresetFile.GetValue();
    load->SetFilePath(path != nullptr ? path : "");
    load->Execute();
    MapParameterAndStore(-1);
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        ShowEditorAndReport(true, true);
}

namespace
{

double PositionOf(const DataModel::IConstCaptureParam& param)
{
    return param.GetInfo().GetPositionMapper().ValueToPosition(param.GetValue());
}

double ValueAt(const DataModel::IConstCaptureParam& param, double position)
{
    return param.GetInfo().GetPositionMapper().PositionToValue(position);
}

const CParamsMappingTable* MappingTableOf(const DataModel::IConstCaptureCustomProperty& property)
{
    return static_cast<const CParamsMappingTable*>(
        property.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
}

} // namespace

// --- Presets and the clipboard ---------------------------------------------------

namespace
{

constexpr const char* kPluginEntry = Runtime::GUIDs::Interface::IAudioPluginPropertyValue;
constexpr const char* kNameContext = "PluginName";
constexpr const char* kNameEntry = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
constexpr const char* kMapContext = "PluginParamsMap";
constexpr const char* kMapEntry = "";
// A pasted list longer than the mapping table's bound is not a copy of ours.
constexpr std::int32_t kMaxPastedIndexes = 4096;

// The hosted parameter indexes of a copy, as items "item<i>" after
// "itemCount". A list with a missing, non-integer or negative item reads as
// nothing: a copy lists only assigned parameters.
class CParamIndexList : public virtual Serialization::ISerializable
{
public:
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt("itemCount", static_cast<std::int32_t>(items.size()));
        for (std::size_t i = 0; i < items.size() && ok; ++i)
            ok = stream.WriteInt(("item" + std::to_string(i)).c_str(), items[i]);
        return ok;
    }
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        items.clear();
        std::int32_t count = 0;
        if (!stream.ReadInt("itemCount", count) || count < 0 || count > kMaxPastedIndexes)
            return false;
        std::vector<std::int32_t> read(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            if (!stream.ReadInt(("item" + std::to_string(i)).c_str(), read[static_cast<std::size_t>(i)]) ||
                read[static_cast<std::size_t>(i)] < 0)
                return false;
        items = std::move(read);
        return true;
    }

    std::vector<std::int32_t> items;
};

std::string FormatName(const char* type, const char* context)
{
    Core::CCharString name;
    Serialization::MakeFormatName(type, context, name);
    return name.IsEmpty() ? std::string() : std::string(name.GetString());
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The default extension of a save dialog: the first pattern without "*.".
std::string FirstExtension(const char* fileTypes)
{
    std::string first = FirstEntry(fileTypes != nullptr ? fileTypes : "");
    for (std::size_t at = first.find("*."); at != std::string::npos; at = first.find("*."))
        first.erase(at, 2);
    return first;
}

} // namespace

void CLoadAudioPluginAction::PreparePresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* fileTypes,
                                                 const char* defaultFolder) const
{
    if (IsExistingFile(m_lastPresetFile))
        dialog.SetFileName(m_lastPresetFile.c_str());
    else
        dialog.SetInitialFolder(defaultFolder != nullptr ? defaultFolder : "");
    if (fileTypes != nullptr)
        dialog.AddFilter(fileTypes, fileTypes);
}

void CLoadAudioPluginAction::OnLoadPreset()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    System::IFileLoader* loader = plugin != nullptr ? plugin->GetPresetLoader() : nullptr;
    if (loader == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Open Preset File");
    dialog.SetFileMustExist(true);
    PreparePresetDialog(dialog, loader->GetFileTypes(), loader->GetDefaultFolder());
    char* chosen = nullptr;
    if (!dialog.Show(m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle(), &chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    loader->LoadFile(path.get());
    m_lastPresetFile = path.get();
}

void CLoadAudioPluginAction::OnSavePresetAs()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    System::IFileSaver* saver = plugin != nullptr ? plugin->GetPresetSaver() : nullptr;
    if (saver == nullptr)
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset File");
    dialog.SetDefaultExtension(FirstExtension(saver->GetFileTypes()).c_str());
    PreparePresetDialog(dialog, saver->GetFileTypes(), saver->GetDefaultFolder());
    char* chosen = nullptr;
    if (!dialog.Show(m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle(), &chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    saver->SaveFile(path.get());
    m_lastPresetFile = path.get();
}

void CLoadAudioPluginAction::OnCopy()
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    if (value == nullptr)
        return;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(&system);
    system.Clear();
    clipboard.Copy(value, kPluginEntry, "");
    if (m_pluginCustomNameString != nullptr)
    {
        const char* name = m_pluginCustomNameString->GetValue();
        const std::string text = name != nullptr ? name : "";
        system.SetData(text.c_str(), static_cast<std::int32_t>(text.size() + 1), FormatName(kNameEntry, kNameContext).c_str());
    }
    const CParamsMappingTable* table =
        m_paramMappingProperty != nullptr ? MappingTableOf(*m_paramMappingProperty) : nullptr;
    if (table == nullptr)
        return;
    CParamIndexList list;
    for (const CParamsMappingTable::PluginParamIndexes& entry : table->GetEntries())
        for (const CParamsMappingTable::PluginParamIndex& target : entry.records)
            if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0)
                list.items.push_back(target.paramIndex);
    if (!list.items.empty())
        clipboard.CopyAs(&list, kMapEntry, kMapContext);
}

void CLoadAudioPluginAction::OnCut()
{
    OnCopy();
    OnRemovePlugin();
}

void CLoadAudioPluginAction::OnPaste()
{
    if (m_pluginProperty == nullptr)
        return;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(&system);
    std::unique_ptr<IAudioPluginPropertyValue> value(
        static_cast<IAudioPluginPropertyValue*>(clipboard.CreateObject(kPluginEntry, "")));
    if (value == nullptr)
        return;
    const DSP::AudioInitParams setup = GetProcessingSetup();
    Plugin::ConnectHostInterfaces(*value, &m_pluginProperty->GetInfo(), m_globalObject, &setup);
    if (!clipboard.Paste(value.get(), kPluginEntry, ""))
    {
        Plugin::DisconnectHostInterfaces(*value, true);
        return;
    }
    m_pluginPropertyLoadHandler->Watch(value.get());
    MapParameterAndStore(-1);
    if (m_pluginCustomNameString != nullptr)
    {
        // Any program may own the clipboard: the text is read within its
        // block, NUL or not.
        std::string name;
        if (const std::unique_ptr<Core::IConstBuffer> data(system.GetData(FormatName(kNameEntry, kNameContext).c_str()));
            data != nullptr && data->GetData() != nullptr)
        {
            const char* bytes = static_cast<const char*>(data->GetData());
            name.assign(bytes, strnlen(bytes, data->GetSize()));
        }
        m_pluginCustomNameString->SetValue(name.c_str());
    }
    m_pluginProperty->SetValue(*value);
    if (!IsPluginValueLoading() && (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
        ShowEditorAndReport(true, true);
    Plugin::DisconnectHostInterfaces(*value, true);
}

void CLoadAudioPluginAction::OnPasteWithMap()
{
    OnPaste();
    if (m_paramMappingProperty == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    CParamIndexList list;
    if (!clipboard.HasData(kMapEntry, kMapContext) || !clipboard.Paste(&list, kMapEntry, kMapContext))
        return;
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    bool anyMapped = false;
    bool failed = false;
    for (const std::int32_t index : list.items)
    {
        if (!MapParameter(table, index))
        {
            failed = true;
            break;
        }
        anyMapped = true;
    }
    if (anyMapped)
        m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
    if (failed && m_widget != nullptr)
        GUI::ShowErrorMessage(m_widget->GetNativeHandle(),
                              "Could not map all parameters: all controls are already assigned.",
                              "Incomplete Parameter Mapping");
}

// --- Parameter mapping and learning ----------------------------------------------


// Makes a control follow its hosted parameter during the hosted side's
// gestures, over the part of the control's range the target spans.
class CLoadAudioPluginAction::CMappedParameter : public CParameterListener
{
public:
    CMappedParameter(System::IThreadInvoker* invoker, DataModel::ICaptureParam* hosted, DataModel::ICaptureParam* control,
                     double min, double max)
        : CParameterListener(invoker, hosted), m_hosted(hosted), m_control(control), m_min(min), m_max(max)
    {
        if (m_hosted->IsCaptured())
        {
            m_gesture = true;
            m_control->BeginCapture();
        }
    }

    void Disconnect() override
    {
        CParameterListener::Disconnect();
        m_hosted = nullptr;
        if (m_control != nullptr && m_control->IsCaptured())
            OnEndCapture();
        m_control = nullptr;
    }

protected:
    void OnBeginCapture() override
    {
        if (m_control == nullptr)
            return;
        m_gesture = true;
        m_control->BeginCapture();
    }

    void OnValueChanged() override
    {
        if (!m_gesture || m_hosted == nullptr || m_control == nullptr)
            return;
        const double position = PositionOf(*m_hosted);
        double x = m_max == m_min ? m_min : (position - m_min) / (m_max - m_min);
        x = std::max(0.0, std::min(x, 1.0));
        m_control->SetValue(ValueAt(*m_control, x));
    }

    void OnEndCapture() override
    {
        if (m_control != nullptr)
            m_control->EndCapture();
        m_gesture = false;
    }

private:
    DataModel::ICaptureParam* m_hosted;
    DataModel::ICaptureParam* m_control;
    double m_min;
    double m_max;
    bool m_gesture = false;
};

// In learn mode, one per hosted parameter: while armed, its first touch
// assigns it.
class CLoadAudioPluginAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(CLoadAudioPluginAction& action, DataModel::ICaptureParam* hosted, std::int32_t index, bool armed)
        : CParameterListener(action.m_threadInvoker, hosted), m_action(&action), m_index(index), m_armed(armed)
    {
    }

    void Disconnect() override
    {
        CParameterListener::Disconnect();
        m_action = nullptr;
    }

    std::int32_t GetIndex() const { return m_index; }
    bool IsArmed() const { return m_armed; }
    void SetArmed(bool armed) { m_armed = armed; }

protected:
    void OnBeginCapture() override { OnTouched(); }
    void OnValueChanged() override { OnTouched(); }
    void OnEndCapture() override { OnTouched(); }

private:
    void OnTouched()
    {
        if (m_armed && m_action != nullptr)
            m_action->OnLearnerTouched(*this);
    }

    CLoadAudioPluginAction* m_action;
    std::int32_t m_index;
    bool m_armed;
};

void CLoadAudioPluginAction::SetMessage(const char* text)
{
    if (m_messageString == nullptr)
        return;
    m_messageString->BeginCapture();
    m_messageString->SetValue(text);
    m_messageString->EndCapture();
}

void CLoadAudioPluginAction::ResetNameString(std::size_t control)
{
    if (control >= m_mappingParameterNameStrings.size() || m_mappingParameterNameStrings[control] == nullptr)
        return;
    DataModel::ICaptureString& name = *m_mappingParameterNameStrings[control];
    name.BeginCapture();
    name.SetValue(name.GetInfo().GetDefault());
    name.EndCapture();
}

bool CLoadAudioPluginAction::MapParameter(CParamsMappingTable& table, std::int32_t paramIndex)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    CParamsMappingTable::Entries& entries = table.GetEntries();
    if (paramIndex == -1)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            const auto& records = entries[i].records;
            if (records.size() == 1 && records[0].pluginPropIndex == plugin)
                ResetNameString(i);
            entries[i].RemovePlugin(plugin);
        }
        return true;
    }
    bool removed = false;
    std::size_t freeEntry = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].Remove(plugin, paramIndex))
        {
            removed = true;
            if (entries[i].IsEmpty())
                ResetNameString(i);
        }
        if (freeEntry == entries.size() && entries[i].IsEmpty())
            freeEntry = i;
    }
    if (removed)
        return true;
    if (freeEntry == entries.size())
    {
        if (entries.size() >= m_mappingParameters.size())
            return false;
        entries.emplace_back();
    }
    entries[freeEntry].Add(plugin, paramIndex);
    DataModel::ICaptureParam* control =
        freeEntry < m_mappingParameters.size() ? m_mappingParameters[freeEntry] : nullptr;
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;
    DataModel::ICaptureParam* hosted =
        processor != nullptr && paramIndex < processor->GetParameters().GetCount()
            ? processor->GetParameters().GetAt(paramIndex)
            : nullptr;
    if (control != nullptr && hosted != nullptr)
    {
        SetInCapture(*control, ValueAt(*control, PositionOf(*hosted)));
        const char* hostedName = hosted->GetInfo().GetName();
        const char* controlName = control->GetInfo().GetName();
        SetMessage((std::string(hostedName != nullptr ? hostedName : "") + " mapped to " +
                    (controlName != nullptr ? controlName : ""))
                       .c_str());
    }
    return true;
}

bool CLoadAudioPluginAction::MapParameterAndStore(std::int32_t paramIndex)
{
    if (m_paramMappingProperty == nullptr)
        return false;
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    const bool mapped = MapParameter(table, paramIndex);
    if (mapped)
        m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
    return mapped;
}

void CLoadAudioPluginAction::OnParamMappingChanged()
{
    if (m_aliveParam != nullptr && m_aliveParam->GetValue() == 0.0)
    {
        DisconnectMappedParameters();
        m_mappingUpdatePending = true;
    }
    else
        ConnectMappedParameters();
}

void CLoadAudioPluginAction::ConnectMappedParameters()
{
    if (m_ownerLockDepth > 0)
    {
        m_mappingChangeDeferred = true;
        return;
    }
    DisconnectMappedParameters();
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr || m_paramMappingProperty == nullptr || m_pluginPropertyConst == nullptr ||
        m_inputPropertyIndex == -1)
        return;
    const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty);
    if (table == nullptr)
        return;
    const bool enabled = IsAlive();
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    const CParamsMappingTable::Entries& entries = table->GetEntries();
    const std::size_t count = std::min(m_mappingParameters.size(), entries.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        DataModel::ICaptureParam* control = m_mappingParameters[i];
        for (const CParamsMappingTable::PluginParamIndex& target : entries[i].records)
        {
            if (target.pluginPropIndex != m_inputPropertyIndex || target.paramIndex < 0 ||
                target.paramIndex >= params.GetCount() || control == nullptr)
                continue;
            DataModel::ICaptureParam* hosted = params.GetAt(target.paramIndex);
            if (hosted == nullptr)
                continue;
            auto* mapped = new CMappedParameter(m_threadInvoker, hosted, control, target.min, target.max);
            mapped->SetEnabled(enabled);
            m_mappedParameters.push_back(mapped);
            for (CParamLearner* learner : m_paramLearners)
                if (learner->GetIndex() == target.paramIndex)
                    learner->SetArmed(false);
            DataModel::ICaptureString* name =
                i < m_mappingParameterNameStrings.size() ? m_mappingParameterNameStrings[i] : nullptr;
            if (entries[i].records.size() == 1 && name != nullptr)
            {
                const char* text = name->GetValue();
                const char* fallback = name->GetInfo().GetDefault();
                if (std::strcmp(text != nullptr ? text : "", fallback != nullptr ? fallback : "") == 0)
                {
                    const char* hostedName = hosted->GetInfo().GetName();
                    name->BeginCapture();
                    name->SetValue(hostedName != nullptr ? hostedName : "");
                    name->EndCapture();
                }
            }
            if (i < m_mappingEnabledParams.size() && m_mappingEnabledParams[i] != nullptr)
                SetInCapture(*m_mappingEnabledParams[i], 1.0);
        }
    }
}

void CLoadAudioPluginAction::DisconnectMappedParameters()
{
    for (CParamLearner* learner : m_paramLearners)
        learner->SetArmed(true);
    for (CMappedParameter* mapped : m_mappedParameters)
        DropListener(mapped);
    m_mappedParameters.clear();
    const CParamsMappingTable* table =
        m_paramMappingProperty != nullptr ? MappingTableOf(*m_paramMappingProperty) : nullptr;
    for (std::size_t i = 0; i < m_mappingEnabledParams.size(); ++i)
    {
        if (m_mappingEnabledParams[i] == nullptr)
            continue;
        const bool taken = table != nullptr && i < table->GetEntries().size() && !table->GetEntries()[i].IsEmpty();
        if (!taken)
            SetInCapture(*m_mappingEnabledParams[i], 0.0);
    }
}

void CLoadAudioPluginAction::OnMapAllParams()
{
    if (m_paramMappingProperty == nullptr)
        return;
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    m_paramMappingProperty->BeginCapture();
    MapParameter(table, -1);
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor != nullptr && m_pluginPropertyConst != nullptr && m_inputPropertyIndex != -1)
    {
        const std::int32_t count = processor->GetParameters().GetCount();
        bool fitted = true;
        for (std::int32_t p = 0; p < count && fitted; ++p)
            fitted = MapParameter(table, p);
        if (!fitted)
        {
            if (m_messageString != nullptr)
                SetMessage("Not enough controls for all parameters.");
            else if (m_widget != nullptr)
                GUI::ShowWarningMessage(m_widget->GetNativeHandle(),
                                        "All parameters could not be mapped: not enough controls available.",
                                        "Not Enough Controls for All Parameters");
        }
    }
    m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
}

void CLoadAudioPluginAction::OnAssignParameter(std::int32_t paramIndex)
{
    if (!MapParameterAndStore(paramIndex) && m_widget != nullptr)
        GUI::ShowErrorMessage(m_widget->GetNativeHandle(), "Could not map parameter: all controls are already assigned.",
                              "Parameter Mapping Failed");
}

void CLoadAudioPluginAction::OnToggleLearnMode()
{
    m_learnMode = !m_learnMode;
    ApplyLearnMode();
}

void CLoadAudioPluginAction::ApplyLearnMode()
{
    if (m_learnMode)
        StartLearning();
    else
        StopLearning();
}

void CLoadAudioPluginAction::LockOwner()
{
    if (m_ownerLock != nullptr)
        m_ownerLock->Lock();
    ++m_ownerLockDepth;
}

void CLoadAudioPluginAction::UnlockOwner()
{
    --m_ownerLockDepth;
    if (m_ownerLock != nullptr)
        m_ownerLock->Unlock();
    if (m_ownerLockDepth > 0)
        return;
    UpdatePluginSubscriptions();
    if (m_learnModeChangeDeferred)
    {
        m_learnModeChangeDeferred = false;
        ApplyLearnMode();
    }
    if (m_mappingChangeDeferred)
    {
        m_mappingChangeDeferred = false;
        OnParamMappingChanged();
    }
}

void CLoadAudioPluginAction::StartLearning()
{
    if (m_ownerLockDepth > 0)
    {
        m_learnModeChangeDeferred = true;
        return;
    }
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (!m_paramLearners.empty() || processor == nullptr || m_pluginPropertyConst == nullptr ||
        m_inputPropertyIndex == -1)
        return;
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    const std::int32_t count = params.GetCount();
    std::vector<bool> mapped(static_cast<std::size_t>(std::max(count, 0)), false);
    if (m_paramMappingProperty != nullptr)
        if (const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty))
            for (const CParamsMappingTable::PluginParamIndexes& entry : table->GetEntries())
                for (const CParamsMappingTable::PluginParamIndex& target : entry.records)
                    if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0 &&
                        target.paramIndex < count)
                    {
                        mapped[static_cast<std::size_t>(target.paramIndex)] = true;
                        break;
                    }
    for (std::int32_t p = 0; p < count; ++p)
        m_paramLearners.push_back(new CParamLearner(*this, params.GetAt(p), p, !mapped[static_cast<std::size_t>(p)]));
}

void CLoadAudioPluginAction::StopLearning()
{
    for (CParamLearner* learner : m_paramLearners)
        DropListener(learner);
    m_paramLearners.clear();
}

void CLoadAudioPluginAction::OnLearnerTouched(CParamLearner& learner)
{
    LockOwner();
    const bool ok = MapParameterAndStore(learner.GetIndex());
    learner.SetArmed(!ok);
    if (!ok)
        SetMessage("Mapping failed: no control available.");
    UnlockOwner();
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    const bool alive = IsAlive();
    for (CMappedParameter* mapped : m_mappedParameters)
        mapped->SetEnabled(alive);
    if (m_mappingUpdatePending && alive)
    {
        m_mappingUpdatePending = false;
        ConnectMappedParameters();
    }
    if (m_editorWindow != nullptr && alive)
    {
        ApplyEditorPosition();
        const bool show = m_pluginShowEditorParam == nullptr || !m_followShowEditorParam ||
                          m_pluginShowEditorParam->GetValue() != 0.0;
        m_editorWindow->Show(show);
    }
}

// --- MIDI routing and audio I/O ------------------------------------------------------

template <typename TChange>
void CLoadAudioPluginAction::ChangeRouting(TChange change)
{
    if (m_midiRoutingProperty == nullptr || m_inputPropertyIndex == -1)
        return;
    const auto* current = static_cast<const MIDI::CMIDIRoutingTable*>(
        m_midiRoutingProperty->GetValue().GetObject(MIDI::CMIDIRoutingTable::GetStaticTypeGUID()));
    MIDI::CMIDIRoutingTable table = current != nullptr ? *current : MIDI::CMIDIRoutingTable();
    if (!change(table))
        return;
    m_midiRoutingProperty->BeginCapture();
    m_midiRoutingProperty->SetValue(table);
    m_midiRoutingProperty->EndCapture();
}

void CLoadAudioPluginAction::OnConnectMIDIInput(const MIDIInSpec& spec)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    const std::int32_t ports = static_cast<std::int32_t>(m_attributes.midiInputPorts.size());
    ChangeRouting([&spec, plugin, ports](MIDI::CMIDIRoutingTable& table) {
        if (spec.port != -1)
            return table.AddConnection({0, spec.port, 1, plugin, spec.channel});
        bool changed = false;
        for (std::int32_t port = 0; port < ports; ++port)
            changed = table.AddConnection({0, port, 1, plugin, 0}) || changed;
        return changed;
    });
}

void CLoadAudioPluginAction::OnDisconnectMIDIInput(const MIDIInSpec& spec)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    ChangeRouting([&spec, plugin](MIDI::CMIDIRoutingTable& table) {
        return table.RemoveConnections({0, spec.port, 1, plugin, spec.channel});
    });
}

void CLoadAudioPluginAction::OnConnectMIDIOutput(std::int32_t port)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    const std::int32_t ports = static_cast<std::int32_t>(m_attributes.midiOutputPorts.size());
    ChangeRouting([port, plugin, ports](MIDI::CMIDIRoutingTable& table) {
        if (port != -1)
            return table.AddConnection({1, plugin, 0, port, 0});
        bool changed = false;
        for (std::int32_t each = 0; each < ports; ++each)
            changed = table.AddConnection({1, plugin, 0, each, 0}) || changed;
        return changed;
    });
}

void CLoadAudioPluginAction::OnDisconnectMIDIOutput(std::int32_t port)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    ChangeRouting([port, plugin](MIDI::CMIDIRoutingTable& table) {
        return table.RemoveConnections({1, plugin, 0, port, 0});
    });
}

void CLoadAudioPluginAction::OnAudioIO()
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (value == nullptr || plugin == nullptr || plugin->GetProcessor() == nullptr ||
        m_connectedInputsCountParam == nullptr || m_connectedOutputsCountParam == nullptr)
        return;
    DSP::CProcessorIOMap map = value->GetIOMap();
    const std::int32_t channels = std::max(static_cast<std::int32_t>(std::lround(m_connectedInputsCountParam->GetValue())),
                                           static_cast<std::int32_t>(std::lround(m_connectedOutputsCountParam->GetValue())));
    CAudioPluginIOWindow window(map, *plugin->GetProcessor(), channels, channels);
    const char* custom = m_pluginCustomNameString != nullptr ? m_pluginCustomNameString->GetValue() : nullptr;
    const Core::CCharString name = value->GetPluginName();
    std::string title = custom != nullptr && *custom != '\0' ? custom : (name.IsEmpty() ? "" : name.GetString());
    window.SetTitle((title + " Audio I/O").c_str());
    if (window.DoModal(m_widget != nullptr ? m_widget->GetRootHandle() : Platform::Windowing::WindowHandle()))
        ApplyAudioIOMap(map);
}

void CLoadAudioPluginAction::ApplyAudioIOMap(const DSP::CProcessorIOMap& edited)
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    if (value == nullptr || m_pluginProperty == nullptr || edited == value->GetIOMap())
        return;
    Serialization::CMemDataObject state;
    if (!value->SerializeTo(state))
        return;
    std::unique_ptr<O::IDynamicPropertyValue> reloaded(static_cast<O::IDynamicPropertyValue*>(
        Runtime::CreateObject(value->GetClassGUID(), O::IDynamicPropertyValue::GetStaticTypeGUID())));
    if (reloaded == nullptr)
        return;
    const DSP::AudioInitParams setup = GetProcessingSetup();
    Plugin::ConnectHostInterfaces(*reloaded, &m_pluginProperty->GetInfo(), m_globalObject, &setup);
    reloaded->DeSerializeFrom(state);
    auto* hosted =
        static_cast<IAudioPluginPropertyValue*>(reloaded->GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
    if (hosted != nullptr)
    {
        hosted->SetIOMap(edited);
        m_pluginPropertyLoadHandler->Watch(reloaded.get());
        SetPluginPropertyInCapture(*reloaded);
    }
    Plugin::DisconnectHostInterfaces(*reloaded, true);
}

// --- Bypass, renaming and change tracking -----------------------------------------

void CLoadAudioPluginAction::Relay(void (CLoadAudioPluginAction::*method)())
{
    System::IThreadInvoker* invoker = m_threadInvoker;
    if (invoker == nullptr)
        return;
    if (invoker->IsCurrentThread())
        (this->*method)();
    else
        invoker->InvokeAsync(new CRelayCommand(m_liveness, method), true);
}

void CLoadAudioPluginAction::OnToggleBypass()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    processor->SetBypass(!processor->IsBypassed());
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
    Relay(&CLoadAudioPluginAction::UpdateBypassParam);
}

void CLoadAudioPluginAction::UpdateBypassParam()
{
    if (IsAlive())
        OnBypassPoll();
}

void CLoadAudioPluginAction::OnBypassPoll()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (m_pluginBypassParam != nullptr && plugin != nullptr && plugin->GetProcessor() != nullptr)
        m_pluginBypassParam->SetValue(plugin->GetProcessor()->IsBypassed() ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::OnRename()
{
    if (m_pluginCustomNameString == nullptr || m_widget == nullptr)
        return;
    delete m_nameEditDialog;
    m_nameEditDialog = new DataModel::GUIWidgets::CGUISysStringFineEditDialog(m_pluginCustomNameString);
    m_nameEditDialog->SetWidth(120);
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
    ++m_editGestureCount;
}

void CLoadAudioPluginAction::OnHostedParamChanged()
{
    {
        const Guard guard(m_lock);
        if (m_stateChangePending)
            return;
        m_stateChangePending = true;
    }
    Relay(&CLoadAudioPluginAction::NotifyStateChanged);
}

void CLoadAudioPluginAction::OnHostedParamEndEdit()
{
    bool flush = false;
    {
        const Guard guard(m_lock);
        if (--m_editGestureCount <= 0)
            m_editGestureCount = 0;
        flush = m_editGestureCount == 0 && m_trackUndo;
    }
    if (flush)
        Relay(&CLoadAudioPluginAction::FlushStateChange);
}

void CLoadAudioPluginAction::NotifyStateChanged()
{
    if (m_ownerStateChangedCommand != nullptr)
        m_ownerStateChangedCommand->Execute();
}

void CLoadAudioPluginAction::FlushStateChange()
{
    if (!m_trackUndo)
        return;
    bool ready = false;
    {
        const Guard guard(m_lock);
        ready = m_editGestureCount == 0 && m_stateChangePending;
        m_stateChangePending = false;
    }
    if (!ready || m_ownerStateChangedCommand == nullptr)
        return;
    LockOwner();
    m_ownerStateChangedCommand->Execute();
    UnlockOwner();
}

// --- The editor window -------------------------------------------------------------

bool CLoadAudioPluginAction::IsEditorWanted() const
{
    if (m_pluginShowEditorParam != nullptr)
        return m_pluginShowEditorParam->GetValue() != 0.0;
    return m_editorWindow != nullptr && m_editorWindow->HasNativeHandle();
}

void CLoadAudioPluginAction::CloseEditorWindow()
{
    if (m_editorWindow != nullptr)
        m_editorWindow->DestroyNative();
}

void CLoadAudioPluginAction::DeleteEditorWindow()
{
    if (m_editorWindow == nullptr)
        return;
    m_editorWindow->GetClosedByUserEvent().DisconnectAll(&m_editorClosedCommand);
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->DestroyNative();
    delete m_editorWindow;
    m_editorWindow = nullptr;
}

void CLoadAudioPluginAction::SetEditorVisible(bool show, bool updateParam)
{
    if (IsPluginLoaded())
    {
        if (show && m_widget != nullptr)
            ShowEditor();
        else
            CloseEditorWindow();
    }
    if (m_pluginShowEditorParam != nullptr && updateParam)
    {
        const bool follow = m_followShowEditorParam;
        m_followShowEditorParam = false;
        SetInCapture(*m_pluginShowEditorParam, show && IsPluginLoaded() ? 1.0 : 0.0);
        m_followShowEditorParam = follow;
    }
}

void CLoadAudioPluginAction::ApplyEditorZOrder()
{
    if (m_alwaysOnTopParam != nullptr && m_alwaysOnTopParam->GetValue() != 0.0)
        m_editorWindow->SetTopMost();
    else
        m_editorWindow->BringToFront();
}

void CLoadAudioPluginAction::ShowEditor()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (plugin == nullptr)
        return;
    if (m_editorWindow == nullptr)
    {
        m_editorWindow = new CPluginEditorWindow(m_widget);
        m_editorWindow->GetClosedByUserEvent().Connect(m_editorClosedCommand);
        m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
        m_editorWindow->SetTitlePrefix(m_attributes.displayPrefix.c_str());
    }
    m_editorWindow->Show(false);
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->SetEditorOwned(GetEditor(*plugin), plugin, m_widget);
    if (m_editorWindow->HasNativeHandle())
        ApplyEditorZOrder();
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
    ApplyEditorPosition();
    const char* custom = m_pluginCustomNameString != nullptr ? m_pluginCustomNameString->GetValue() : nullptr;
    if (custom != nullptr && *custom != '\0')
        m_editorWindow->SetTitlePrefix((m_attributes.displayPrefix + custom + " / ").c_str());
    m_editorWindow->Show(m_aliveParam == nullptr || m_aliveParam->GetValue() != 0.0);
}

Plugin::IPluginEditor* CLoadAudioPluginAction::GetEditor(Plugin::IAudioPlugin& plugin)
{
    if (Plugin::IPluginEditor* own = plugin.GetEditor())
        return own;
    if (m_attributes.genericEditorSkinPath.empty())
        return nullptr;
    if (m_genericEditor == nullptr)
    {
        m_genericEditor = std::make_unique<CPluginSkinEditor>(&plugin);
        m_genericEditor->LoadSkin(m_attributes.genericEditorSkinPath.c_str());
    }
    return m_genericEditor->GetEditor();
}

bool CLoadAudioPluginAction::HasEditorPosition() const
{
    const auto stored = [](const DataModel::ICaptureParam* param) {
        return RoundPosition(param->GetValue()) != static_cast<std::int32_t>(kNoEditorPosition);
    };
    return m_pluginEditorHPositionParam != nullptr && stored(m_pluginEditorHPositionParam) &&
           (m_pluginEditorVPositionParam == nullptr || stored(m_pluginEditorVPositionParam));
}

void CLoadAudioPluginAction::ApplyEditorPosition()
{
    if (m_editorWindow == nullptr || !IsAlive())
        return;
    const Core::C2DPoint current = m_editorWindow->GetPosition();
    Core::C2DPoint position = current;
    if (m_pluginEditorHPositionParam != nullptr)
        position.x = RoundPosition(m_pluginEditorHPositionParam->GetValue());
    if (m_pluginEditorVPositionParam != nullptr)
        position.y = RoundPosition(m_pluginEditorVPositionParam->GetValue());
    if (HasEditorPosition())
        position = GUI::ClampToVirtualScreen(Core::C2DRectangle(position, m_editorWindow->GetSize()));
    if (position.x == current.x && position.y == current.y)
        return;
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    const std::int32_t none = static_cast<std::int32_t>(kNoEditorPosition);
    if (position.x == none || position.y == none)
        GUI::CenterWindow(m_editorWindow->GetNativeHandle());
    else
        m_editorWindow->SetPosition(position);
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
}

void CLoadAudioPluginAction::OnEditorMoved()
{
    if (m_editorWindow == nullptr)
        return;
    const Core::C2DPoint position = m_editorWindow->GetPosition();
    DataModel::ICaptureParam* h = m_pluginEditorHPositionParam;
    DataModel::ICaptureParam* v = m_pluginEditorVPositionParam;
    m_pluginEditorHPositionParam = nullptr;
    m_pluginEditorVPositionParam = nullptr;
    if (h != nullptr)
        SetInCapture(*h, position.x);
    if (v != nullptr)
        SetInCapture(*v, position.y);
    m_pluginEditorHPositionParam = h;
    m_pluginEditorVPositionParam = v;
}

void CLoadAudioPluginAction::OnEditorClosed()
{
    if (m_pluginShowEditorParam == nullptr)
        return;
    const bool follow = m_followShowEditorParam;
    m_followShowEditorParam = false;
    LockOwner();
    SetInCapture(*m_pluginShowEditorParam, 0.0);
    UnlockOwner();
    m_followShowEditorParam = follow;
}

void CLoadAudioPluginAction::OnShowEditorParamChanged()
{
    if (m_pluginShowEditorParam == nullptr || !m_followShowEditorParam || !IsPluginLoaded())
        return;
    if (m_pluginShowEditorParam->GetValue() != 0.0 && m_widget != nullptr)
        ShowEditor();
    else
        CloseEditorWindow();
}

void CLoadAudioPluginAction::OnToggleEditor()
{
    ShowEditorAndReport(!IsEditorWanted(), true);
}

void CLoadAudioPluginAction::OnCenterEditor()
{
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        SetEditorVisible(true, true);
    if (m_editorWindow == nullptr)
        return;
    GUI::CenterWindow(m_editorWindow->GetNativeHandle());
    ApplyEditorZOrder();
}

void CLoadAudioPluginAction::OnWidgetWindowChanged()
{
    if (IsEditorWanted() && (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
    {
        SetEditorVisible(true, true);
        return;
    }
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle() || m_widget == nullptr)
        return;
    const Platform::Windowing::WindowHandle root = m_widget->GetRootHandle();
    if (!root)
        return;
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->SetOwnerHandle(root);
    ApplyEditorZOrder();
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
    ApplyEditorPosition();
    m_editorWindow->Show(IsAlive());
}

void CLoadAudioPluginAction::OnWidgetShown()
{
    if (m_editorWindow != nullptr && m_widget != nullptr && IsEditorWanted())
        ShowEditor();
}

void CLoadAudioPluginAction::OnWidgetHidden()
{
    CloseEditorWindow();
}

// --- The hosted-plug-in menu ---------------------------------------------------------

namespace
{

constexpr int kGroupSize = 20;

class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

// An item whose action runs `run`; owned by the menu.
int AddCommandItem(GUI::IMenu& menu, const std::string& text, std::function<void()> run, bool enabled = true)
{
    auto* action = new DataModel::Objects::CAction(new CFunctionCommand(std::move(run)), true);
    action->GetActionInfo().SetName(text.c_str());
    action->SetEnabled(enabled);
    return menu.AddActionItem(action, true, nullptr);
}

// Adds to the menu, or, with a positive group size, to groups of that many
// items, each a sub-menu titled after its first item.
struct SGroupedAdder
{
    SGroupedAdder(GUI::IMenu& target, std::size_t count) : menu(target), size(count > kGroupSize ? kGroupSize : 0) {}

    // The item's index in the menu or group that received it.
    int Add(const std::string& text, std::function<void()> run)
    {
        if (size == 0)
            return AddCommandItem(menu, text, std::move(run));
        if (group != nullptr && group->GetItemCount() >= size)
            group = nullptr;
        if (group == nullptr)
        {
            group = new GUI::CMenu((text + " ...").c_str());
            groupIndex = menu.AddSubMenu(group, true);
        }
        return AddCommandItem(*group, text, std::move(run));
    }
    // Checks the item, and the group holding it.
    void Check(int index)
    {
        if (size == 0)
        {
            menu.CheckItem(index, true);
            return;
        }
        group->CheckItem(index, true);
        menu.CheckItem(groupIndex, true);
    }

    GUI::IMenu& menu;
    int size;
    GUI::IMenu* group = nullptr;
    int groupIndex = -1;
};

} // namespace

void CLoadAudioPluginAction::Execute()
{
    if (m_pluginPropertyConst == nullptr || m_sampleRateParam == nullptr)
        return;
    GUI::CPopupMenu menu;
    GUI::CMenu* presetFolders = BuildMenu(menu);
    if (m_widget != nullptr)
    {
        const Core::C2DPoint position = GUI::GetMousePosition();
        m_nameEditDialogPosition = position;
        LockOwner();
        TrackMenu(menu, position);
        UnlockOwner();
    }
    if (presetFolders != nullptr)
    {
        presetFolders->GetItemChosenEvent().DisconnectAll(&m_presetFileSelectedCommand);
        m_presetMenuBuilder->Disconnect();
    }
}

void CLoadAudioPluginAction::TrackMenu(GUI::CPopupMenu& menu, const Core::C2DPoint& position)
{
    menu.TrackForWidget(m_widget, position);
}

GUI::CMenu* CLoadAudioPluginAction::BuildMenu(GUI::IMenu& menu)
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    const bool hasValue = value != nullptr;
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    const bool loaded = plugin != nullptr;
    const bool writable = m_pluginProperty != nullptr;
    const bool indexKnown = m_inputPropertyIndex != -1;
    const O::IDynamicPropertyValue& current = m_pluginPropertyConst->GetValue();

    int bypassIndex = -1;
    if (hasValue && writable)
    {
        const char* editorText = !loaded ? "More Info" : IsEditorWanted() ? "Hide Editor" : "Show Editor";
        AddCommandItem(menu, editorText, [this] { OnToggleEditor(); });
        if (!loaded && current.GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID()) != nullptr)
            AddCommandItem(menu, "Relocate...", [this] { OnRelocateVST(); });
        if (!loaded && current.GetObject(VST3Host::CVST3PluginPropertyValue::GetStaticClassGUID()) != nullptr)
            AddCommandItem(menu, "Relocate...", [this] { OnRelocateVST3(); });
        bypassIndex = AddCommandItem(menu, "Bypass", [this] { OnToggleBypass(); }, loaded);
    }
    if (loaded)
    {
        if (hasValue)
        {
            auto* presets = new GUI::CMenu("Presets");
            const bool fileItems = plugin->GetPresetLoader() != nullptr || plugin->GetPresetSaver() != nullptr;
            if (plugin->GetPresetLoader() != nullptr)
                AddCommandItem(*presets, "Load Preset...", [this] { OnLoadPreset(); });
            if (plugin->GetPresetSaver() != nullptr)
                AddCommandItem(*presets, "Save Preset As...", [this] { OnSavePresetAs(); });
            Containers::IVector<Plugin::IPreset>* list = plugin->GetPresets();
            const std::int32_t count = list != nullptr ? list->GetCount() : 0;
            if (fileItems && count > 0)
                presets->AddSeparator();
            SGroupedAdder adder(*presets, static_cast<std::size_t>(std::max(count, 0)));
            for (std::int32_t i = 0; i < count; ++i)
            {
                Plugin::IPreset* preset = list->GetAt(i);
                const char* name = preset != nullptr ? preset->GetName() : nullptr;
                adder.Add(name != nullptr ? name : "", [preset] {
                    if (preset != nullptr)
                        preset->Load();
                });
            }
            menu.EnableItem(menu.AddSubMenu(presets, true), count > 0 || fileItems);
        }
        if (writable)
            AddCommandItem(menu, "Cut", [this] { OnCut(); });
        if (m_attributes.enableCopyPaste)
            AddCommandItem(menu, "Copy", [this] { OnCopy(); });
        if (m_saveObjectAction != nullptr)
            AddCommandItem(menu, "Save As...", [this] { m_saveObjectAction->Execute(); });
        if (m_pluginShowEditorParam != nullptr)
            AddCommandItem(menu, "Center Editor", [this] { OnCenterEditor(); });
        AddCommandItem(menu, "Capture As Impulse", [this] { m_captureAsImpulseAction.Execute(); });
    }
    GUI::CMenu* presetFolders = nullptr;
    if (writable)
    {
        if (hasValue)
            menu.AddSeparator();
        if (m_presetMenuBuilder != nullptr)
        {
            const auto found = PresetMenus().find(m_presetMenuKey);
            if (found != PresetMenus().end())
            {
                presetFolders = &found->second->menu;
                m_presetMenuBuilder->Refresh();
                m_presetMenuBuilder->SetFilePathString(&m_selectedPresetFile);
                presetFolders->GetItemChosenEvent().Connect(m_presetFileSelectedCommand);
                menu.EnableItem(menu.AddSubMenu(presetFolders, false), presetFolders->GetItemCount() > 0);
            }
        }
        AddCommandItem(menu, "Load VST...", [this] { OnLoadVST(); });
        AddCommandItem(menu, "Load VST3...", [this] { OnLoadVST3(); });
        if (m_attributes.enableCopyPaste)
        {
            Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
            const bool canPaste = clipboard.CanPaste(kPluginEntry, "");
            AddCommandItem(menu, "Paste", [this] { OnPaste(); }, canPaste);
            if (m_paramMappingProperty != nullptr)
                AddCommandItem(menu, "Paste with Map", [this] { OnPasteWithMap(); },
                               canPaste && clipboard.HasData(kMapEntry, kMapContext));
        }
        if (hasValue)
            AddCommandItem(menu, "Remove Plug-in", [this] { OnRemovePlugin(); });
    }
    menu.AddSeparator();
    if (loaded)
    {
        Plugin::IAudioProcessor* processor = plugin->GetProcessor();
        if (m_paramMappingProperty != nullptr && indexKnown && hasValue && processor != nullptr)
            AddParamsMapMenu(menu, *processor);
        if (m_midiRoutingProperty != nullptr && indexKnown)
            AddMIDIMenus(menu);
        if (writable)
            AddCommandItem(menu, "Audio I/O...", [this] { OnAudioIO(); });
        menu.AddSeparator();
        if (bypassIndex >= 0 && hasValue && processor != nullptr && processor->IsBypassed())
            menu.CheckItem(bypassIndex, true);
        if (m_pluginCustomNameString != nullptr && m_pluginNameString != nullptr)
            AddCommandItem(menu, "Rename...", [this] { OnRename(); });
    }
    menu.CheckItem(AddCommandItem(menu, "Track Undo", [this] { OnToggleTrackUndo(); }), m_trackUndo);
    return presetFolders;
}

void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu, Plugin::IAudioProcessor& processor)
{
    Containers::IVector<DataModel::ICaptureParam>& params = processor.GetParameters();
    const std::int32_t count = std::max(params.GetCount(), 0);
    std::vector<std::int32_t> controlOf(static_cast<std::size_t>(count), -1);
    bool anyAssigned = false;
    if (const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty))
    {
        const CParamsMappingTable::Entries& entries = table->GetEntries();
        for (std::size_t c = 0; c < entries.size(); ++c)
            for (const CParamsMappingTable::PluginParamIndex& target : entries[c].records)
                if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0 &&
                    target.paramIndex < count && controlOf[static_cast<std::size_t>(target.paramIndex)] == -1)
                {
                    controlOf[static_cast<std::size_t>(target.paramIndex)] = static_cast<std::int32_t>(c);
                    anyAssigned = true;
                }
    }
    auto* map = new GUI::CMenu("Params Map");
    AddCommandItem(*map, "Map All Params", [this] { OnMapAllParams(); });
    map->CheckItem(AddCommandItem(*map, m_learnMode ? "Learn Mode (On)" : "Learn Mode (Off)",
                                  [this] { OnToggleLearnMode(); }),
                   m_learnMode);
    AddCommandItem(*map, "Reset All Assignments", [this] { OnAssignParameter(-1); });
    map->AddSeparator();
    SGroupedAdder adder(*map, static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DataModel::ICaptureParam* param = params.GetAt(i);
        const char* name = param != nullptr ? param->GetInfo().GetName() : nullptr;
        std::string text = name != nullptr ? name : "";
        const std::int32_t c = controlOf[static_cast<std::size_t>(i)];
        if (c >= 0)
        {
            const DataModel::ICaptureParam* control =
                static_cast<std::size_t>(c) < m_mappingParameters.size() ? m_mappingParameters[static_cast<std::size_t>(c)]
                                                                          : nullptr;
            const char* controlName = control != nullptr ? control->GetInfo().GetName() : nullptr;
            text += control != nullptr ? " (" + std::string(controlName != nullptr ? controlName : "") + ")"
                                       : " (Assign # " + std::to_string(c) + ")";
        }
        const int index = adder.Add(text, [this, i] { OnAssignParameter(i); });
        if (c >= 0)
            adder.Check(index);
    }
    const int item = menu.AddSubMenu(map, true);
    menu.EnableItem(item, count > 0);
    menu.CheckItem(item, anyAssigned);
}

void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    constexpr int kChannels = 17;
    const std::size_t inputs = m_attributes.midiInputPorts.size();
    const std::size_t outputs = m_attributes.midiOutputPorts.size();
    std::vector<bool> inConnected(inputs, false);
    std::vector<std::vector<bool>> channels(inputs, std::vector<bool>(kChannels, false));
    std::vector<bool> outConnected(outputs, false);
    bool anyIn = false;
    bool anyOut = false;
    if (const auto* table = static_cast<const MIDI::CMIDIRoutingTable*>(
            m_midiRoutingProperty->GetValue().GetObject(MIDI::CMIDIRoutingTable::GetStaticTypeGUID())))
        for (const MIDI::CMIDIRoutingTable::MIDIConnection& route : table->GetConnections())
        {
            if (route.destinationType == 1 && route.destinationIndex == m_inputPropertyIndex &&
                route.sourceIndex >= 0 && static_cast<std::size_t>(route.sourceIndex) < inputs)
            {
                const auto p = static_cast<std::size_t>(route.sourceIndex);
                inConnected[p] = true;
                if (route.channel >= 0 && route.channel < kChannels)
                    channels[p][static_cast<std::size_t>(route.channel)] = true;
                anyIn = true;
            }
            if (route.sourceType == 1 && route.sourceIndex == m_inputPropertyIndex && route.destinationIndex >= 0 &&
                static_cast<std::size_t>(route.destinationIndex) < outputs)
            {
                outConnected[static_cast<std::size_t>(route.destinationIndex)] = true;
                anyOut = true;
            }
        }
    const auto all = [](const std::vector<bool>& flags) {
        return std::all_of(flags.begin(), flags.end(), [](bool flag) { return flag; });
    };
    if (inputs > 0)
    {
        auto* input = new GUI::CMenu("MIDI Input");
        input->CheckItem(AddCommandItem(*input, "None", [this] { OnDisconnectMIDIInput({-1, 0}); }), !anyIn);
        input->CheckItem(AddCommandItem(*input, "All Inputs", [this] { OnConnectMIDIInput({-1, 0}); }),
                         all(inConnected));
        input->AddSeparator();
        for (std::size_t p = 0; p < inputs; ++p)
        {
            const auto port = static_cast<std::int32_t>(p);
            auto* sub = new GUI::CMenu(m_attributes.midiInputPorts[p].c_str());
            sub->CheckItem(AddCommandItem(*sub, "None", [this, port] { OnDisconnectMIDIInput({port, 0}); }),
                           !inConnected[p]);
            sub->CheckItem(AddCommandItem(*sub, "All Channels", [this, port] { OnConnectMIDIInput({port, 0}); }),
                           channels[p][0]);
            sub->AddSeparator();
            for (std::int32_t n = 1; n < kChannels; ++n)
            {
                const bool on = channels[p][static_cast<std::size_t>(n)];
                const int index = AddCommandItem(*sub, "Channel " + std::to_string(n), [this, port, n, on] {
                    if (on)
                        OnDisconnectMIDIInput({port, n});
                    else
                        OnConnectMIDIInput({port, n});
                });
                sub->CheckItem(index, on);
            }
            input->CheckItem(input->AddSubMenu(sub, true), inConnected[p]);
        }
        menu.CheckItem(menu.AddSubMenu(input, true), anyIn);
    }
    if (outputs > 0)
    {
        auto* output = new GUI::CMenu("MIDI Output");
        output->CheckItem(AddCommandItem(*output, "None", [this] { OnDisconnectMIDIOutput(-1); }), !anyOut);
        output->CheckItem(AddCommandItem(*output, "All Outputs", [this] { OnConnectMIDIOutput(-1); }),
                          all(outConnected));
        output->AddSeparator();
        for (std::size_t q = 0; q < outputs; ++q)
        {
            const auto port = static_cast<std::int32_t>(q);
            const bool on = outConnected[q];
            const int index = AddCommandItem(*output, m_attributes.midiOutputPorts[q], [this, port, on] {
                if (on)
                    OnDisconnectMIDIOutput(port);
                else
                    OnConnectMIDIOutput(port);
            });
            output->CheckItem(index, on);
        }
        menu.CheckItem(menu.AddSubMenu(output, true), anyOut);
    }
}

// --- Factory --------------------------------------------------------------------

AppEngine::ICustomActionFactory* CLoadAudioPluginActionFactory::Clone() const
{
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
    a.enableCopyPaste =
        !(attributes.IsValueEqual("enable_copy_paste", "false") || attributes.IsValueEqual("enable_copy_paste", "0"));
    const char* noPlugin = attributes.GetAttribute("no_plugin_string");
    a.noPluginString = noPlugin != nullptr ? noPlugin : "No Plug-in";
    AppendListItems(attributes, "mapping_parameters_ids", a.mappingParametersIds);
    AppendListItems(attributes, "mapping_parameters_names_strings_ids", a.mappingParametersNamesStringsIds);
    AppendListItems(attributes, "mapping_enabled_param_ids", a.mappingEnabledParamIds);
    AppendListItems(attributes, "midi_input_ports", a.midiInputPorts);
    AppendListItems(attributes, "midi_output_ports", a.midiOutputPorts);
    if (attributes.GetAttribute("load_save_object_id") != nullptr)
    {
        Containers::CNamedAttributes table;
        attributes.CopyValuesWithPrefix(table, "load_save_");
        AppEngine::GUIActions::CLaunchObjectSaveDialogActionFactory saveFactory;
        saveFactory.SetContext(GetContext());
        AppEngine::GUIActions::CLoadObjectActionFactory loadFactory;
        loadFactory.SetContext(GetContext());
        const Core::CCharString key = AppEngine::CDirectoryMenuBuilder::GetConfigurationKey(table);
        const std::string keyText = key.IsEmpty() ? std::string() : std::string(key.GetString());
        action->SetLoadSaveObjects(saveFactory.CreateAction(table), loadFactory.CreateAction(table),
                                   CLoadAudioPluginAction::GetSharedPresetMenuBuilder(keyText, table), keyText);
    }
    return action;
}

} // namespace Orvex::Audio::PluginHost

namespace Orvex::Audio::PluginHost
{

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
    Plugin::SetHostedActionFactoryMaker("load_plugin_action", &MakeLoadAudioPluginActionFactory);
    Plugin::SetHostedActionFactoryMaker("PluginHost::ShowPluginMenu", &MakeLoadAudioPluginActionFactory);
    RegisterPluginSkinActionFactories();
    return true;
}();

} // namespace

} // namespace Orvex::Audio::PluginHost
