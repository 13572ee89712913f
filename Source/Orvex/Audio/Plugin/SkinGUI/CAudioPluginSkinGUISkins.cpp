// Attaching to a plug-in, the objects offered to each skin, skin loading
// with its fallbacks, the skin choices and the main menu, and About.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/Audio/Plugin/SkinGUI/SkinGUILink.h"

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IAudioPluginModel.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/Plugin/IMIDICCMessage.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CLoadPresetAction.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISetupCommands.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CGUISkinAboutDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinObjects.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CMessageBox.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace Orvex::Audio::Plugin
{

namespace W = Platform::Windowing;
namespace O = DataModel::Objects;

namespace
{

using Guard = CModelLockGuard;
using ConstEnableParam = DataModel::TConstCaptureValueWrapper<Core::IConstEnable, O::IConstParamInfo, O::CParamInfo, bool>;
using GUIParam = DataModel::TCaptureValueWrapper<CAudioPluginSkinGUI, O::IConstParamInfo, O::CParamInfo, double, double>;
using GUIConstParam = DataModel::TConstCaptureValueWrapper<CAudioPluginSkinGUI, O::IConstParamInfo, O::CParamInfo, bool>;
using GUIConstString =
    DataModel::TConstCaptureValueWrapper<CAudioPluginSkinGUI, O::IConstStringInfo, O::CStringInfo, const char*>;
using GUIString = DataModel::TCaptureValueWrapper<CAudioPluginSkinGUI, O::IConstStringInfo, O::CStringInfo,
                                                  const char*, const char*>;

// Passed for objects made with new for the skin's model; the GUI's own actions are added with 0
// and stay with the GUI.
constexpr std::int32_t kOwnedByModel = 1;
// The plug-in's GUI tick, when it keeps ticking.
constexpr std::int32_t kGUITickMs = 100;

// "global" where no data folder holds a global model: a factory of nothing.
class CNoGlobalObjects : public Runtime::INamedObjectsFactory
{
public:
    // Answers that there is nothing to create, so "global" can be present in the model without a
    // single object behind it.
    void* CreateObject(const char*, const char*, System::IThreadInvoker*) override { return nullptr; }
    bool DestroyObject(void*, const char*) override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }
};


bool Exists(const std::string& path)
{
    return !path.empty() && System::FileExists(path.c_str());
}

// What a skin file was when it failed: its size and last change, so that
// an edited file is tried again. Empty for a file that cannot be read.
std::string SkinFileStamp(const Core::CCharString& path)
{
    // Uses the overloads that report through error, so a missing file does not throw. A size of
    // 2048 and a tick count of 55 give "2048:55"; two failed readings give the same empty stamp
    // and so count as unchanged.
    std::error_code error;
    const std::filesystem::path file(path.GetString());
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return {};
    const auto changed = std::filesystem::last_write_time(file, error);
    if (error)
        return {};
    return std::to_string(size) + ":" + std::to_string(changed.time_since_epoch().count());
}

bool IsRequired(AppEngine::ISkinModelExposure* required, const char* name)
{
    // Without a list of required names everything is offered; with one, the callers do not even
    // build what the skin does not name.
    return required == nullptr || required->IsExposed(name);
}

// The path, '\' read as '/', with its links followed as far as it exists.
std::filesystem::path Resolved(const std::string& path)
{
    // Both separators are made the same first, since '\' is an ordinary character in file names on
    // some systems.
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::error_code error;
    // Also resolves a path whose last parts do not exist yet. A failure gives an empty path, which
    // IsAllowedSkinPath and LiesIn refuse.
    std::filesystem::path result = std::filesystem::weakly_canonical(std::filesystem::path(text), error);
    return error ? std::filesystem::path() : result;
}

// Compares whole parts of the path, not text: "/skins2/a.xml" does not lie in "/skins", although
// its text starts that way.
bool LiesIn(const std::filesystem::path& path, const char* folder)
{
    if (folder == nullptr || *folder == '\0' || path.empty())
        return false;
    const std::filesystem::path root = Resolved(folder);
    if (root.empty())
        return false;
    auto rootPart = root.begin();
    auto part = path.begin();
    for (; rootPart != root.end(); ++rootPart, ++part)
    {
        if (rootPart->empty())
            continue;
        if (part == path.end() || *part != *rootPart)
            return false;
    }
    // Something has to be left over, so the folder does not lie in itself.
    return part != path.end();
}

// name is what the menu shows, path what is loaded; for a folder with a single skin the name is
// the folder's.
struct SSkinFile
{
    std::string name;
    std::string path;
};

// One level of the skin menu: folders become submenus and files become items, as AddSkinItems
// walks them.
struct SSkinFolder
{
    std::string name;
    std::vector<SSkinFolder> folders;
    std::vector<SSkinFile> files;
};

std::string DisplayName(const std::string& entry)
{
    std::string name = entry;
    // Only the last extension goes: "blue.dark.xml" becomes "Blue.dark". A dot at the very start
    // is kept, so the name does not come out empty.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Fills record with the skins of a folder and returns how many there are, those in its subfolders
// included; FillSkinMenu uses the sum to tell whether there is anything to list. Without recurse,
// subfolders are passed over.
int ScanSkinFolder(const std::string& folder, SSkinFolder& record, bool recurse)
{
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    // An error ends the loop and keeps what was read until then, so a missing folder gives an
    // empty record and 0.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Directory iteration has no defined order, so the entries are sorted to keep the menu the
    // same from one opening to the next.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    int found = 0;
    for (const auto& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        std::string full = folder;
        if (!full.empty() && full.back() != '/')
            full += '/';
        full += name;
        const bool isFolder = entry.is_directory(error);
        if (!isFolder || !recurse)
        {
            // Byte for byte: ".XML" is not a skin.
            if (!isFolder && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            {
                record.files.push_back({DisplayName(name), full});
                ++found;
            }
            continue;
        }
        SSkinFolder sub;
        sub.name = name;
        // A folder with several skins becomes a submenu, one with none disappears, and one with a
        // single skin is replaced by an item under the folder's name: "Blue/skin.xml" is shown as
        // "Blue". This works through levels too, so "A/B/skin.xml" is shown as "A".
        const int inside = ScanSkinFolder(full, sub, true);
        if (inside > 1)
            record.folders.push_back(std::move(sub));
        else if (inside == 1 && sub.files.size() == 1)
            record.files.push_back({name, sub.files[0].path});
        found += inside;
    }
    return found;
}

// A menu entry that runs a GUI member with a text.
class CSkinChoiceCommand : public Core::ICommand
{
public:
    // The path is held by value, since the scan records are gone by the time the item is chosen.
    CSkinChoiceCommand(CAudioPluginSkinGUI& gui, std::string path, void (CAudioPluginSkinGUI::*member)(const char*))
        : m_gui(gui), m_path(std::move(path)), m_member(member)
    {
    }
    void Execute() override { (m_gui.*m_member)(m_path.c_str()); }

private:
    CAudioPluginSkinGUI& m_gui;
    std::string m_path;
    void (CAudioPluginSkinGUI::*m_member)(const char*);
};

template <typename Member>
class TMemberCommand : public Core::ICommand
{
public:
    TMemberCommand(CAudioPluginSkinGUI& gui, Member member) : m_gui(gui), m_member(member) {}
    void Execute() override { (m_gui.*m_member)(); }

private:
    CAudioPluginSkinGUI& m_gui;
    Member m_member;
};

// The action owns the command, and the caller has to give the action to a menu with true, or
// nobody frees it.
O::CAction* NewMenuAction(const char* label, Core::ICommand* command, bool enabled)
{
    auto* action = new O::CAction(command, true);
    action->GetActionInfo().SetName(label);
    action->SetEnabled(enabled);
    return action;
}

} // namespace

// --- Attaching to a plug-in --------------------------------------------------

void CAudioPluginSkinGUI::SetConnections(const IPluginGUIConnections* connections)
{
    // Changes the plug-in under the model lock, in two halves: what came from the old connections
    // is detached and destroyed, then the new ones are assigned and attached. With null nothing is
    // attached after the assignment.
    const Guard guard(m_modelLock);
    AppEngine::CSkinModelFactory& factory = m_skinWidget.GetSkinUIFactory().GetElementsHandler().GetModelFactory();
    // Taken off the objects remembered at the last attach, and before m_connections gets its new
    // contents.
    if (m_connectedPresets != nullptr)
        m_connectedPresets->GetPresetChangedEvent().DisconnectAll(m_presetInfoRefresher.get());
    if (m_connectedModel != nullptr)
    {
        m_connectedModel->GetModelChangedEvent().DisconnectAll(&m_skinWidget.GetStateChangedRelay());
        m_connectedModel->GetModelCaptureEvent().DisconnectAll(&m_skinWidget.GetChangeCounter());
    }
    m_connectedPresets = nullptr;
    m_connectedModel = nullptr;
    // Whatever the old record held, the skin's objects may point into it.
    m_skinWidget.UnloadSkin();
    // Removed only after the skin is unloaded, because its custom actions were made by these
    // factories.
    for (const std::string& name : m_registeredFactories)
        factory.RemoveCustomActionFactory(name.c_str());
    m_registeredFactories.clear();
    // Destroyed after the unloading, as the skin's model held plain pointers to them. The control
    // setups go before the proxy, since their commands refer to it.
    m_redoAction.reset();
    m_undoAction.reset();
    ReleaseControlSetupActions();
    m_midiProxy.reset();
    m_guiTickOnce.reset();
    // The timer holds the old plug-in's command, so it is stopped while that pointer can still be
    // asked for.
    if (Core::ICommand* tick = m_connections.GetGUITickCommand())
        m_skinWidget.GetTimerSource().StopTimer(tick, false);

    m_connections.Assign(connections);
    m_skinWidget.SetUndoHistory(m_connections.GetUndoHistory());
    m_skinWidget.SetPropertyValueFactory(m_connections.GetCustomPropertyInitFactory());
    if (connections != nullptr)
    {
        if (IAudioPluginModel* model = m_connections.GetPluginModel())
        {
            model->GetModelChangedEvent().Connect(m_skinWidget.GetStateChangedRelay());
            model->GetModelCaptureEvent().Connect(m_skinWidget.GetChangeCounter());
            m_connectedModel = model;
        }
        if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
        {
            using H = Serialization::IHistoryManager;
            System::IThreadInvoker* invoker = &m_skinWidget.GetThreadInvoker();
            // Member pointers tell the action what to run, when it is enabled and which event
            // reports a change of that; the GUI owns it and offers it to the skin and the main
            // menu without giving it away.
            m_undoAction = std::make_unique<HistoryAction>(invoker, history, &H::Undo, &H::CanUndo,
                                                           &H::GetUndoStateChangedEvent, nullptr);
            m_redoAction = std::make_unique<HistoryAction>(invoker, history, &H::Redo, &H::CanRedo,
                                                           &H::GetRedoStateChangedEvent, nullptr);
            m_undoAction->GetActionInfo().SetName("Undo");
            m_redoAction->GetActionInfo().SetName("Redo");
        }
        // One proxy serves the control setup commands; without a controller there is none, and
        // MakeControlSetups then offers nothing.
        if (IMIDIController* controller = m_connections.GetMIDIController())
            m_midiProxy = std::make_unique<CConstMIDICCMessageTimerProxy>(controller->GetLastCCMessage(),
                                                                          m_skinWidget.GetTimerProvider());
        if (m_midiProxy != nullptr)
            m_midiProxy->SetResumeInvoker(&m_skinWidget.GetThreadInvoker());
        IPresetsManager* presets = m_connections.GetPresetsManager();
        if (presets != nullptr)
        {
            // The event reports later changes only, so the current preset is read once directly
            // below.
            presets->GetPresetChangedEvent().Connect(m_presetInfoRefresher.get());
            m_presetInfoRefresher->SetResumeInvoker(&m_skinWidget.GetThreadInvoker());
            m_connectedPresets = presets;
            RefreshCurrentPresetInfo();
        }
        const bool saving = m_connections.GetOptions().presetsHoldState;
        m_plainActions[kSaveAsAction]->SetEnabled(saving);
        m_plainActions[kSaveUserDefaultAction]->SetEnabled(saving);
        m_plainActions[kSaveAction]->SetEnabled(saving && !m_writablePresetPath.IsEmpty());
        m_asyncActions[kRevertAction]->SetEnabled(!m_presetAbsolutePath.IsEmpty());
        // A type may have no maker, and a maker may return nothing. Only names that were really
        // added are remembered, so the next call removes just these.
        for (int index = 0; index < kHostedActionTypesCount; ++index)
        {
            if (HostedActionFactoryMaker maker = GetHostedActionFactoryMaker(index))
                if (AppEngine::ICustomActionFactory* made = maker(m_skinWidget, m_modelLock, m_stateReportCommand))
                    if (factory.AddCustomActionFactory(kHostedActionTypeNames[index], made, true))
                        m_registeredFactories.push_back(kHostedActionTypeNames[index]);
        }
        if (presets != nullptr && factory.AddCustomActionFactory("LoadPresetFile", new CLoadPresetActionFactory(this), true))
            m_registeredFactories.push_back("LoadPresetFile");
        if (Core::ICommand* tick = m_connections.GetGUITickCommand())
            StartGUITick(*tick);
        const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
        // The manual action is enabled only if the file is there; a null path is treated like an
        // empty one.
        m_plainActions[kUserManualAction]->SetEnabled(paths != nullptr && Exists(paths->GetManualFilePath() != nullptr
                                                                             ? paths->GetManualFilePath()
                                                                             : ""));
    }
    // Comes last because it reads the new default settings; without them the path stays as it was.
    GetDefaultSkinPath(m_skinPath);
}

void CAudioPluginSkinGUI::StartGUITick(Core::ICommand& tick)
{
    // The first tick makes this thread the plug-in's main thread. The ticks
    // after it only stand in for a main thread that cannot take posted
    // work, which matters only when the options keep work for it.
    const PluginOptions options = m_connections.GetOptions();
    System::ITimerProvider& timers = m_skinWidget.GetTimerSource();
    if (options.customPropertyUpdatesOnMainThread || options.programChangesOnMainThread)
    {
        // Repeats ten times a second until SetConnections stops it.
        timers.StartTimer(kGUITickMs, &tick);
        return;
    }
    // Kept as a member because the tick comes after this returns; SetConnections drops it before
    // the connections change.
    m_guiTickOnce = std::make_unique<System::CTimerCommandAdapter>(&timers, &tick, false);
    m_guiTickOnce->SetResumeInvoker(&m_skinWidget.GetThreadInvoker());
    m_guiTickOnce->Execute();
}

// --- Offering to a skin ------------------------------------------------------

void CAudioPluginSkinGUI::ReleaseControlSetupActions()
{
    // The skin's model holds plain pointers to these actions, so the callers unload the skin
    // first.
    m_controlSetupActions.clear();
}

// Builds the actions that open the MIDI setup of single controls. m_controlSetupActions owns them,
// offers only lists them by name for OfferToSkin, and both are filled together by keep.
void CAudioPluginSkinGUI::MakeControlSetups(AppEngine::ISkinModelExposure* required,
                                            std::vector<std::pair<std::string, O::IConstAction*>>& offers)
{
    IMIDIController* controller = m_connections.GetMIDIController();
    if (controller == nullptr || m_midiProxy == nullptr)
        return;
    Core::ICapture& capture = m_skinWidget.GetDocument();
    // The plain pointer is taken before the action is moved away, as action is empty afterwards.
    const auto keep = [this, &offers](std::string name, Core::ICommand* command, const char* label) {
        auto action = std::make_unique<O::CAction>(command, true);
        if (label != nullptr)
            action->GetActionInfo().SetName(label);
        offers.emplace_back(std::move(name), action.get());
        m_controlSetupActions.push_back(std::move(action));
    };
    // What differs between input and output, so that one loop serves both.
    struct SDirection
    {
        const char* prefix;
        IMIDIController::CCSettings& settings;
        IPluginGUIConnections::HostParams* params;
        std::atomic<bool>* useGlobal;
        Core::ICommand& page;
        bool output;
    };
    const SDirection directions[] = {
        {"Show_dsp.input", controller->GetInputCCSettings(), m_connections.GetInputParams(),
         m_connections.GetMIDIInputDefault(), m_settingsPage1Command, false},
        {"Show_dsp.output", controller->GetOutputCCSettings(), m_connections.GetOutputParams(),
         m_connections.GetMIDIOutputDefault(), m_settingsPage2Command, true},
    };
    for (const SDirection& direction : directions)
    {
        // A setting without its parameter has nothing to describe it.
        const std::int32_t count =
            direction.params == nullptr ? 0 : std::min(direction.settings.GetCount(), direction.params->GetCount());
        // With 8 settings and 5 parameters only 0 to 4 are offered. The first input gets the name
        // "Show_dsp.input0_ControlSetup", which a skin must spell exactly so.
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::string name = direction.prefix + std::to_string(i) + "_ControlSetup";
            IMIDICCSetting* setting = direction.settings.GetAt(i);
            DataModel::ICaptureParam* param = direction.params->GetAt(i);
            if (!IsRequired(required, name.c_str()) || setting == nullptr || param == nullptr)
                continue;
            keep(std::move(name),
                 new CMIDIAutomSetupCommand(m_skinWidget, *setting, *m_midiProxy, *param, capture,
                                            m_stateReportCommand, direction.useGlobal, direction.page,
                                            direction.output),
                 nullptr);
        }
    }
    if (IsRequired(required, "Show_AllControls_Setup"))
        keep("Show_AllControls_Setup", new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::OpenSettingsPage1),
             "Control Settings Window...");
    struct STrigger
    {
        const char* id;
        IMIDIActionTriggerSetting& setting;
        const char* name;
    };
    // The two preset triggers have no parameter, so the text shown for them is given here.
    const STrigger triggers[] = {
        {"Show_NextPreset_ControlSetup", controller->GetNextPresetSetting(), "Next Preset"},
        {"Show_PreviousPreset_ControlSetup", controller->GetPrevPresetSetting(), "Previous Preset"},
    };
    for (const STrigger& trigger : triggers)
        if (IsRequired(required, trigger.id))
            keep(trigger.id,
                 new CMIDITriggerSetupCommand(m_skinWidget, trigger.setting, *m_midiProxy, trigger.name, capture,
                                              m_stateReportCommand),
                 nullptr);
}

