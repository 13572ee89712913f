#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TCommand.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::GUI
{
class IMenu;
class IWidget;
} // namespace Orvex::GUI

namespace PluginsFilters
{

// "DisplayHalvaneMenu": the script menu. It changes the current script by
// writing its path into the filter's script file string "dsp.input_string0"
// (scripts of the two script folders under their path macros, others
// absolute), and mirrors that path's file name into the string named by
// "script_file_name_string_id". The menu offers the factory scripts (scanned
// once), the user's scripts (scanned at each opening), "Load Script..." and
// "Save Script As...". GUI thread; the menu and dialogs are modal.
class CHalvaneLoadAction : public Orvex::AppEngine::GUIActions::CGUIActionBase
{
public:
    struct ScriptFile
    {
        Orvex::Core::CCharString name;
        Orvex::Core::CCharString path;
    };
    struct Folder
    {
        Orvex::Core::CCharString name;
        std::vector<std::unique_ptr<Folder>> folders;
        std::vector<ScriptFile> scripts;
    };

    // `factoryScriptsFolder`: empty for the application's.
    CHalvaneLoadAction(const char* fileNameStringId, const char* factoryScriptsFolder);
    ~CHalvaneLoadAction() override;

    // Shows the script menu at the mouse; nothing without the widget.
    void Execute() override;
    // True when the script path string and the skin's widget were found.
    bool Connect(Orvex::AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    // Adds the folder's scripts (.cxx, and .x64 modules as "name (bin)" at a
    // ".bin" path when mapping) and its sub-folders holding any to the
    // record, in sorted order; paths are the macro, '/' and the path below
    // the folder. Extensions compare exactly. The number of scripts added.
    static int ScanScriptFolder(const char* folder, const char* macro, Folder& record, bool mapNative);

    // Fills the menu as Execute shows it, the user's folder scanned afresh.
    void FillScriptMenu(Orvex::GUI::IMenu& menu);
    void OnLoadScriptDialog();
    void OnSaveScriptAsDialog();
    // The current script names an existing file that is not a ".bin" module.
    bool CanSaveScriptAs() const;

    const Folder& GetFactoryScripts() const { return m_factoryScripts; }
    const char* GetCurrentScriptFileName() const { return m_currentFileName.GetString(); }
    // Writes the path into the script path string inside a capture.
    void SetScriptPath(const char* path);

private:
    class CChooseScript;

    void OnScriptPathChanged();
    // The stored path with its macros replaced by the folders.
    Orvex::Core::CCharString ExpandMacros(const char* path) const;
    // Where "Load Script..." opens: the current script's folder, else the
    // user's scripts folder, else the factory one (no trailing '/').
    Orvex::Core::CCharString LoadDialogFolder() const;
    // A sub-menu named after the folder: its sub-folders, then its scripts;
    // a greyed "(None)" when it holds neither.
    Orvex::GUI::IMenu* MakeFolderMenu(const Folder& folder);
    void AddFolderItems(Orvex::GUI::IMenu& menu, const Folder& folder);
    void RunCapture(const Orvex::DataModel::Objects::IConstAction* action) const;

    Orvex::Core::CCharString m_fileNameStringId;
    Orvex::Core::TCommand<CHalvaneLoadAction> m_pathChanged;
    // Both with a trailing '/'.
    Orvex::Core::CCharString m_factoryFolder;
    Orvex::Core::CCharString m_userFolder;
    Orvex::Core::CCharString m_currentFileName;
    Folder m_factoryScripts;

    Orvex::DataModel::ICaptureString* m_scriptPath = nullptr;
    Orvex::DataModel::ICaptureString* m_fileName = nullptr;
    const Orvex::DataModel::Objects::IConstAction* m_beginCapture = nullptr;
    const Orvex::DataModel::Objects::IConstAction* m_endCapture = nullptr;
    Orvex::GUI::IWidget* m_widget = nullptr;
};

class CHalvaneLoadActionFactory : public Orvex::AppEngine::CBaseCustomActionFactory
{
public:
    // Null or empty: the application's factory scripts folder.
    explicit CHalvaneLoadActionFactory(const char* factoryScriptsFolder = nullptr);

    Orvex::AppEngine::ICustomActionFactory* Clone() const override;
    // A new action owned by the caller; never null.
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override;

private:
    Orvex::Core::CCharString m_factoryScriptsFolder;
};

} // namespace PluginsFilters
