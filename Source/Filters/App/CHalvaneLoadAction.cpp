/*
 * Shows the factory and user scripts in a popup menu and writes the chosen path into the model's
 * script path string. Factory scripts are scanned once at construction, user scripts whenever the
 * menu is filled. Menu paths carry a macro in place of the folder, and the code here expands the
 * stored path before using it on disk. Menu items and both dialogs end in SetScriptPath; the
 * string's change event then leads to OnScriptPathChanged, which updates the displayed file name.
 * Execute does nothing until Connect has found the widget.
 */
#include "Filters/App/CHalvaneLoadAction.h"

#include "Filters/App/PathText.h"
#include "Filters/HalvaneFolders.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/C2DPoint.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Audio/Plugin/SkinGUI/DataModel/Objects/TActionWrapper.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CMessageBox.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/System/CSortedDirectoryWalker.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/Windowing/WindowSystem.h"

#include <string>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;
using AppPaths::Adopt;
namespace Actions = Orvex::AppEngine::GUIActions;
namespace Objects = Orvex::DataModel::Objects;
namespace Paths = Orvex::CoreUtilities;

// Both folders the same way: normalised, one trailing '/'.
CCharString FolderWithSlash(const CCharString& folder)
{
    CCharString normalised(folder);
    Paths::NormalizePath(normalised);
    Paths::EnsureTrailingBackslash(normalised);
    return normalised;
}

// The folder that a macro stands for ends in a slash, so the slash has to come back with the
// macro.
CCharString MacroPrefix(const char* macro)
{
    CCharString prefix(macro);
    prefix.Append("/");
    return prefix;
}

// Replaces a leading folder by its macro; false when the path is not in it.
bool ReplaceLeadingFolder(CCharString& path, const CCharString& folder, const char* macro)
{
    // An empty folder would match at position 0 of any path. The folder's trailing slash keeps
    // "/u/Scripts/" from matching "/u/Scripts2/a.cxx". For "/u/Scripts/sub/a.cxx" the rest is
    // "sub/a.cxx", which then follows the macro and its slash.
    if (folder.IsEmpty() || path.Find(folder.GetString()) != 0)
        return false;
    CCharString rest;
    path.GetSubString(folder.GetLength(), -1, rest);
    path = MacroPrefix(macro);
    path.Append(rest);
    return true;
}

// Walks depth first with two parallel paths: the real one for the disk and the macro one that ends
// up in the records. The return value counts the scripts in the folder and everything below it,
// which lets the caller drop branches without any. The guard is shared by the whole recursion, and
// a folder it refuses counts as holding none.
int ScanInto(const std::string& folder, const std::string& macroPath, CHalvaneLoadAction::Folder& record,
             bool mapNative, Orvex::AppEngine::ModelActions::CFolderWalkGuard& guard)
{
    namespace ModelActions = Orvex::AppEngine::ModelActions;
    if (!guard.Enter(folder))
        return 0;
    int found = 0;
    Orvex::System::CSortedDirectoryWalker walker(folder.c_str(), 0);
    for (walker.First(); !walker.IsDone(); walker.Next())
    {
        const std::string name = walker.GetValue();
        // Following these entries would lead back into the same folder or up to its parent.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        const std::string macroed = macroPath + "/" + name;
        const auto kind = ModelActions::ClassifyWalkEntry(path, walker.IsFolder(), walker.IsSymbolicLink());
        if (kind == ModelActions::EWalkEntry::kFolder)
        {
            auto sub = std::make_unique<CHalvaneLoadAction::Folder>();
            sub->name = name.c_str();
            const int inside = ScanInto(path, macroed, *sub, mapNative, guard);
            // The subfolder is filled before it is known to be worth keeping, so it is attached
            // only afterwards; the menu thus gets no empty branches.
            if (inside > 0)
                record.folders.push_back(std::move(sub));
            found += inside;
            continue;
        }
        if (kind != ModelActions::EWalkEntry::kFile)
            continue;
        // The last dot decides: "a.b.cxx" gives the stem "a.b". A name without a dot keeps its
        // whole text as stem, has an empty extension and matches neither branch. The comparison is
        // case-sensitive.
        const std::size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
        const std::string stem = name.substr(0, dot);
        if (extension == ".cxx")
        {
            record.scripts.push_back({CCharString(stem.c_str()), CCharString(macroed.c_str())});
            ++found;
        }
        else if (extension == ".x64" && mapNative)
        {
            // The filter loads the ".x64" module for a ".bin" path.
            const std::string bin = macroed.substr(0, macroed.size() - extension.size()) + ".bin";
            // "echo.x64" is listed as "echo (bin)" with a path ending in "echo.bin", so it can be
            // told from an "echo.cxx" beside it, which is listed as "echo".
            record.scripts.push_back({CCharString((stem + " (bin)").c_str()), CCharString(bin.c_str())});
            ++found;
        }
    }
    return found;
}