// RegisterActions calls this before it parses the skin, so the constants are known by then.
void CAudioPluginSkinGUI::SetSkinDefines()
{
    AppEngine::CSkinModelFactory& factory = m_skinWidget.GetSkinUIFactory().GetElementsHandler().GetModelFactory();
    // The plug-in's constants first: the GUI's own defines may replace them.
    Containers::CNamedAttributes constants;
    DefinePluginConstants(m_connections, constants);
    for (const Containers::IConstNamedAttributes* table :
         {static_cast<const Containers::IConstNamedAttributes*>(&constants),
          static_cast<const Containers::IConstNamedAttributes*>(&m_defines)})
    {
        // The two iterators must run in step, as a value belongs to the name at the same place;
        // the names decide when the table ends.
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(table->GetNamesIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(table->GetValuesIterator());
        for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
            factory.SetConstant(names->GetValue(), values->GetValue());
    }
}

// Builds the objects that a skin can address by name. required comes from the pre-parse and limits
// this to the names the skin uses; the objects made here belong to the model, while the actions
// stay with the GUI.
void CAudioPluginSkinGUI::OfferToSkin(AppEngine::ISkinModelExposure* required)
{
    AppEngine::ISkinModel& model = m_skinWidget.GetDocument().GetModel();
    IPresetsManager* presets = m_connections.GetPresetsManager();
    struct SOffer
    {
        const char* name;
        O::IConstAction* action;
        bool condition;
    };
    // The numbers are fixed places in m_asyncActions and the texts are action names looked up by
    // FindAction, so a reordered array or a renamed action must be followed here. A null action is
    // skipped below.
    const SOffer offers[] = {
        {"OpenMenu", m_asyncActions[0].get(), true},
        {"OpenPresetsMenu", m_asyncActions[1].get(), true},
        {"DisplayAbout", m_asyncActions[5].get(), true},
        {"OpenManual", FindAction("User Manual"), true},
        {"OpenWebsite", FindAction("Check for Updates"), true},
        {"OpenPresetSettings", FindAction("Preset Settings..."), true},
        {"OpenGlobalSettings", FindAction("Global Settings..."), true},
        {"Undo", m_undoAction.get(), m_undoAction != nullptr},
        {"Redo", m_redoAction.get(), m_redoAction != nullptr},
        {"LoadPreset", m_asyncActions[2].get(), presets != nullptr},
        {"SavePreset", FindAction("Save As..."), presets != nullptr},
        {"SaveCurrentPreset", FindAction("Save"), presets != nullptr},
        {"RevertCurrentPreset", m_asyncActions[6].get(), presets != nullptr},
        {"SaveAsDefaultPreset", FindAction("Save As User Default"), presets != nullptr},
        {"NextPreset", m_asyncActions[3].get(), presets != nullptr},
        {"PreviousPreset", m_asyncActions[4].get(), presets != nullptr},
        {"ResetPresetMIDISettings", FindAction("Use Global Control Settings"), true},
        {"SavePresetMIDISettingsAsGlobal", FindAction("Save As Global Control Settings"), true},
    };
    std::vector<std::pair<std::string, O::IConstAction*>> controlSetups;
    MakeControlSetups(required, controlSetups);

    if (presets != nullptr)
    {
        if (IsRequired(required, "current_preset.name"))
        {
            // RefreshCurrentPresetInfo raises this event when the name changes; the object only
            // reads.
            auto* name = new GUIConstString(this, &CAudioPluginSkinGUI::GetCurrentPresetName, &m_presetNameChangedEvent);
            name->GetEditableInfo().SetName("Preset Name");
            name->GetEditableInfo().SetDefault("No Name");
            model.AddObject("current_preset.name", static_cast<const DataModel::IConstCaptureString*>(name), nullptr,
                            kOwnedByModel);
        }
        struct SPath
        {
            const char* id;
            const char* (CAudioPluginSkinGUI::*getter)() const;
            void (CAudioPluginSkinGUI::*setter)(const char*);
        };
        // A skin may write both entries: a write goes to the setter, which records the path
        // without loading the preset. They share one event, since both texts come from the same
        // file path.
        const SPath paths[] = {
            {"current_preset.absolute_path", &CAudioPluginSkinGUI::GetCurrentPresetAbsolutePath,
             &CAudioPluginSkinGUI::SetCurrentPresetAbsolutePath},
            {"current_preset.path", &CAudioPluginSkinGUI::GetCurrentPresetPath,
             &CAudioPluginSkinGUI::SetCurrentPresetPath},
        };
        for (const SPath& path : paths)
        {
            if (!IsRequired(required, path.id))
                continue;
            auto* object = new GUIString(this, path.getter, path.setter, &m_presetPathChangedEvent);
            object->GetEditableInfo().SetName("Preset Path");
            model.AddObject(path.id, static_cast<DataModel::ICaptureString*>(object), nullptr, kOwnedByModel);
        }
        if (IsRequired(required, "current_preset.modified"))
        {
            // Read-only for a skin: the mark is set by SetChanged and not from outside.
            auto* modified =
                new GUIConstParam(this, &CAudioPluginSkinGUI::IsChangedSincePresetLoaded, &m_changedEvent);
            O::CParamInfo info(O::kParamBoolean, 0.0, 0.0, 0.0, "Preset Modified");
            modified->GetEditableInfo() = info;
            model.AddObject("current_preset.modified", static_cast<const DataModel::IConstCaptureParam*>(modified),
                            nullptr, kOwnedByModel);
        }
    }
    if (IsRequired(required, "gui.zoom"))
    {
        auto* zoom = new GUIParam(this, &CAudioPluginSkinGUI::GetZoomPercent, &CAudioPluginSkinGUI::SetZoomPercent);
        // In percent: SetZoomPercent turns 70 to 200 into a factor of 0.7 to 2.0, with 100 as the
        // default.
        O::CParamInfo info(O::kParamReal, 70.0, 200.0, 100.0, "Zoom", "%");
        info.SetValueToText(new O::CParamValueToText("%.0f", false, "{value}"), true);
        zoom->GetEditableInfo() = info;
        model.AddObject("gui.zoom", static_cast<DataModel::ICaptureParam*>(zoom), nullptr, kOwnedByModel);
    }

    // The plug-in's own objects, then the actions, then the plug-in models.
    // A hosted editor's plug-in object is driven from outside: its values are polled.
    RegisterPluginObjects(m_connections, model, required, &m_skinWidget.GetStateChangedRelay(),
                          &m_skinWidget.GetChangeCounter(), &m_clearInputDefaultCommand, &m_clearOutputDefaultCommand,
                          m_hostedEditor);
    // Adds an action and, if the skin uses it, a read-only on/off value beside it: "Undo" brings
    // "Undo.enabled". The value reads from the action, which therefore has to outlive the skin's
    // model objects.
    const auto expose = [&model, required](const char* name, O::IConstAction* action) {
        model.AddObject(name, static_cast<const O::IConstAction*>(action), nullptr, 0);
        const std::string enabledName = std::string(name) + ".enabled";
        if (!IsRequired(required, enabledName.c_str()))
            return;
        auto* enabled =
            new ConstEnableParam(action, &Core::IConstEnable::IsEnabled, &action->GetEnabledChangedEvent());
        O::CParamInfo info(O::kParamBoolean, 0.0, 1.0, action->IsEnabled() ? 1.0 : 0.0, enabledName.c_str());
        info.SetValueToText(new O::CEnumToText("disabled;enabled"), true);
        enabled->GetEditableInfo() = info;
        model.AddObject(enabledName.c_str(), static_cast<const DataModel::IConstCaptureParam*>(enabled), nullptr,
                        kOwnedByModel);
    };
    // The condition leaves out the preset actions without a presets manager, and undo and redo
    // without a history.
    for (const SOffer& offer : offers)
        if (offer.condition && offer.action != nullptr && IsRequired(required, offer.name))
            expose(offer.name, offer.action);
    for (const auto& offer : controlSetups)
        expose(offer.first.c_str(), offer.second);
    if (IAudioPluginModel* plugin = m_connections.GetPluginModel())
    {
        // A plug-in may lack any of the three models; those it has pass their own named objects to
        // the skin.
        AppEngine::ISkinModel* models[] = {plugin->GetModel(), plugin->GetSharedModel(), plugin->GetGlobalModel()};
        for (AppEngine::ISkinModel* source : models)
            if (source != nullptr)
                AppEngine::ExposeNamedObjectsMT(model, *source, required);
    }
    // The host actions need "global" in every editor, with a global model or without.
    if (model.GetObjectsDictionary().GetObject("global") == nullptr)
    {
        // Asked for only after the plug-in's models were exposed, as these may already have
        // brought a "global".
        auto* global = new Runtime::CDynamicObject();
        global->AddInterface<Runtime::INamedObjectsFactory>(new CNoGlobalObjects(), 1,
                                                            Runtime::GUIDs::Interface::INamedObjectsFactory);
        model.GetObjectsDictionary().AddObject("global", global, 1);
    }
}

void CAudioPluginSkinGUI::SetZoomPercent(double percent)
{
    const double zoom = percent * 0.01;
    // An unchanged value must not reload the skin; 125 percent gives 1.25 and is compared exactly.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    // Put off, not done here: the call can come from the skin's own "gui.zoom" object, which the
    // reload destroys.
    ScheduleReload();
    PostStateChanged();
}

// --- Skin loading ------------------------------------------------------------

void CAudioPluginSkinGUI::GetFactoryDefaultSkinPath(Core::CCharString& path) const
{
    // Asks the default settings first and the data paths second; with neither, path is left as the
    // caller passed it.
    if (IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings())
    {
        char* text = nullptr;
        settings->GetDefaultSkinFile(text);
        path = AdoptText(text).c_str();
        return;
    }
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        path = paths->GetDefaultSkinFilePath() != nullptr ? paths->GetDefaultSkinFilePath() : "";
}

// The global skin if its file exists, else the factory default. Without default settings path is
// left alone, and UseGlobalSkin relies on that.
void CAudioPluginSkinGUI::GetDefaultSkinPath(Core::CCharString& path) const
{
    IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    if (settings == nullptr)
        return;
    char* text = nullptr;
    settings->GetSkinFile(text);
    const std::string global = AdoptText(text);
    if (Exists(global))
        path = global.c_str();
    else
        GetFactoryDefaultSkinPath(path);
}

bool CAudioPluginSkinGUI::IsAllowedSkinPath(const char* path) const
{
    if (path == nullptr || *path == '\0')
        return false;
    // Resolved first, so ".." and links are judged by where they lead and not by how the path
    // reads.
    const std::filesystem::path resolved = Resolved(path);
    if (resolved.empty())
        return false;
    // The folder in m_dataFolder counts even without data paths from the plug-in; otherwise one of
    // its three folders must hold the file.
    if (LiesIn(resolved, m_dataFolder.GetString()))
        return true;
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    return paths != nullptr &&
           (LiesIn(resolved, paths->GetSkinsPath()) || LiesIn(resolved, paths->GetUserSkinsPath()) ||
            LiesIn(resolved, paths->GetDataPath()));
}

// Brings the skin in m_skinPath onto the screen at the present size. False means that it could not
// be parsed, loaded or given a window; the caller decides what to try next.
bool CAudioPluginSkinGUI::RegisterActions()
{
    // Stays false while the skin is being replaced. The three ways out set it again and then call
    // FlushPendingRefresh.
    m_loadFinished = false;
    const double scale = m_zoom * m_scale.load();
    bool result = true;
    // A zoom of 1.25 and a scale of 2.0 make 2.5; a change of either loads the skin anew, while
    // the same file at the same scale is kept.
    if (!m_skinWidget.IsSameSkin(m_skinPath.GetString(), scale))
    {
        // The order matters: the old skin goes before the actions it points to, and the constants
        // are set before the file is parsed.
        m_skinWidget.UnloadSkin();
        ReleaseControlSetupActions();
        SetSkinDefines();
        // A first pass tells which names the skin uses, so that OfferToSkin builds only those
        // before the real load.
        AppEngine::ISkinModelExposure* required = m_skinWidget.PreParseSkin(m_skinPath.GetString());
        if (required == nullptr)
        {
            m_loadFinished = true;
            FlushPendingRefresh();
            return false;
        }
        OfferToSkin(required);
        if (!m_skinWidget.LoadSkinFile(m_skinPath.GetString(), scale))
        {
            m_loadFinished = true;
            FlushPendingRefresh();
            return false;
        }
    }
    // The window is made only if there is none yet; a later skin finds it there.
    if (!m_skinWidget.HasNativeHandle())
    {
        ResolveParent(m_parent);
        result = m_skinWidget.HasNativeHandle();
    }
    PaintEmbedBackground();
    m_loadFinished = true;
    FlushPendingRefresh();
    return result;
}

void CAudioPluginSkinGUI::ShowBox(const char* title, const char* text, bool error)
{
    GUI::CMessageBox::Descriptor box;
    box.owner = m_skinWidget.GetNativeHandle();
    box.title = title;
    box.text = text;
    box.icon = error ? GUI::CMessageBox::kError : GUI::CMessageBox::kInformation;
    GUI::CMessageBox::Show(box);
}

// Asks until a skin loads or the user cancels. After a cancel m_skinPath may still name a file
// that failed, so the callers put it right themselves.
bool CAudioPluginSkinGUI::RunSkinChooser(const Core::CCharString& startPath)
{
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(m_useGlobalSkin ? "Choose global skin" : "Choose skin for current preset");
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (System::FileExists(startPath.GetString()))
            dialog.SetFileName(startPath.GetString());
        char* chosen = nullptr;
        if (!dialog.Show(m_skinWidget.GetNativeHandle(), &chosen))
        {
            // The buffer is the caller's even after a cancel; deleting null does nothing.
            delete[] chosen;
            return false;
        }
        m_skinPath = AdoptText(chosen).c_str();
        if (RegisterActions())
            return true;
        ShowBox("Error", "Could not load skin. Please choose a valid skin file or cancel.", true);
    }
}

