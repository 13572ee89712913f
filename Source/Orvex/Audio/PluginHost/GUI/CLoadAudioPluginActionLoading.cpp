/*
 * Swaps the hosted plug-in when the plug-in property changes, and lets the user load, relocate or
 * remove a plug-in by writing that property inside a capture. OnPluginChanged does the swap: it
 * detaches the editor, releases the old item, takes a reference to the new one, then refreshes
 * subscriptions, bypass, mapping, name and status parameters. The item is referenced twice, by
 * m_plugin and by m_subscribedPlugin, because UpdatePluginSubscriptions postpones its work while
 * m_ownerLockDepth is above zero. Old event connections must be removed before the second
 * reference is given up.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/MessageBoxes.h"
#include "Orvex/System/ITimerProvider.h"

#include <memory>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

namespace O = DataModel::Objects;

constexpr const char* kWordSize = " (64-bit)";

} // namespace

// --- Loading and relocating -----------------------------------------------------

const IAudioPluginPropertyValue* CLoadAudioPluginAction::GetPluginValue() const
{
    // Null covers two cases: there is no property, or its value does not offer the plug-in
    // interface. Callers that must tell them apart test m_pluginPropertyConst themselves.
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
    // A value without the delayed interface counts as not loading, so a missing plug-in can be
    // reported at once.
    return delayed != nullptr && delayed->IsLoading();
}

bool CLoadAudioPluginAction::IsAlive() const
{
    // Without an alive parameter the action counts as alive.
    return m_aliveParam == nullptr || m_aliveParam->GetValue() != 0.0;
}

std::string CLoadAudioPluginAction::GetFirstVSTFolder() const
{
    const char* path = m_vstPathString != nullptr ? m_vstPathString->GetValue() : nullptr;
    // The path string may hold several folders, but the file dialog starts in one, so the first
    // entry is taken. The default folder steps in when the string object or its value is null.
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
    // m_pluginProperty must not be null; the callers check it before they open a dialog or change
    // anything.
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
    // The dialog hands over a heap array, which is owned here so that each later return frees it.
    const std::unique_ptr<char[]> path(chosen);
    DataModel::TMetadataItem<O::IDynamicPropertyValueLoader> loader =
        DataModel::CCustomPropertyFileLoader::CreateFileHandler<O::IDynamicPropertyValueLoader>(
            m_pluginProperty->GetInfo(), path.get(), "_file_loader", "ANY_file_loader");
    if (!loader)
        return;
    std::unique_ptr<O::IDynamicPropertyValue> value(loader->Load(path.get()));
    // Picking the plug-in that is already stored ends here, before the mapping and the custom name
    // are reset.
    if (value == nullptr || value->IsEqual(m_pluginProperty->GetValue()))
        return;
    // The handler has to watch the value before it is stored, since its connection state is read
    // again after the write.
    m_pluginPropertyLoadHandler->Watch(value.get());
    MapParameterAndStore(-1);
    // The custom name belonged to the plug-in being replaced. It is emptied before the new value
    // is stored, so that UpdatePluginName then falls back to the new plug-in's own name.
    if (m_pluginCustomNameString != nullptr)
        m_pluginCustomNameString->SetValue("");
    SetPluginPropertyInCapture(*value);
    // While the handler is still connected the load is pending and no editor is opened here;
    // OnPluginPropertyLoaded makes the same call later. A window that is already open needs no
    // second request.
    if (!m_pluginPropertyLoadHandler->IsConnected() &&
        (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
        ShowEditorAndReport(true, true);
}

void CLoadAudioPluginAction::OnPluginChanged()
{
    // Read before the swap, because the steps below can clear the show parameter or change the
    // window.
    const bool editorWanted = IsEditorWanted();
    const IAudioPluginPropertyValue* value = GetPluginValue();
    IAudioPluginPropertyValue::PluginItem* item = value != nullptr ? value->GetPlugin() : nullptr;
    // The same item again needs no work. A null item does go on, so that the error, name and
    // loaded state are refreshed, for example when a pending load ends without a plug-in.
    if (item != nullptr && item == m_plugin)
        return;
    m_lastPresetFile.clear();
    if (m_plugin != nullptr)
    {
        if (m_editorWindow != nullptr)
        {
            // With no successor the window is deleted, its position reset so that the next editor
            // is centred, and the show parameter set to 0. With a successor the window object
            // stays for reuse and just lets go of the old editor. Either must happen before
            // ReleasePlugin, while that editor's plug-in is still referenced.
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
        // This reference belongs to m_plugin and is given back in ReleasePlugin.
        m_plugin->AddRef();
    }
    UpdatePluginSubscriptions();
    if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
    {
        Plugin::IAudioProcessor* processor = plugin->GetProcessor();
        if (m_pluginErrorParam != nullptr)
            m_pluginErrorParam->SetValue(0.0);
        // The bypass parameter takes over the state of the new plug-in, not the other way round.
        if (m_pluginBypassParam != nullptr && IsAlive() && processor != nullptr)
            SetInCapture(*m_pluginBypassParam, processor->IsBypassed() ? 1.0 : 0.0);
        // Polling stands in for a missing bypass event. It needs the widget's timer provider, and
        // the null test on m_bypassPollTimer prevents a second timer.
        if ((processor == nullptr || processor->GetBypassChangedEvent() == nullptr) && m_widget != nullptr &&
            m_pluginBypassParam != nullptr && m_bypassPollTimer == nullptr)
        {
            m_bypassPollTimer = new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::OnBypassPoll);
            m_widget->GetTimerProvider().StartTimer(kBypassPollPeriodMs, m_bypassPollTimer);
        }
        // ReleasePlugin clears learn mode, so this applies when learning was switched on while no
        // plug-in was held.
        if (m_learnMode)
            StartLearning();
        if (IsAlive())
            ConnectMappedParameters();
        else
        {
            DisconnectMappedParameters();
            // An action that is not alive leaves its mapped parameters unconnected and notes that
            // the mapping still has to be updated.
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
        // The parameter list may contain null entries, which are skipped. Disconnecting walks the
        // same list with the same three commands, so it must run on the plug-in that was
        // connected.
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
    // Learning, mapping and the generic editor all refer to the plug-in, so they are taken down
    // before its reference is released.
    m_learnMode = false;
    StopLearning();
    DisconnectMappedParameters();
    m_genericEditor.reset();
    if (m_bypassPollTimer != nullptr)
    {
        // Without a widget there is no timer provider to go through, so the command is deleted
        // directly. The pointer is cleared in both cases, which lets OnPluginChanged start a new
        // timer for the next plug-in.
        if (m_widget != nullptr)
            m_widget->GetTimerProvider().StopTimer(m_bypassPollTimer, true);
        else
            delete m_bypassPollTimer;
        m_bypassPollTimer = nullptr;
    }
    if (m_plugin != nullptr)
        m_plugin->Release();
    // Must be null before the next call, which compares it with m_subscribedPlugin to see that the
    // old subscriptions have to go.
    m_plugin = nullptr;
    UpdatePluginSubscriptions();
    // The gesture count and the pending flag are reset under m_lock, so that edits begun on the
    // old plug-in do not carry over to the next one.
    const Guard guard(m_lock);
    m_editGestureCount = 0;
    m_stateChangePending = false;
}

void CLoadAudioPluginAction::UpdatePluginSubscriptions()
{
    // Nothing is connected or disconnected while the owner is locked, so this has to run again
    // once the depth is back to zero. If plug-in A is replaced by B under the lock, m_plugin moves
    // to B, but m_subscribedPlugin keeps A referenced until its events are disconnected.
    if (m_ownerLockDepth > 0)
        return;
    for (CParameterListener* listener : m_retiredListeners)
        CParameterListener::PostDelete(listener);
    m_retiredListeners.clear();
    if (m_subscribedPlugin == m_plugin)
        return;
    if (m_subscribedPlugin != nullptr)
    {
        // The hosted parameters and the bypass event belong to the old plug-in, so they are
        // disconnected before the reference that keeps it is released.
        ConnectHostedParams(m_subscribedPlugin->Get(), false);
        if (m_bypassNotifier != nullptr)
            m_bypassNotifier->DisconnectAll(&m_processorBypassChangedCommand);
        m_bypassNotifier = nullptr;
        m_subscribedPlugin->Release();
    }
    m_subscribedPlugin = m_plugin;
    if (m_subscribedPlugin == nullptr)
        return;
    // This second reference is separate from the one held by m_plugin, so the subscription can
    // outlast a ReleasePlugin made under the owner lock.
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
    // Under the owner lock the listener is silenced at once but kept in a list, and
    // UpdatePluginSubscriptions posts its deletion when it next runs unlocked.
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
    // OnPluginChanged may have opened the editor already, in which case nothing more is shown or
    // reported.
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        ShowEditorAndReport(true, true);
}

void CLoadAudioPluginAction::ShowEditorAndReport(bool show, bool updateParam)
{
    SetEditorVisible(show, updateParam);
    // A pending load is not a failure yet, so no message appears.
    if (IsPluginValueLoading())
        return;
    const IAudioPluginPropertyValue* value = GetPluginValue();
    // The message depends on the load state and not on show: it needs a stored value without a
    // loaded plug-in, and a widget to act as its parent.
    if (IsPluginLoaded() || value == nullptr || m_widget == nullptr)
        return;
    const Core::CCharString name = value->GetPluginName();
    const std::string pluginName = name.IsEmpty() ? std::string() : std::string(name.GetString());
    std::string text = "Could not load the following plug-in:\n";
    const auto* vst = static_cast<const VSTHost::CVSTPluginPropertyValue*>(
        m_pluginPropertyConst->GetValue().GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID()));
    // A VST value can name the file it points to, so its path is shown; other formats show the
    // plug-in name.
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
        // The custom name replaces the product name in the name string and extends the window's
        // title prefix. With the display prefix "FX: " and the custom name "Lead", these become
        // "Lead" and "FX: Lead / ".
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
    // Loading is tested first, because a value that is still loading may already count as a
    // plug-in value and would then be shown as missing.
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
    // The command does nothing when the stored value is of another plug-in format.
    if (current.GetObject(classGUID) == nullptr)
        return;
    // All reloading is done on a copy, so cancelling or picking an unsuitable file leaves the
    // stored property as it was.
    std::unique_ptr<O::IDynamicPropertyValue> copy(current.Clone());
    auto* value = static_cast<IAudioPluginPropertyValue*>(copy->GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
    if (value == nullptr)
        return;
    const Core::CCharString stored = value->GetPluginName();
    // A stored name "Echo" gives the dialog title "Locate Echo (64-bit)", and the same text is
    // used in the error message.
    const std::string name = std::string(stored.IsEmpty() ? "" : stored.GetString()) + kWordSize;
    const Platform::Windowing::WindowHandle parent =
        m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle();
    // Asks again after each file that cannot be reloaded; the loop ends on success or when the
    // dialog returns false.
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
        // Stays false if the copy is neither a VST3 nor a VST value, which then leads to the error
        // message.
        bool reloaded = false;
        if (auto* vst3 = static_cast<VST3Host::CVST3PluginPropertyValue*>(
                copy->GetObject(VST3Host::CVST3PluginPropertyValue::GetStaticClassGUID())))
            reloaded = vst3->Reload(path.get());
        else if (auto* vst = static_cast<VSTHost::CVSTPluginPropertyValue*>(
                     copy->GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID())))
            reloaded = vst->Reload(path.get());
        if (reloaded)
        {
            // Unlike LoadPluginFile, this keeps the mapping and the custom name, since the same
            // plug-in is expected at a new place.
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
    // The VST search starts in the user's configured folder if there is one, while VST3 uses the
    // default folder.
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
    // The empty value offers no plug-in item, so OnPluginChanged takes its null branch: it deletes
    // the editor window, resets the stored position and releases the plug-in.
    SetPluginPropertyInCapture(O::CEmptyDynamicPropertyValue());
}

} // namespace Orvex::Audio::PluginHost