Objects::CAction* NewMenuAction(const char* label, Orvex::Core::ICommand* command)
{
    auto* action = new Objects::CAction(command, true);
    action->GetActionInfo().SetName(label);
    return action;
}

} // namespace

// A script item's command: writes its path.
class CHalvaneLoadAction::CChooseScript : public Orvex::Core::ICommand
{
public:
    CChooseScript(CHalvaneLoadAction& owner, const CCharString& path) : m_owner(owner), m_path(path) {}
    void Execute() override { m_owner.SetScriptPath(m_path.GetString()); }

private:
    // A plain reference, so the command must not outlive the action it belongs to.
    CHalvaneLoadAction& m_owner;
    // Has to be a copy: the records of the user folder are destroyed when FillScriptMenu returns,
    // before an item can be chosen.
    CCharString m_path;
};

CHalvaneLoadAction::CHalvaneLoadAction(const char* fileNameStringId, const char* factoryScriptsFolder)
    : m_fileNameStringId(fileNameStringId != nullptr ? fileNameStringId : ""),
      m_pathChanged(this, &CHalvaneLoadAction::OnScriptPathChanged)
{
    CCharString factory(factoryScriptsFolder != nullptr ? factoryScriptsFolder : "");
    // Null and empty both select the default factory folder.
    if (factory.IsEmpty())
        factory.Attach(GetFactoryScriptsFolder());
    m_factoryFolder = FolderWithSlash(factory);
    m_userFolder = FolderWithSlash(Adopt(GetUserScriptsFolder()));
    m_factoryScripts.name = "Factory Scripts";
    CCharString scanned(m_factoryFolder);
    // The scan puts its own slash before each name, so the trailing one is taken off to avoid a
    // double slash in the paths.
    Paths::RemoveTrailingBackslashes(scanned);
    ScanScriptFolder(scanned.GetString(), kFactoryScriptsMacro, m_factoryScripts, true);
}

CHalvaneLoadAction::~CHalvaneLoadAction()
{
    // Takes the listener off the event; otherwise the model's string would keep a pointer to
    // m_pathChanged after this object is gone.
    Disconnect();
}

// Starts each scan with a guard of its own, so earlier scans have no effect on it. An empty folder
// text leaves the record untouched. A null macro gives paths that begin with "/".
int CHalvaneLoadAction::ScanScriptFolder(const char* folder, const char* macro, Folder& record, bool mapNative)
{
    if (folder == nullptr || folder[0] == '\0')
        return 0;
    Orvex::AppEngine::ModelActions::CFolderWalkGuard guard;
    return ScanInto(folder, macro != nullptr ? macro : "", record, mapNative, guard);
}