// Loads m_skinPath, falling back step by step: the user's choice in the dialog, then the global
// skin, then the factory default. True means that one of them was loaded.
bool CAudioPluginSkinGUI::LoadSkin()
{
    // A preset skin whose file is gone is replaced by the global one without a message; with
    // m_useGlobalSkin set the path is looked up anew.
    if (m_skinPath.IsEmpty() || m_useGlobalSkin || !System::FileExists(m_skinPath.GetString()))
    {
        GetDefaultSkinPath(m_skinPath);
        m_useGlobalSkin = true;
    }
    // The skins that failed with all their fallbacks are not tried again by
    // the reloads that follow on their own (a new scale, a restored state,
    // the editor opened again): each would bring the same boxes and dialog
    // back onto the host's GUI thread. The user's own choice of a skin
    // clears them.
    for (const FailedSkin& failed : m_failedSkins)
        if (failed.path == m_skinPath && failed.stamp == SkinFileStamp(m_skinPath))
            return false;
    // A copy, since the attempts below write other paths into m_skinPath.
    const Core::CCharString requested(m_skinPath);
    if (RegisterActions())
    {
        m_failedSkins.clear();
        return true;
    }
    Core::CCharString factory;
    GetFactoryDefaultSkinPath(factory);
    // When the factory default itself failed there is nothing to choose
    // between it and: no chooser, and no second attempt at the same file.
    bool result = false;
    if (!(requested == factory))
    {
        ShowBox("Error", "Could not load skin. Please choose a valid skin file or cancel to load default.", true);
        result = RunSkinChooser(requested);
    }
    if (!result)
    {
        // Starts with the requested file, which has already failed. If preset skin A fails and the
        // global skin is the factory default F, F is tried once and then not again.
        std::vector<Core::CCharString> tried{requested};
        const auto tryOnce = [this, &tried] {
            for (const Core::CCharString& path : tried)
                if (path == m_skinPath)
                    return false;
            // Noted before the attempt, so the list also holds the failures to be remembered
            // below.
            tried.push_back(m_skinPath);
            return RegisterActions();
        };
        bool loaded = false;
        if (!m_useGlobalSkin)
        {
            m_useGlobalSkin = true;
            GetDefaultSkinPath(m_skinPath);
            loaded = tryOnce();
        }
        if (!loaded)
        {
            m_skinPath = factory;
            loaded = tryOnce();
        }
        if (!loaded)
        {
            m_failedSkins.clear();
            // The stamp is taken now, so that a repaired file, with another size or date, gets a
            // new attempt.
            for (const Core::CCharString& path : tried)
                m_failedSkins.push_back(FailedSkin{path, SkinFileStamp(path)});
            ShowBox("Error", "Could not load factory default skin. Please reinstall the software.", true);
            return false;
        }
        result = true;
    }
    m_failedSkins.clear();
    Core::CCharString global;
    GetDefaultSkinPath(global);
    // With the global skin in use, a skin other than the saved global one got here through a
    // fallback or the dialog. It becomes the global skin, so the next load does not run into the
    // broken file.
    if (m_useGlobalSkin && !(global == m_skinPath))
    {
        if (IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings())
        {
            settings->SetSkinFile(m_skinPath.GetString());
            settings->Save();
        }
    }
    return result;
}

