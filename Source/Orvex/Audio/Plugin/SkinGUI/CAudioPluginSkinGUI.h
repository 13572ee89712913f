#pragma once

#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/SkinGUI/DataModel/Objects/TActionWrapper.h"
#include "Orvex/Audio/Plugin/SkinGUI/DataModel/Objects/TConstAsyncActionWrapper.h"
#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CTimerCommandAdapter.h"
#include "Platform/Windowing/WindowHandle.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::AppEngine
{
class CGUISkinAboutDialog;
}

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::GUI
{
class CWidgetBase;
class IMenu;
namespace Dialogs
{
class CFileDialog;
}
} // namespace Orvex::GUI

namespace Orvex::Audio::Plugin
{
class CConstMIDICCMessageTimerProxy;
class CPluginSettingsDialog;
class IPreset;

// A plug-in instance's editor: one skin widget showing the preset's or the
// global skin, the actions and menus around it (presets, skins, undo, About),
// and a copy of the instance's connections. The GUI thread is the skin
// widget's; the host-facing operations that IPluginGUI says may come from any
// thread take the re-entrant model lock and post work on the skin to that
// thread while the editor window exists. Work posted to the GUI thread does
// nothing once the GUI is gone.
class CAudioPluginSkinGUI : public virtual ICustomPluginGUI
{
public:
    // The skin state read on another thread, applied later on the GUI thread.
    class CTempState;
    // The MIDI menus behind a parameter control and a preset-stepping trigger.
    class CMIDIAutomSetupCommand;
    class CMIDITriggerSetupCommand;

    CAudioPluginSkinGUI();
    ~CAudioPluginSkinGUI() override;
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;

    // Own operations; GUI thread.
    virtual void ShowAbout();
    virtual void OpenSkinsWebPage();
    // "Check for Updates": a box with the installed version and the word
    // that no update server answers here.
    virtual void OpenProductWebPage();
    virtual void OpenUserManual();
    virtual void ShowSkinMenu();
    virtual void ShowPresetsMenu();
    virtual void OpenLegalInformation();
    virtual bool Serialize(Serialization::IWriteDataStream& stream) const;
    virtual bool DeSerialize(const Serialization::IReadDataStream& stream);
    virtual void DisableSkinModelNow();
    virtual void EnableSkinModelNow();

    // IPluginGUI
    void SetConnections(const IPluginGUIConnections* connections) override;
    bool AttachToParent(std::uintptr_t parent) override;
    void Close() override;
    bool SetScale(double scale) override;
    void SetVisible(bool visible) override;
    void SetBounds(const PluginGUIBounds& bounds) override;
    void Idle() override {}
    Core::C2DSize& GetSize(Core::C2DSize& size) override;
    const char* GetDescription() override { return ""; }
    std::uintptr_t GetNativeHandle() override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
    Core::IEventProvider& GetStateChangedEvent() override { return m_stateChangedEvent; }
    double GetOpacity() override;
    Core::IEventProvider& GetOpacityChangedEvent() override;
    void DisableSkinModel() override;
    void EnableSkinModel() override;

    // ICustomAppModel, ICustomPluginGUI
    bool AddCustomActionFactory(const char* name, AppEngine::ICustomActionFactory* factory, bool owned) override;
    void SetConstant(const char* name, const char* value) override;
    bool AddCustomWidgetFactory(const char* element, AppEngine::ICustomWidgetFactory* factory, bool owned) override;

    // ISerializable
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Skins (GUI thread). LoadSkin loads the skin path with its fallbacks.
    bool LoadSkin();
    bool RegisterActions();
    void GetDefaultSkinPath(Core::CCharString& path) const;
    void GetFactoryDefaultSkinPath(Core::CCharString& path) const;
    void SetPresetSkinPath(const char* path);
    // True when the normalised path, links followed, lies in a skins folder
    // or the data folder: only such a path read from a state is used.
    bool IsAllowedSkinPath(const char* path) const;
    // Fills the menu as the main menu shows it, or the presets menu.
    void FillSkinMenu(GUI::IMenu& menu);
    void FillPresetsMenu(GUI::IMenu& menu);
    // The presets menu's program change choice (-1 off, 0 all, 1..16); the
    // standalone application also keeps it in the default settings.
    void SetProgramChangeChannel(std::int32_t channel);

    // Presets (GUI thread).
    bool LoadPresetFile(const char* path, const char* context);
    void RefreshCurrentPresetInfo();
    void PostStateChanged();
    void NotifyStateChanged();
    void MarkSkinStateChanged();
    bool IsPasteEnabled() const;
    void GetClipboardContextName(Core::CCharString& name) const;