// Only the script path and the widget decide the return value. The file name string and the two
// capture actions may be missing, and the methods that use them test for null.
bool CHalvaneLoadAction::Connect(Orvex::AppEngine::IAppModelConnect& model)
{
    Orvex::Core::IMessageLog* listener = GetListener();
    m_scriptPath = Orvex::AppEngine::GetModelObject<Orvex::DataModel::ICaptureString>(
        model, "dsp.input_string0", listener, Actions::kWritableStringKind);
    if (m_scriptPath != nullptr)
        m_scriptPath->GetValueChangedEvent().Connect(&m_pathChanged);
    if (!m_fileNameStringId.IsEmpty())
        m_fileName = Orvex::AppEngine::GetModelObject<Orvex::DataModel::ICaptureString>(
            model, m_fileNameStringId.GetString(), listener, Actions::kWritableStringKind);
    m_beginCapture =
        Orvex::AppEngine::GetModelObject<Objects::IConstAction>(model, "gui.BeginCapture", listener, Actions::kActionKind);
    m_endCapture =
        Orvex::AppEngine::GetModelObject<Objects::IConstAction>(model, "gui.EndCapture", listener, Actions::kActionKind);
    // The skin's own widget carries no type traits: asked by its interface id.
    Orvex::Runtime::IDynamicObject* widget = model.GetObject("orvexUI.widget");
    m_widget = widget != nullptr ? static_cast<Orvex::GUI::IWidget*>(widget->GetObject(Orvex::GUI::IWidget::kInterfaceId))
                                 : nullptr;
    if (m_widget == nullptr)
        Orvex::AppEngine::ReportMissingModelObject(listener, "orvexUI.widget");
    // The event tells of later changes only, so the name of a script that is already set is filled
    // in by hand once.
    OnScriptPathChanged();
    return m_scriptPath != nullptr && m_widget != nullptr;
}

void CHalvaneLoadAction::Disconnect()
{
    // The listener has to go while the pointer is still known. A second call finds null and does
    // nothing further, as when the destructor follows an explicit Disconnect.
    if (m_scriptPath != nullptr)
        m_scriptPath->GetValueChangedEvent().DisconnectAll(&m_pathChanged);
    m_scriptPath = nullptr;
    m_fileName = nullptr;
    m_beginCapture = nullptr;
    m_endCapture = nullptr;
    m_widget = nullptr;
}

void CHalvaneLoadAction::OnScriptPathChanged()
{
    if (m_scriptPath == nullptr || m_fileName == nullptr)
        return;
    // The macro is left in place, since only the last part of the path is used.
    CCharString path(Actions::ReadString(m_scriptPath));
    Paths::NormalizePath(path);
    m_currentFileName = Adopt(Paths::GetFileName(path.GetString()));
    m_fileName->BeginCapture();
    m_fileName->SetValue(m_currentFileName.GetString());
    m_fileName->EndCapture();
}

void CHalvaneLoadAction::SetScriptPath(const char* path)
{
    if (m_scriptPath == nullptr)
        return;
    m_scriptPath->BeginCapture();
    m_scriptPath->SetValue(path);
    m_scriptPath->EndCapture();
}

CCharString CHalvaneLoadAction::ExpandMacros(const char* path) const
{
    return Adopt(ExpandScriptPathMacros(path, m_factoryFolder.GetString(), m_userFolder.GetString()));
}

// A ".bin" path is ruled out because Save As makes a ".cxx" script, which a native module is not.
// Files are looked up by the expanded path, as the stored one may begin with a macro.
bool CHalvaneLoadAction::CanSaveScriptAs() const
{
    if (m_scriptPath == nullptr)
        return false;
    const CCharString source = ExpandMacros(Actions::ReadString(m_scriptPath));
    const CCharString extension = Adopt(Paths::GetFileExtension(source.GetString()));
    return extension != ".bin" && Orvex::System::FileExists(source.GetString()) &&
           !Orvex::System::IsFolder(source.GetString());
}

// Calls AddFolderItems, which calls back here for each subfolder, so the menu nests as deep as the
// record. The disabled "(None)" can only appear for an empty factory folder, since the scan drops
// subfolders without scripts.
Orvex::GUI::IMenu* CHalvaneLoadAction::MakeFolderMenu(const Folder& folder)
{
    auto* menu = new Orvex::GUI::CMenu(folder.name.GetString());
    if (folder.folders.empty() && folder.scripts.empty())
        menu->EnableItem(menu->AddItem("(None)", nullptr), false);
    AddFolderItems(*menu, folder);
    return menu;
}