void CAudioPluginSkinGUI::SetPresetSkinPath(const char* path)
{
    Core::CCharString normalised(path != nullptr ? path : "");
    CoreUtilities::NormalizePath(normalised);
    // The path that is already set changes nothing, not even m_useGlobalSkin. A new one is only
    // recorded; this method loads no skin.
    if (normalised == m_skinPath)
        return;
    m_skinPath = normalised;
    m_useGlobalSkin = false;
    SetChanged(true, true);
    if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
        history->StoreState();
}

// --- Skin choices and the main menu ------------------------------------------

void CAudioPluginSkinGUI::ChooseSkinFile(const char* path)
{
    // A file picked by the user is tried again even if it failed before.
    m_failedSkins.clear();
    m_skinPath = path;
    m_useGlobalSkin = false;
    // Nothing is reported or stored for undo unless a skin was loaded.
    if (!LoadSkin())
        return;
    SetChanged(true, true);
    if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
        history->StoreState();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_useGlobalSkin)
        return;
    m_failedSkins.clear();
    m_useGlobalSkin = true;
    // Starts as the current path, so that without default settings the comparison finds no
    // difference and nothing is loaded.
    Core::CCharString global(m_skinPath);
    GetDefaultSkinPath(global);
    if (global == m_skinPath)
        return;
    LoadSkin();
    SetChanged(true, true);
    NotifyStateChanged();
}