    // Read by the skin's objects and by tests.
    AppEngine::CGUISkinWidget& GetSkinWidget() { return m_skinWidget; }
    const CGUIConnections& GetConnections() const { return m_connections; }
    bool UsesGlobalSkin() const { return m_useGlobalSkin; }
    const char* GetSkinPath() const { return m_skinPath.GetString(); }
    double GetZoom() const { return m_zoom; }
    double GetScale() const { return m_scale.load(); }
    bool IsReloadPending() const { return m_reloadPending.load(); }
    bool IsChangedSincePresetLoaded() const { return m_changedSincePresetLoaded; }
    Core::IEventProvider& GetChangedSincePresetLoadedEvent() { return m_changedEvent; }
    const char* GetCurrentPresetName() const { return m_presetName.GetString(); }
    const char* GetCurrentPresetAbsolutePath() const { return m_presetAbsolutePath.GetString(); }
    const char* GetCurrentPresetPath() const { return m_presetPath.GetString(); }
    const char* GetWritablePresetPath() const { return m_writablePresetPath.GetString(); }
    void SetCurrentPresetAbsolutePath(const char* path);
    void SetCurrentPresetPath(const char* path);
    double GetZoomPercent() const { return m_zoom * 100.0; }
    void SetZoomPercent(double percent);
    void SetHostedEditor(bool hosted) { m_hostedEditor = hosted; }
    bool IsHostedEditor() const { return m_hostedEditor; }
    // The action of a main-menu or preset entry, by its menu text (tests and
    // menus); null when none.
    DataModel::Objects::IConstAction* FindAction(const char* label);
    DataModel::Objects::IConstAction* GetUndoAction() const { return m_undoAction.get(); }
    DataModel::Objects::IConstAction* GetRedoAction() const { return m_redoAction.get(); }
    // The last MIDI message on GUI timer ticks; null without a MIDI controller.
    CConstMIDICCMessageTimerProxy* GetMIDIProxy() const { return m_midiProxy.get(); }
    // The preset's settings in the modal settings dialog, at that page or
    // (page -1) on the tab last used.
    void OpenPresetSettingsPage(int page);
    // The settings dialog while it runs modally, else null (tests).
    CPluginSettingsDialog* GetOpenSettingsDialog() const { return m_openSettingsDialog; }
    // The about skin's dialog while it runs modally, else null (tests).
    AppEngine::CGUISkinAboutDialog* GetOpenAboutDialog() const { return m_openAboutDialog; }
    // The text the About box shows, title and body.
    void GetAboutText(std::string& title, std::string& body) const;
    // The text "Check for Updates" shows.
    std::string GetUpdateCheckText() const;

private:
    using AsyncAction = DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI>;
    using PlainAction = DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI>;
    using HistoryAction = DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager>;
    struct SLink;
    class CPosted;
    // Positions in the action lists, in construction order.
    enum EAsyncAction
    {
        kMainMenuAction,
        kPresetsMenuAction,
        kLoadDialogAction,
        kNextPresetAction,
        kPreviousPresetAction,
        kAboutAction,
        kRevertAction,
    };
    enum EPlainAction
    {
        kSaveAction,
        kSaveAsAction,
        kSaveUserDefaultAction,
        kClearUserDefaultAction,
        kUserManualAction,
        kCheckForUpdatesAction,
        kUseGlobalControlSettingsAction,
        kSaveGlobalControlSettingsAction,
        kLegalInformationAction,
        kCopyAction,
        kPasteAction,
        kPresetSettingsAction,
        kGlobalSettingsAction,
    };
    class CStateDeSerializer;

    // Posts the member to the GUI thread; it runs only while the GUI lives.
    bool Post(void (CAudioPluginSkinGUI::*member)());
    void ScheduleReload();
    void RunScheduledReload();
    void OnSkinSizeChanged();
    void FlushPendingRefresh();
    void OnSkinStateChanged();
    void OnSkinGestureFinished();
    void NotifyEditorOpened();
    void NotifyEditorClosed();
    bool IsGUIThreadOrNoWindow();
    void ApplyTempState(CTempState* state);
    bool ReadState(const Serialization::IReadDataStream& stream);
    void SetChanged(bool changed, bool notify);

    void LoadDialog();
    void NextPreset();
    void PreviousPreset();
    void StepPreset(bool forward);
    void Revert();
    void Save();
    void SaveAs();
    void SaveUserDefault();
    void ClearUserDefault();
    void UseGlobalControlSettings();
    void SaveGlobalControlSettings();
    void Copy();
    void Paste();
    void OpenPresetSettings() { OpenPresetSettingsPage(-1); }
    void OpenGlobalSettings();
    // Shows the dialog modally over the editor, titled with the product
    // name, on the stored tab or the page; stores the tab again after.
    bool RunSettingsDialog(CPluginSettingsDialog& dialog, const char* title, Serialization::CMemDataObject& state,
                           int page);
    void OpenSettingsPage1() { OpenPresetSettingsPage(1); }
    void OpenSettingsPage2() { OpenPresetSettingsPage(2); }
    void ClearInputDefault();
    void ClearOutputDefault();
    // The load step: the operation runs inside one skin capture.
    template <typename Operation>
    bool LoadStep(Operation operation, bool reportState);
    void ApplyPreset(IPreset* preset);
    bool RunSkinChooser(const Core::CCharString& startPath);
    void ChooseSkinFile(const char* path);
    void UseGlobalSkin();
    void LoadSkinChoice();
    void SaveAsGlobalSkin();
    void OfferToSkin(AppEngine::ISkinModelExposure* required);
    void ReleaseControlSetupActions();
    void SetSkinDefines();
    void ShowBox(const char* title, const char* text, bool error);
    bool RunPresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* fileName, std::string& chosen);
    std::uintptr_t GetParentForDialogs();
    void ResolveParent(std::uintptr_t parent);
    // The widget the editor goes into for a parent word: a window of ours,
    // else a window of ours embedded in another client's X window; null for
    // none.
    GUI::CWidgetBase* ParentWidgetOf(std::uintptr_t parent);
    void DestroyEmbedWindow();
    // The window embedded in a host's shows the skin's background colour
    // where the host makes it larger than the skin.
    void PaintEmbedBackground();