void CHalvaneLoadAction::AddFolderItems(Orvex::GUI::IMenu& menu, const Folder& folder)
{
    // Subfolders come before scripts; within each group the order is that of the sorted walk.
    for (const auto& sub : folder.folders)
        menu.AddSubMenu(MakeFolderMenu(*sub), true);
    for (const ScriptFile& script : folder.scripts)
        menu.AddActionItem(NewMenuAction(script.name.GetString(), new CChooseScript(*this, script.path)), true,
                           nullptr);
}

void CHalvaneLoadAction::FillScriptMenu(Orvex::GUI::IMenu& menu)
{
    Folder user;
    CCharString userFolder(m_userFolder);
    Paths::RemoveTrailingBackslashes(userFolder);
    // Scanned anew for each menu, so a script saved a moment ago shows up without a restart.
    ScanScriptFolder(userFolder.GetString(), kUserScriptsMacro, user, true);

    menu.AddSubMenu(MakeFolderMenu(m_factoryScripts), true);
    // User scripts go straight into the top level, unlike the factory ones, which get a submenu.
    // An empty user folder therefore adds nothing.
    AddFolderItems(menu, user);
    menu.AddSeparator();

    using Wrapper = Objects::TActionWrapper<CHalvaneLoadAction>;
    auto* load = new Wrapper(this, &CHalvaneLoadAction::OnLoadScriptDialog);
    load->GetActionInfo().SetName("Load Script...");
    menu.AddActionItem(load, true, nullptr);
    auto* save = new Wrapper(this, &CHalvaneLoadAction::OnSaveScriptAsDialog);
    save->GetActionInfo().SetName("Save Script As...");
    // Decided once while the menu is filled, which is enough because each Execute builds a new
    // menu.
    save->SetEnabled(CanSaveScriptAs());
    menu.AddActionItem(save, true, nullptr);
}

void CHalvaneLoadAction::RunCapture(const Objects::IConstAction* action) const
{
    // Connect asks for the const interface, but Execute is not callable through it, hence the
    // cast. A missing action is simply not run.
    if (action != nullptr)
        const_cast<Objects::IConstAction*>(action)->Execute();
}

void CHalvaneLoadAction::Execute()
{
    if (m_widget == nullptr)
        return;
    // Read before the menu is filled, because the folder scan may take a while and the pointer
    // could move meanwhile.
    const Platform::Windowing::Point cursor = Platform::Windowing::WindowSystem::Instance().GetCursorPos();
    Orvex::GUI::CPopupMenu menu;
    FillScriptMenu(menu);
    // Begin and end bracket the tracking, so edits made by a choice while the menu is open fall
    // within one capture. The menu is a local and ends with this method.
    RunCapture(m_beginCapture);
    menu.TrackForWidget(m_widget, Orvex::Core::C2DPoint(cursor.x, cursor.y));
    RunCapture(m_endCapture);
}

void CHalvaneLoadAction::OnLoadScriptDialog()
{
    if (m_widget == nullptr || m_scriptPath == nullptr)
        return;
    Orvex::GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Open DSP Script file");
    dialog.SetFileMustExist(true);
    dialog.SetInitialFolder(LoadDialogFolder().GetString());
    // What the script menu lists: scripts, and native modules by their file.
    dialog.AddFilter("dsp scripts", "*.cxx;*.x64");
    char* chosen = nullptr;
    if (!dialog.Show(m_widget->GetNativeHandle(), &chosen) || chosen == nullptr)
    {
        delete[] chosen;
        return;
    }
    // The true argument hands the array over to the string, which is why only the early return
    // above deletes it.
    CCharString path(chosen, true);
    if (Adopt(Paths::GetFileExtension(path.GetString())) == ".x64")
    {
        // The module is stored by its ".bin" name, as the menu does: "/u/echo.x64" becomes
        // "/u/echo.bin".
        path.Attach(Paths::RemoveExtension(path.GetString()));
        path.Append(".bin");
    }
    Paths::ToForwardSlashes(path);
    SetScriptPath(path.GetString());
}