void CAudioPluginSkinGUI::LoadSkinChoice()
{
    m_failedSkins.clear();
    // Kept because RunSkinChooser overwrites m_skinPath with each file that is tried.
    const Core::CCharString rememberedPath(m_skinPath);
    const bool rememberedGlobal = m_useGlobalSkin;
    // Set before the dialog opens, because its title depends on it.
    m_useGlobalSkin = false;
    if (RunSkinChooser(rememberedPath))
    {
        m_useGlobalSkin = false;
        SetChanged(true, true);
        NotifyStateChanged();
        return;
    }
    // A cancel right away leaves the path as it was and the skin on screen; after a failed file
    // the old skin has to be loaded again.
    if (!(m_skinPath == rememberedPath))
    {
        m_skinPath = rememberedPath;
        if (LoadSkin())
        {
            m_useGlobalSkin = false;
            SetChanged(true, true);
            NotifyStateChanged();
            return;
        }
    }
    m_useGlobalSkin = rememberedGlobal;
}

void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    if (settings == nullptr)
        return;
    const bool hadOwn = !m_useGlobalSkin;
    if (m_changedSincePresetLoaded != hadOwn)
        SetChanged(hadOwn, true);
    m_useGlobalSkin = true;
    char* text = nullptr;
    settings->GetSkinFile(text);
    // Written and saved only if the stored path differs.
    if (AdoptText(text) != m_skinPath.GetString())
    {
        settings->SetSkinFile(m_skinPath.GetString());
        settings->Save();
    }
}