    Core::TCommand<CAudioPluginSkinGUI> m_stateReportCommand;
    bool m_useGlobalSkin = true;
    Core::CCharString m_skinPath;
    // The skin files of a load that failed with all its fallbacks, as they
    // were then, until a skin loads or the user chooses one.
    struct FailedSkin
    {
        Core::CCharString path;
        std::string stamp;
    };
    std::vector<FailedSkin> m_failedSkins;
    double m_zoom = 1.0;
    std::atomic<double> m_scale{1.0};
    Core::CCharString m_dataFolder;
    Core::TCommand<CAudioPluginSkinGUI> m_sizeCommand;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_stateChangedEvent;
    Core::TCommand<CAudioPluginSkinGUI> m_skinStateCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_gestureCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_editorOpenedCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_editorClosedCommand;
    bool m_refreshPending = false;
    bool m_loadFinished = true;
    std::atomic<bool> m_reloadPending{false};
    std::uintptr_t m_parent = 0;
    // Ours, inside a foreign parent; null otherwise.
    Platform::Windowing::WindowHandle m_embedWindow;
    AppEngine::CGUISkinWidget m_skinWidget;
    CGUIConnections m_connections;
    std::vector<std::unique_ptr<AsyncAction>> m_asyncActions;
    std::vector<std::unique_ptr<PlainAction>> m_plainActions;
    Core::TCommand<CAudioPluginSkinGUI> m_settingsPage1Command;
    Core::TCommand<CAudioPluginSkinGUI> m_settingsPage2Command;
    Core::TCommand<CAudioPluginSkinGUI> m_clearInputDefaultCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_clearOutputDefaultCommand;
    std::unique_ptr<HistoryAction> m_undoAction;
    std::unique_ptr<HistoryAction> m_redoAction;
    mutable System::CCriticalSection m_modelLock;
    Serialization::CMemDataObject m_presetDialogState;
    Serialization::CMemDataObject m_globalDialogState;
    CPluginSettingsDialog* m_openSettingsDialog = nullptr;
    AppEngine::CGUISkinAboutDialog* m_openAboutDialog = nullptr;
    // Before the control-setup actions, which hold it.
    std::unique_ptr<CConstMIDICCMessageTimerProxy> m_midiProxy;
    std::vector<std::unique_ptr<DataModel::Objects::IConstAction>> m_controlSetupActions;
    // Makes the MIDI menu actions the skin requires; appends (name, action).
    void MakeControlSetups(AppEngine::ISkinModelExposure* required,
                           std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& offers);
    Core::TCommand<CAudioPluginSkinGUI> m_refreshCommand;
    std::unique_ptr<System::CTimerCommandAdapter> m_presetInfoRefresher;
    // Ticks the connections' GUI tick on this GUI's thread.
    void StartGUITick(Core::ICommand& tick);
    // Runs the plug-in's GUI tick once on this GUI's thread, when nothing
    // keeps it ticking.
    std::unique_ptr<System::CTimerCommandAdapter> m_guiTickOnce;
    Core::CEventProvider m_presetNameChangedEvent;
    Core::CEventProvider m_presetPathChangedEvent;
    Core::CCharString m_presetName;
    Core::CCharString m_presetAbsolutePath;
    Core::CCharString m_presetPath;
    Core::CCharString m_writablePresetPath;
    bool m_changedSincePresetLoaded = false;
    Core::CEventProvider m_changedEvent;
    std::int32_t m_changeCountAtPresetLoad = 0;
    Containers::CNamedAttributes m_defines;
    bool m_hostedEditor = false;
    bool m_presetLoading = false;
    IPresetsManager* m_connectedPresets = nullptr;
    IAudioPluginModel* m_connectedModel = nullptr;
    std::vector<std::string> m_registeredFactories;
    // Shared with every command posted to the GUI thread.
    std::shared_ptr<SLink> m_link;
};

} // namespace Orvex::Audio::Plugin