// Prefers the current script's folder, then the user folder, each only if it exists. The factory
// folder is the last resort and is returned without that test.
CCharString CHalvaneLoadAction::LoadDialogFolder() const
{
    if (m_scriptPath != nullptr)
    {
        CCharString folder = ExpandMacros(Actions::ReadString(m_scriptPath));
        Paths::NormalizePath(folder);
        folder.Attach(Paths::GetFolderPath(folder.GetString()));
        Paths::RemoveTrailingBackslashes(folder);
        // An empty script path ends up here with an empty folder and so moves on to the fallbacks.
        if (!folder.IsEmpty() && Orvex::System::IsFolder(folder.GetString()))
            return folder;
    }
    CCharString user(m_userFolder);
    Paths::RemoveTrailingBackslashes(user);
    if (Orvex::System::IsFolder(user.GetString()))
        return user;
    CCharString factory(m_factoryFolder);
    Paths::RemoveTrailingBackslashes(factory);
    return factory;
}

void CHalvaneLoadAction::OnSaveScriptAsDialog()
{
    if (m_widget == nullptr || m_scriptPath == nullptr)
        return;
    Orvex::GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Current DSP Script file As...");
    dialog.SetDefaultExtension("cxx");
    dialog.SetInitialFolder(m_userFolder.GetString());
    dialog.AddFilter("dsp scripts", "*.cxx");
    char* chosen = nullptr;
    if (!dialog.Show(m_widget->GetNativeHandle(), &chosen) || chosen == nullptr)
    {
        delete[] chosen;
        return;
    }
    CCharString target(chosen, true);
    const CCharString source = ExpandMacros(Actions::ReadString(m_scriptPath));
    // The copy comes before any change to the model, so a failure leaves the current script
    // selected.
    if (!Orvex::System::CopyFile(source.GetString(), target.GetString()))
    {
        Orvex::GUI::CMessageBox::Descriptor box;
        box.owner = m_widget->GetNativeHandle();
        box.title = "Copy Script File Failed";
        box.text = "Failed to copy script file. Please check that you have write access to this location.";
        box.icon = Orvex::GUI::CMessageBox::kError;
        Orvex::GUI::CMessageBox::Show(box);
        return;
    }
    // Has to precede the comparison: both folders are held with forward slashes, and a path with
    // backslashes would match neither.
    Paths::ToForwardSlashes(target);
    // A failed replacement leaves the text as it was, so the user folder can be tried next, and a
    // target outside both folders keeps its full path.
    if (!ReplaceLeadingFolder(target, m_factoryFolder, kFactoryScriptsMacro))
        ReplaceLeadingFolder(target, m_userFolder, kUserScriptsMacro);
    SetScriptPath(target.GetString());
}

CHalvaneLoadActionFactory::CHalvaneLoadActionFactory(const char* factoryScriptsFolder)
    : m_factoryScriptsFolder(factoryScriptsFolder != nullptr ? factoryScriptsFolder : "")
{
}

Orvex::AppEngine::ICustomActionFactory* CHalvaneLoadActionFactory::Clone() const
{
    return new CHalvaneLoadActionFactory(m_factoryScriptsFolder.GetString());
}

Orvex::AppEngine::ICustomAction* CHalvaneLoadActionFactory::CreateAction(
    const Orvex::Containers::IConstNamedAttributes& attributes)
{
    // The temporary returned by ReadText lives until the constructor has finished and taken its
    // copy.
    return new CHalvaneLoadAction(Actions::CGUIActionBase::ReadText(attributes, "script_file_name_string_id").GetString(),
                                  m_factoryScriptsFolder.GetString());
}

} // namespace PluginsFilters