namespace
{

// Submenus come before the files of a folder. The count includes the submenus' items, and at 0
// FillSkinMenu leaves out the separator.
int AddSkinItems(CAudioPluginSkinGUI& gui, GUI::IMenu& menu, const SSkinFolder& folder,
                 void (CAudioPluginSkinGUI::*choose)(const char*))
{
    int added = 0;
    for (const SSkinFolder& sub : folder.folders)
    {
        auto* subMenu = new GUI::CMenu(sub.name.c_str());
        added += AddSkinItems(gui, *subMenu, sub, choose);
        menu.AddSubMenu(subMenu, true);
    }
    for (const SSkinFile& file : folder.files)
    {
        menu.AddActionItem(NewMenuAction(file.name.c_str(), new CSkinChoiceCommand(gui, file.path, choose), true),
                           true, nullptr);
        ++added;
    }
    return added;
}

} // namespace

// Builds the main menu for ShowSkinMenu. Objects made here are given to the menu with true; the
// GUI's lasting actions are passed with false, so they survive the menu.
void CAudioPluginSkinGUI::FillSkinMenu(GUI::IMenu& menu)
{
    using Self = CAudioPluginSkinGUI;
    if (m_connections.GetPresetsManager() != nullptr)
    {
        auto* presets = new GUI::CMenu("Presets");
        FillPresetsMenu(*presets);
        menu.AddSubMenu(presets, true);
        menu.AddSeparator();
    }
    const PluginOptions options = m_connections.GetOptions();
    if (options.guiFlag)
    {
        auto* skins = new GUI::CMenu("Preset Skin");
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        {
            SSkinFolder factory;
            SSkinFolder user;
            // Factory skins are read from their folder only, the user's with subfolders. The items
            // come in this order, each group followed by a separator if it has any.
            const int found = ScanSkinFolder(paths->GetSkinsPath() != nullptr ? paths->GetSkinsPath() : "", factory,
                                             false) +
                              ScanSkinFolder(paths->GetUserSkinsPath() != nullptr ? paths->GetUserSkinsPath() : "",
                                             user, true);
            if (found > 0)
            {
                if (AddSkinItems(*this, *skins, factory, &Self::ChooseSkinFile) > 0)
                    skins->AddSeparator();
                if (AddSkinItems(*this, *skins, user, &Self::ChooseSkinFile) > 0)
                    skins->AddSeparator();
            }
        }
        // Checked and disabled while the global skin is in use, so it shows the state and cannot
        // be chosen twice.
        const int global = skins->AddActionItem(
            NewMenuAction("Use Global Skin", new TMemberCommand<void (Self::*)()>(*this, &Self::UseGlobalSkin),
                          !m_useGlobalSkin),
            true, nullptr);
        skins->CheckItem(global, m_useGlobalSkin);
        skins->AddActionItem(
            NewMenuAction("Load...", new TMemberCommand<void (Self::*)()>(*this, &Self::LoadSkinChoice), true), true,
            nullptr);
        skins->AddSeparator();
        skins->AddActionItem(NewMenuAction("Save As Global Skin",
                                           new TMemberCommand<void (Self::*)()>(*this, &Self::SaveAsGlobalSkin),
                                           !m_useGlobalSkin),
                             true, nullptr);
        menu.AddSubMenu(skins, true);
        menu.AddSeparator();
    }
    if (m_undoAction != nullptr)
        menu.AddActionItem(m_undoAction.get(), false, nullptr);
    if (m_redoAction != nullptr)
        menu.AddActionItem(m_redoAction.get(), false, nullptr);
    menu.AddSeparator();
    menu.AddActionItem(FindAction("Preset Settings..."), false, nullptr);
    menu.AddActionItem(FindAction("Global Settings..."), false, nullptr);
    menu.AddSeparator();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (paths != nullptr && Exists(paths->GetManualFilePath() != nullptr ? paths->GetManualFilePath() : ""))
        menu.AddActionItem(FindAction("User Manual"), false, nullptr);
    const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo();
    if (product != nullptr && product->GetManufacturer() != nullptr &&
        std::strcmp(product->GetManufacturer(), "Tollan Audio") == 0)
    {
        menu.AddActionItem(FindAction("Check for Updates"), false, nullptr);
        menu.AddSeparator();
    }
    if (paths != nullptr && paths->GetLegalPath() != nullptr && System::IsFolder(paths->GetLegalPath()))
        menu.AddActionItem(FindAction("Legal Information"), false, nullptr);
    menu.AddActionItem(FindAction("About"), false, nullptr);
}

