#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/PluginHost/GUI/CCapturePluginAsImpulseAction.h"
#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{
class CDirectoryMenuBuilder;
}

namespace Orvex::Core
{
class ILock;
}

namespace Orvex::DataModel::GUIWidgets
{
class CGUISysStringFineEditDialog;
}

namespace Orvex::Audio::Plugin
{
class IAudioProcessor;
class IPluginEditor;
}

namespace Orvex::GUI
{
class CMenu;
class CPopupMenu;
class IMenu;
class IWidget;
}

namespace Orvex::GUI::Dialogs
{
class CFileDialog;
}

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Audio::PluginHost
{

class CParameterListener;
class CParamsMappingTable;
class CPluginEditorWindow;
class CPluginSkinEditor;

// The skin action that hosts one VST 2 or VST3 plug-in held by a custom
// property ("load_plugin_action", "PluginHost::ShowPluginMenu"): whatever
// the property comes to describe (a load, a restored project, an undo, a
// relocation) is connected; name, error, loaded and bypass state are mirrored
// into the skin's parameters; edits of hosted parameters are reported to the
// owner; the MIDI routing, the audio I/O map and the editor window follow the
// model.
//
// Threading:
// - Everything runs on the model's thread (the GUI thread) except the hosted
//   plug-in's notifications (gestures, value changes, bypass), which come
//   from the plug-in's threads, the audio thread among them: they only count
//   under the action's own lock (m_lock, never held around a call out) and
//   post their model work to the model's thread invoker. A posted relay does
//   nothing once its action is gone.
// - The owner lock (borrowed, the model's lock) is held around the owner's
//   state-changed command and around what the user chooses or learns: the
//   menu while it is tracked (whose modal loop runs posted work), a learned
//   assignment, the editor's closing. A hosted parameter's gesture end may
//   run that command at once on the model's thread, under the hosted event's
//   lock; so nothing joins or leaves the hosted events under the owner lock.
//   The mapped parameters and the learners are rebuilt, and the
//   subscriptions follow a plug-in loaded, pasted or removed meanwhile,
//   after the outermost UnlockOwner; until then a dropped listener is
//   silenced and the plug-in left is held.
//
// The members are spread over files of one concern each
// (CLoadAudioPluginAction<Concern>.cpp): the object, its binding to the
// model, the owner lock, the relays, bypass and change tracking and the
// factory in CLoadAudioPluginAction.cpp; Loading (loading, relocating and
// the plug-in's lifetime); Menu; Mapping (parameter mapping and learn);
// Presets (presets and the clipboard); Routing (the I/O map and MIDI
// routing); Editor (the editor window).
class CLoadAudioPluginAction : public virtual AppEngine::ICustomAction
{
public:
    // The markup's identifiers and texts, as the factory read them.
    struct SAttributes
    {
        std::string pluginPropertyId;
        std::string sampleRateParamId;
        std::string maxBlockSizeParamId;
        std::string pluginNameStringId;
        std::string pluginCustomNameStringId;
        std::string pluginErrorParamId;
        std::string pluginBypassParamId;
        std::string pluginLoadedParamId;
        std::string pluginShowEditorParamId;
        std::string pluginEditorHPositionParamId;
        std::string pluginEditorVPositionParamId;
        std::string trackPluginUndoParamId;
        std::string alwaysOnTopParamId;
        std::string vstPathStringId;
        std::string paramMappingPropertyId;
        std::string midiRoutingPropertyId;
        std::string messageStringId;
        std::string noPluginString;
        std::vector<std::string> mappingParametersIds;
        std::vector<std::string> mappingParametersNamesStringsIds;
        std::vector<std::string> mappingEnabledParamIds;
        std::string genericEditorSkinPath;
        std::string displayPrefix;
        std::vector<std::string> midiInputPorts;
        std::vector<std::string> midiOutputPorts;
        bool enableCopyPaste = false;
    };

    // The argument of the MIDI-input commands.
    struct MIDIInSpec
    {
        std::int32_t port = -1;
        std::int32_t channel = 0;
    };

    // "No position stored" in an editor position parameter.
    static constexpr double kNoEditorPosition = 9999999.0;
    static constexpr std::int32_t kBypassPollPeriodMs = 100;

    // The lock and the command are borrowed and outlive the action: the
    // command reports a change of the hosted plug-in's state to the owner,
    // under the lock after a completed gesture.
    CLoadAudioPluginAction(Core::ILock* ownerLock, Core::ICommand* ownerStateChangedCommand);
    // Releases what the action owns; the owner disconnects it first. Off the
    // hosted events whatever owner-lock depth it goes at.
    ~CLoadAudioPluginAction() override;

    CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
    CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;

    // The hosted-plug-in menu, built from the current state and tracked at
    // the mouse over the skin's widget under the owner lock; the chosen
    // item's command runs before it returns. Nothing unless connected;
    // without a widget nothing is shown.
    void Execute() override;
    Core::IMessageLog* SetListener(Core::IMessageLog* log) override;
    // True when the plug-in property, the sample rate and "alive" were found
    // and the sub-actions connected; what was found works either way.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    // Safe on a never-connected action.
    void Disconnect() override;

    SAttributes& GetAttributes() { return m_attributes; }
    const SAttributes& GetAttributes() const { return m_attributes; }
    // Owned; built by the factory from the "load_save_" attributes.
    void SetLoadSaveObjects(AppEngine::ICustomAction* saveAction, AppEngine::ICustomAction* loadAction,
                            std::shared_ptr<AppEngine::CDirectoryMenuBuilder> presetMenuBuilder,
                            const std::string& presetMenuKey);
    AppEngine::ICustomAction* GetSaveObjectAction() const { return m_saveObjectAction; }
    AppEngine::ICustomAction* GetLoadObjectAction() const { return m_loadObjectAction; }
    AppEngine::CDirectoryMenuBuilder* GetPresetMenuBuilder() const { return m_presetMenuBuilder.get(); }
    // The shared "Select" builder of a key, made on first use; the registry
    // keeps it while an action uses it.
    static std::shared_ptr<AppEngine::CDirectoryMenuBuilder> GetSharedPresetMenuBuilder(
        const std::string& key, const Containers::IConstNamedAttributes& configuration);
    static std::size_t GetPresetMenuBuildersCount();

    Core::ILock* GetOwnerLock() const { return m_ownerLock; }
    Core::ICommand* GetOwnerStateChangedCommand() const { return m_ownerStateChangedCommand; }
    std::int32_t GetInputPropertyIndex() const { return m_inputPropertyIndex; }
    bool IsTrackUndo() const { return m_trackUndo; }
    bool IsFollowingShowEditorParam() const { return m_followShowEditorParam; }
    std::int32_t GetEditGestureCount() const;
    bool IsStateChangePending() const;
    Core::IMessageLog* GetListener() const { return m_listener; }
    System::IThreadInvoker* GetThreadInvoker() const { return m_threadInvoker; }
    DataModel::IConstCaptureCustomProperty* GetPluginProperty() const { return m_pluginPropertyConst; }
    const std::vector<DataModel::ICaptureParam*>& GetMappingParameters() const { return m_mappingParameters; }
    const std::vector<DataModel::ICaptureString*>& GetMappingParameterNameStrings() const
    {
        return m_mappingParameterNameStrings;
    }
    const std::vector<DataModel::ICaptureParam*>& GetMappingEnabledParams() const { return m_mappingEnabledParams; }
    // The connected plug-in reference (its held pointer null while missing).
    IAudioPluginPropertyValue::PluginItem* GetPluginItem() const { return m_plugin; }
    Plugin::IAudioPlugin* GetLoadedPlugin() const;
    CPluginEditorWindow* GetEditorWindow() const { return m_editorWindow; }
    CPluginSkinEditor* GetGenericEditor() const { return m_genericEditor.get(); }
    CCapturePluginAsImpulseAction& GetCaptureAsImpulseAction() { return m_captureAsImpulseAction; }
    Core::ICommand* GetBypassPollTimer() const { return m_bypassPollTimer; }
    DataModel::GUIWidgets::CGUISysStringFineEditDialog* GetNameEditDialog() const { return m_nameEditDialog; }
    void SetNameEditDialogPosition(const Core::C2DPoint& position) { m_nameEditDialogPosition = position; }

    // The hosted parameters' and the processor's notifications, connected to
    // every parameter of a loaded plug-in; any thread.
    Core::ICommand& GetHostedParamBeginEditCommand() { return m_hostedParamBeginEditCommand; }
    Core::ICommand& GetHostedParamChangedCommand() { return m_hostedParamChangedCommand; }
    Core::ICommand& GetHostedParamEndEditCommand() { return m_hostedParamEndEditCommand; }
    Core::ICommand& GetProcessorBypassChangedCommand() { return m_processorBypassChangedCommand; }

    // Loading and relocating.
    void OnLoadVST();
    void OnLoadVST3();
    void LoadPluginFile(const char* defaultFolder, const char* pattern, const char* formatName);
    void OnRelocateVST();
    void OnRelocateVST3();
    void OnRemovePlugin();
    bool HasPluginValue() const;
    void ShowEditorAndReport(bool show, bool updateParam);

    // MIDI routing: port -1 stands for every port, channel 0 for every
    // channel. The routing property is written in one capture, and only when
    // the table changed.
    void OnConnectMIDIInput(const MIDIInSpec& spec);
    void OnDisconnectMIDIInput(const MIDIInSpec& spec);
    void OnConnectMIDIOutput(std::int32_t port);
    void OnDisconnectMIDIOutput(std::int32_t port);
    // "Audio I/O...": the I/O window over a copy of the plug-in's map.
    void OnAudioIO();
    // What a confirmed I/O window leads to: a map that differs reloads the
    // plug-in with it, its state carried over.
    void ApplyAudioIOMap(const DSP::CProcessorIOMap& edited);

    // Bypass, renaming and change tracking.
    void OnToggleBypass();
    void OnRename();
    void OnToggleTrackUndo();
    // The record a plug-in value is prepared with before it is instantiated:
    // the bound "dsp." values, truncated, with their defaults.
    DSP::AudioInitParams GetProcessingSetup() const;

    // The editor window.
    bool IsEditorWanted() const;
    void OnToggleEditor();
    void OnCenterEditor();

    // Hosted presets through the plug-in's own loader and saver.
    void OnLoadPreset();
    void OnSavePresetAs();
    // The clipboard: the plug-in value, its custom name and the order of its
    // assigned parameters. Paste changes nothing unless the clipboard holds
    // a plug-in value that reads back; "with map" then assigns the copied
    // parameters to the first free controls, in the copy's order.
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnPasteWithMap();

    // Parameter mapping. The table in the mapping property lists, per
    // control, the hosted parameters it follows; only this plug-in's targets
    // (its input property index) are touched. Assigning a parameter that is
    // assigned unassigns it; -1 unassigns all of this plug-in's. False when
    // no control is free (or without the mapping property).
    bool MapParameterAndStore(std::int32_t paramIndex);
    // Unassigns this plug-in's parameters, then assigns them in order to the
    // free controls; what fitted is stored even on a shortage.
    void OnMapAllParams();
    // MapParameterAndStore with a message box when no control is free.
    void OnAssignParameter(std::int32_t paramIndex);
    // Learn mode: touching an unassigned hosted parameter assigns it to the
    // first free control.
    void OnToggleLearnMode();
    bool IsLearnMode() const { return m_learnMode; }
    std::size_t GetMappedParametersCount() const { return m_mappedParameters.size(); }
    std::size_t GetParamLearnersCount() const { return m_paramLearners.size(); }

protected:
    // Shows the built menu; a test double records it instead.
    virtual void TrackMenu(GUI::CPopupMenu& menu, const Core::C2DPoint& position);

private:
    struct SLiveness;
    class CRelayCommand;
    class CMappedParameter;
    class CParamLearner;

    void OnPluginChanged();
    void ReleasePlugin();
    void OnPluginPropertyLoaded();
    void UpdatePluginName();
    void OnCustomNameChanged();
    void OnParamMappingChanged();
    void ConnectMappedParameters();
    void DisconnectMappedParameters();
    bool MapParameter(CParamsMappingTable& table, std::int32_t paramIndex);
    void ResetNameString(std::size_t control);
    void SetMessage(const char* text);
    void StartLearning();
    void StopLearning();
    void ApplyLearnMode();
    // The owner lock, counted (see Threading above).
    void LockOwner();
    void UnlockOwner();
    // Moves the subscriptions to the hosted parameters' and the processor's
    // events to the loaded plug-in and deletes the retired listeners; waits
    // for the outermost UnlockOwner.
    void UpdatePluginSubscriptions();
    // Deletes the listener behind its queued notifications, or, under the
    // owner lock, silences it and retires it until then.
    void DropListener(CParameterListener* listener);
    // The presets-folder menu when it was added, connected for this showing.
    GUI::CMenu* BuildMenu(GUI::IMenu& menu);
    void AddParamsMapMenu(GUI::IMenu& menu, Plugin::IAudioProcessor& processor);
    void AddMIDIMenus(GUI::IMenu& menu);
    void PreparePresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* fileTypes, const char* defaultFolder) const;
    void OnLearnerTouched(CParamLearner& learner);
    void OnTrackUndoParamChanged();
    void OnAliveChanged();
    void OnBypassParamChanged();
    void OnProcessorBypassChanged();
    void UpdateBypassParam();
    void OnBypassPoll();
    void OnShowEditorParamChanged();
    void ApplyEditorPosition();
    void OnHostedParamBeginEdit();
    void OnHostedParamChanged();
    void OnHostedParamEndEdit();
    void NotifyStateChanged();
    void FlushStateChange();
    void OnWidgetWindowChanged();
    void OnWidgetShown();
    void OnWidgetHidden();
    void OnPresetFileSelected();
    void OnEditorClosed();
    void OnEditorMoved();

    // Runs the relay's method at once on the invoker's thread, else posts the
    // relay unless it is queued already; nothing without an invoker. Any
    // thread; never allocates.
    void Relay(CRelayCommand& relay);
    void ConnectHostedParams(Plugin::IAudioPlugin* plugin, bool connect);
    void RelocatePlugin(const char* classGUID, const char* filterDescription, const char* pattern,
                        const std::string& folder);
    void SetPluginPropertyInCapture(const DataModel::Objects::IDynamicPropertyValue& value);
    bool IsAlive() const;
    bool IsPluginLoaded() const { return GetLoadedPlugin() != nullptr; }
    const IAudioPluginPropertyValue* GetPluginValue() const;
    bool IsPluginValueLoading() const;
    std::string GetFirstVSTFolder() const;
    void ShowEditor();
    void SetEditorVisible(bool show, bool updateParam);
    void CloseEditorWindow();
    void DeleteEditorWindow();
    bool HasEditorPosition() const;
    void ApplyEditorZOrder();
    void MakeLoadHandler();
    Plugin::IPluginEditor* GetEditor(Plugin::IAudioPlugin& plugin);
    // Runs change on a copy of the routing table and stores the copy in one
    // capture when change answers true.
    template <typename TChange>
    void ChangeRouting(TChange change);

    SAttributes m_attributes;
    AppEngine::ICustomAction* m_saveObjectAction = nullptr;
    AppEngine::ICustomAction* m_loadObjectAction = nullptr;
    std::shared_ptr<AppEngine::CDirectoryMenuBuilder> m_presetMenuBuilder;
    std::string m_presetMenuKey;
    CCapturePluginAsImpulseAction m_captureAsImpulseAction;

    Core::TCommand<CLoadAudioPluginAction> m_pluginPropertyChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_paramMappingChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_customNameChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_trackUndoChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_aliveChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_bypassChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_processorBypassChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_updateBypassParamCommand;
    Core::TCommand<CLoadAudioPluginAction> m_showEditorChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_editorPositionChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_hostedParamBeginEditCommand;
    Core::TCommand<CLoadAudioPluginAction> m_hostedParamChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_hostedParamEndEditCommand;
    Core::TCommand<CLoadAudioPluginAction> m_notifyStateChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_flushStateChangeCommand;
    Core::TCommand<CLoadAudioPluginAction> m_widgetEventCommand;
    Core::TCommand<CLoadAudioPluginAction> m_widgetShowCommand;
    Core::TCommand<CLoadAudioPluginAction> m_widgetForwardCommand;
    Core::TCommand<CLoadAudioPluginAction> m_presetFileSelectedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_pluginPropertyLoadedCommand;

    Core::IMessageLog* m_listener = nullptr;
    System::IThreadInvoker* m_threadInvoker = nullptr;
    DataModel::ICaptureCustomProperty* m_pluginProperty = nullptr;
    DataModel::IConstCaptureCustomProperty* m_pluginPropertyConst = nullptr;
    DataModel::IConstCaptureParam* m_sampleRateParam = nullptr;
    DataModel::IConstCaptureParam* m_maxBlockSizeParam = nullptr;
    DataModel::IConstCaptureParam* m_connectedInputsCountParam = nullptr;
    DataModel::IConstCaptureParam* m_connectedOutputsCountParam = nullptr;
    DataModel::IConstCaptureParam* m_inputBussesCountParam = nullptr;
    DataModel::IConstCaptureParam* m_outputBussesCountParam = nullptr;
    DataModel::ICaptureString* m_pluginNameString = nullptr;
    DataModel::ICaptureString* m_pluginCustomNameString = nullptr;
    DataModel::ICaptureParam* m_pluginErrorParam = nullptr;
    DataModel::ICaptureParam* m_pluginLoadedParam = nullptr;
    DataModel::ICaptureParam* m_pluginBypassParam = nullptr;
    DataModel::ICaptureParam* m_pluginShowEditorParam = nullptr;
    DataModel::ICaptureParam* m_pluginEditorHPositionParam = nullptr;
    DataModel::ICaptureParam* m_pluginEditorVPositionParam = nullptr;
    DataModel::ICaptureParam* m_trackPluginUndoParam = nullptr;
    DataModel::IConstCaptureParam* m_alwaysOnTopParam = nullptr;
    DataModel::IConstCaptureString* m_vstPathString = nullptr;
    DataModel::IConstCaptureParam* m_aliveParam = nullptr;
    DataModel::ICaptureCustomProperty* m_paramMappingProperty = nullptr;
    DataModel::ICaptureCustomProperty* m_midiRoutingProperty = nullptr;
    std::vector<DataModel::ICaptureParam*> m_mappingParameters;
    std::vector<DataModel::ICaptureParam*> m_mappingEnabledParams;
    std::vector<DataModel::ICaptureString*> m_mappingParameterNameStrings;
    DataModel::ICaptureString* m_messageString = nullptr;
    bool m_mappingUpdatePending = false;
    std::vector<CMappedParameter*> m_mappedParameters;
    std::vector<CParamLearner*> m_paramLearners;
    // Dropped under the owner lock: silenced, still on their events.
    std::vector<CParameterListener*> m_retiredListeners;
    CPluginEditorWindow* m_editorWindow = nullptr;
    Core::TCommand<CLoadAudioPluginAction> m_editorClosedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_editorMovedCommand;
    IAudioPluginPropertyValue::PluginItem* m_plugin = nullptr;
    // Held: the plug-in whose parameters' and processor's events the hosted
    // commands are on; m_plugin, except while the owner lock is held.
    IAudioPluginPropertyValue::PluginItem* m_subscribedPlugin = nullptr;
    std::unique_ptr<CPluginSkinEditor> m_genericEditor;
    GUI::IWidget* m_widget = nullptr;
    Core::ILock* m_ownerLock;
    std::int32_t m_ownerLockDepth = 0;
    bool m_mappingChangeDeferred = false;
    bool m_learnModeChangeDeferred = false;
    Core::ICommand* m_ownerStateChangedCommand;
    std::int32_t m_editGestureCount = 0;
    bool m_stateChangePending = false;
    Runtime::INamedObjectsFactory* m_globalObject = nullptr;
    // Also read by the plug-in's threads at a gesture's end.
    std::atomic<bool> m_trackUndo{true};
    mutable System::CCriticalSection m_lock;
    bool m_followShowEditorParam = true;
    std::int32_t m_inputPropertyIndex = -1;
    bool m_learnMode = false;
    DataModel::GUIWidgets::CGUISysStringFineEditDialog* m_nameEditDialog = nullptr;
    Core::C2DPoint m_nameEditDialogPosition;
    std::string m_lastPresetFile;
    // Where the presets-folder menu writes the chosen file.
    DataModel::Objects::CCaptureString m_selectedPresetFile;
    Core::ICommand* m_bypassPollTimer = nullptr;
    // The subscribed plug-in's bypass notifier, which
    // m_processorBypassChangedCommand is on.
    Core::IEventProvider* m_bypassNotifier = nullptr;
    // Made again by Connect over the bound property and invoker.
    std::unique_ptr<DataModel::Objects::CCustomPropertyDelayLoadHandler<DataModel::ICaptureCustomProperty>>
        m_pluginPropertyLoadHandler;
    std::shared_ptr<SLiveness> m_liveness;
};

// Builds CLoadAudioPluginAction from an ACTION element's attributes; the
// "load_save_" attributes configure its "Save As..." and preset-loading
// sub-actions (made with this factory's context) and its shared "Select"
// presets menu. GUI thread.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    // Both borrowed; every action made gets them.
    CLoadAudioPluginActionFactory(Core::ILock* ownerLock, Core::ICommand* ownerStateChangedCommand)
        : m_ownerLock(ownerLock), m_ownerStateChangedCommand(ownerStateChangedCommand)
    {
    }

    // The same lock and command, no context.
    ICustomActionFactory* Clone() const override;
    // Never null: every value is taken as text.
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

    Core::ILock* GetOwnerLock() const { return m_ownerLock; }
    Core::ICommand* GetOwnerStateChangedCommand() const { return m_ownerStateChangedCommand; }
    Core::IMessageLog* GetContextLog() const { return GetContext(); }

private:
    Core::ILock* m_ownerLock;
    Core::ICommand* m_ownerStateChangedCommand;
};

} // namespace Orvex::Audio::PluginHost