void CAudioPluginSkinGUI::ShowSkinMenu()
{
    // Built anew for each opening, so files, check marks and enabled states are those of this
    // moment.
    GUI::CPopupMenu menu;
    FillSkinMenu(menu);
    const W::Point cursor = W::WindowSystem::Instance().GetCursorPos();
    menu.TrackForWidget(&m_skinWidget, Core::C2DPoint(cursor.x, cursor.y));
}

// --- About -------------------------------------------------------------------

void CAudioPluginSkinGUI::GetAboutText(std::string& title, std::string& body) const
{
    // Text for the plain box: name "Abc", version "1.2" and maker "Mak" give "Abc (v1.2), by Mak".
    // An empty version or maker is left out with its punctuation, and without product information
    // "This Plug-in" stands for the name.
    const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo();
    if (product == nullptr)
    {
        body = "This Plug-in";
    }
    else
    {
        body = product->GetName() != nullptr ? product->GetName() : "";
        const char* version = product->GetVersion();
        if (version != nullptr && *version != '\0')
            body += std::string(" (v") + version + ")";
        const char* maker = product->GetManufacturer();
        if (maker != nullptr && *maker != '\0')
            body += std::string(", by ") + maker;
    }
    title = "About " + std::string(product == nullptr ? "This Plug-in"
                                                       : (product->GetName() != nullptr ? product->GetName() : ""));
    if (!m_connections.GetOptions().guiFlag)
        return;
    // Skips a null or empty value, so no label is left standing alone.
    auto line = [&body](const char* label, const char* value) {
        if (value != nullptr && *value != '\0')
            body += std::string("\n") + label + value;
    };
    // The skin widget's description is read on the GUI thread only.
    auto& skin = const_cast<AppEngine::CGUISkinWidget&>(m_skinWidget);
    line("Skin: ", skin.GetName());
    line("Skin design: ", skin.GetAuthor());
    line("Skin comment: ", skin.GetComment());
    body += std::string("\nVELUM engine version: ") + (skin.GetEngineVersion() != nullptr ? skin.GetEngineVersion() : "");
}

void CAudioPluginSkinGUI::ShowAbout()
{
    // Prefers the plug-in's own about page and falls back to a plain box if there is no such file
    // or its window cannot be created.
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (paths != nullptr && Exists(paths->GetAboutFilePath() != nullptr ? paths->GetAboutFilePath() : ""))
    {
        // The same product of scale and zoom as in RegisterActions, so the page matches the skin's
        // size.
        AppEngine::CGUISkinAboutDialog dialog(paths->GetAboutFilePath(), m_scale.load() * m_zoom);
        if (const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo())
            dialog.SetProductInfo(*product);
        const char* name = m_skinWidget.GetName();
        const char* author = m_skinWidget.GetAuthor();
        dialog.SetVariable("SKIN_NAME", *name != '\0' ? name : "No Name");
        dialog.SetVariable("SKIN_AUTHOR", *author != '\0' ? author : "Unknown");
        dialog.SetVariable("SKIN_ENGINE_VERSION", m_skinWidget.GetEngineVersion());
        // Set only while the dialog lives in this block; it is cleared before the dialog is
        // destroyed, so the member does not keep a dangling pointer.
        m_openAboutDialog = &dialog;
        const bool shown =
            dialog.Create(m_skinWidget.HasNativeHandle() ? m_skinWidget.GetRootHandle() : Platform::Windowing::WindowHandle());
        if (shown)
        {
            GUI::CenterWindow(dialog.GetNativeHandle());
            dialog.Show(true);
            dialog.DoModal(true);
        }
        m_openAboutDialog = nullptr;
        if (shown)
            return;
    }
    std::string title;
    std::string body;
    GetAboutText(title, body);
    ShowBox(title.c_str(), body.c_str(), false);
}

} // namespace Orvex::Audio::Plugin
