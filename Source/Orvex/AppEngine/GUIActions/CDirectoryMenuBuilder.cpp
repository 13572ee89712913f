/*
 * Turns folder trees into menu items and keeps the chosen item in step with the connected model
 * objects. Configure only stores the settings; Refresh scans the folders, rebuilds the menu and
 * the item list together and then restores the selection. An item's position in that list is its
 * identity: the menu commands, the check mark and the selection parameter all use it. Menu choices
 * and outside changes meet in SelectItem, which writes the model objects under a flag that keeps
 * the change handlers from answering the builder's own writes.
 */
#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/INotify.h"
#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/IParamInfo.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/System/CSortedDirectoryWalker.h"

#include <memory>

namespace Orvex::AppEngine
{

namespace
{
constexpr int kSortByBaseName = 1;

std::string Normalized(const std::string& text)
{
    Core::CCharString path(text.c_str());
    CoreUtilities::NormalizePath(path);
    return path.GetString();
}

// The ';'-separated parts of the attribute, empty ones included.
std::vector<std::string> SplitAll(const char* text)
{
    // A null text gives no parts, while "" gives one empty part and "a;;b" gives "a", "" and "b".
    // Callers have to deal with the empty ones.
    std::vector<std::string> parts;
    if (text == nullptr)
        return parts;
    std::string part;
    for (const char* c = text;; ++c)
    {
        if (*c == ';' || *c == '\0')
        {
            parts.push_back(part);
            part.clear();
            if (*c == '\0')
                break;
            continue;
        }
        part += *c;
    }
    return parts;
}

// "*.fxp" reads ".fxp"; true when the entry accepts every file (".*").
bool FileTypeEntry(std::string& entry)
{
    // The search resumes at the dot just put in, so each replacement moves forward and the loop
    // ends. "*.*" becomes ".*", the entry that accepts every file.
    for (std::size_t at = entry.find("*."); at != std::string::npos; at = entry.find("*.", at))
        entry.replace(at, 2, ".");
    return entry == ".*";
}

// Takes over a buffer that must come from new[], frees it after copying the text, and turns null
// into "".
std::string TakeText(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? owned.get() : "";
}
} // namespace

// The command of one menu item's action: selects its item.
class CDirectoryMenuBuilder::CSelectCommand final : public Core::ICommand
{
public:
    CSelectCommand(CDirectoryMenuBuilder& builder, int index) : m_builder(builder), m_index(index) {}
    void Execute() override { m_builder.SelectItem(m_index); }

private:
    // The command keeps a plain reference, so the builder must outlive the menu actions that hold
    // it.
    CDirectoryMenuBuilder& m_builder;
    int m_index;
};

CDirectoryMenuBuilder::CDirectoryMenuBuilder(GUI::IMenu& menu)
    : m_menu(menu), m_selectionChanged(this, &CDirectoryMenuBuilder::OnSelectionChanged),
      m_filePathChanged(this, &CDirectoryMenuBuilder::OnFilePathChanged)
{
}

CDirectoryMenuBuilder::~CDirectoryMenuBuilder()
{
    // The watched events must let go of the two command members before those are destroyed.
    Disconnect();
}

void CDirectoryMenuBuilder::Configure(const Containers::IConstNamedAttributes& attributes)
{
    m_directories.clear();
    for (const std::string& entry : SplitAll(attributes.GetAttribute("directories")))
        m_directories.push_back(Normalized(entry));
    // An empty set means that every file type is accepted. With "*.fxp;*.*" the first entry is
    // stored, then the second clears the set and ends the loop.
    m_fileTypes.clear();
    for (std::string entry : SplitAll(attributes.GetAttribute("file_types")))
    {
        if (FileTypeEntry(entry))
        {
            m_fileTypes.clear();
            break;
        }
        // An empty entry names no type (an empty attribute accepts every file).
        if (!entry.empty())
            m_fileTypes.insert(entry);
    }
    // Emptied first, so that configuring again does not add to the earlier root folders.
    m_rootFolders.SetSize(0, true);
    CoreUtilities::AddFolders(m_rootFolders, attributes.GetAttribute("root_path"), ';');
}

Core::CCharString CDirectoryMenuBuilder::GetConfigurationKey(const Containers::IConstNamedAttributes& attributes)
{
    std::string key = "directories=[";
    for (const std::string& entry : SplitAll(attributes.GetAttribute("directories")))
        key += Normalized(entry);
    key += "]-filetypes=[";
    std::string types;
    for (std::string entry : SplitAll(attributes.GetAttribute("file_types")))
    {
        if (FileTypeEntry(entry))
        {
            // Mirrors Configure: one entry that accepts everything makes the other types
            // irrelevant, so "*.fxp;*.*" leaves this section of the key empty.
            types.clear();
            break;
        }
        types += entry;
    }
    key += types + "]-root_path=[";
    for (const std::string& entry : SplitAll(attributes.GetAttribute("root_path")))
    {
        if (!entry.empty())
            key += Normalized(entry);
    }
    key += "]";
    return Core::CCharString(key.c_str());
}

GUI::IMenu* CDirectoryMenuBuilder::CreateSubMenu(const char* title)
{
    return new GUI::CMenu(title);
}

void CDirectoryMenuBuilder::Refresh()
{
    // The path is copied out before the items are cleared, because indexes may shift in the
    // rescan. A connected path string takes precedence over the current item, even when its text
    // is empty.
    std::string keep;
    if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_items.size()))
        keep = m_items[static_cast<std::size_t>(m_currentIndex)].path.GetString();
    else
        m_currentIndex = -1;
    if (m_filePathString != nullptr)
        keep = Normalized(GUIActions::ReadString(m_filePathString));

    // Menu and item list are emptied together: items hold raw pointers to sub-menus, and the
    // menu's commands hold indexes into the list.
    m_menu.RemoveAllItems(true);
    m_items.clear();
    // One guard serves the whole scan, so a folder reached from two of the configured directories
    // is listed only the first time.
    ModelActions::CFolderWalkGuard guard;
    for (const std::string& directory : m_directories)
    {
        // An empty entry names no folder: never the working folder.
        if (!directory.empty() && guard.Enter(directory))
            AddFolderItems(directory, m_menu, guard);
    }

    if (m_selectionParam != nullptr)
    {
        // The new range is set before SelectItem can write an index into the parameter: 3 items
        // give a maximum of 2. An info object that is not an IParamInfo keeps its range.
        auto* info = dynamic_cast<DataModel::Objects::IParamInfo*>(
            const_cast<DataModel::Objects::IConstParamInfo*>(&m_selectionParam->GetInfo()));
        if (info != nullptr)
            info->SetMax(static_cast<double>(m_items.size()) - 1.0);
    }

    const int rootIndex = GUIActions::ReadIndex(m_rootIndexParam, -1);
    const int toSelect = FindItem(keep.c_str(), rootIndex);
    const int previous = m_currentIndex;
    // The old index refers to an item that is gone. Left in place, it would make SelectItem clear
    // the check of an unrelated new item.
    m_currentIndex = -1;
    // If the file moved from index 2 to 3, SelectItem writes the model objects again. If it is
    // still at 2, only its check mark is restored, and the objects' listeners are not disturbed.
    if (toSelect != previous)
    {
        SelectItem(toSelect);
    }
    else if (m_checkMarks && toSelect >= 0)
    {
        SetCheck(toSelect, true);
        m_currentIndex = toSelect;
    }
}

void CDirectoryMenuBuilder::AddFolderItems(const std::string& folder, GUI::IMenu& menu,
                                           ModelActions::CFolderWalkGuard& guard)
{
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // Files wait here until the sub-folders are done, so sub-menus come before files in each menu.
    // Indexes follow that order: with "a.fxp" beside a folder "Bass" holding "b.fxp", "b.fxp" gets
    // 0 and "a.fxp" gets 1.
    std::vector<std::string> files;
    System::CSortedDirectoryWalker walker(folder.c_str(), kSortByBaseName);
    for (walker.First(); !walker.IsDone(); walker.Next())
    {
        const std::string name = walker.GetValue();
        if (name == "." || name == "..")
            continue;
        const std::string path = prefix + name;
        const auto kind = ModelActions::ClassifyWalkEntry(path, walker.IsFolder(), walker.IsSymbolicLink());
        if (kind == ModelActions::EWalkEntry::kFile)
        {
            files.push_back(name);
            continue;
        }
        if (kind != ModelActions::EWalkEntry::kFolder)
            continue;
        // A link back to a folder already listed would never end.
        if (!guard.Enter(path))
            continue;
        GUI::IMenu* subMenu = CreateSubMenu(name.c_str());
        // Attached before it is filled, so a folder without accepted files still appears, as an
        // empty sub-menu.
        menu.AddSubMenu(subMenu, true);
        AddFolderItems(path, *subMenu, guard);
    }
    for (const std::string& name : files)
        AddFileItem(prefix + name, name, menu);
}

bool CDirectoryMenuBuilder::Accepts(const std::string& fileName) const
{
    const std::string extension = TakeText(CoreUtilities::GetFileExtension(fileName.c_str()));
    if (!m_fileTypes.empty() && m_fileTypes.count(extension) == 0)
        return false;
    // A file whose extension is its whole name would leave no text for the menu item.
    return fileName.size() > extension.size();
}

void CDirectoryMenuBuilder::AddFileItem(const std::string& fullPath, const std::string& fileName, GUI::IMenu& menu)
{
    if (!Accepts(fileName))
        return;
    CFileItem item;
    item.path = fullPath.c_str();
    // Makes the path relative to the root folder that holds it: under root "/lib",
    // "/lib/Bass/a.fxp" becomes "Bass/a.fxp". Outside every root the index is -1 and the full path
    // stays.
    item.rootIndex = CoreUtilities::FindFolderIndex(m_rootFolders, item.path);
    item.name = TakeText(CoreUtilities::RemoveExtension(fileName.c_str())).c_str();
    // Taken before the push_back below, so it equals the position the item is about to get. The
    // command stores this index because growing the vector moves the items.
    const int index = static_cast<int>(m_items.size());
    auto* action = new DataModel::Objects::CAction(new CSelectCommand(*this, index), true);
    action->GetActionInfo().SetName(item.name.GetString());
    item.menuItemIndex = menu.AddActionItem(action, true, "");
    item.menu = &menu;
    if (m_items.capacity() < m_items.size() + 1)
        m_items.reserve(m_items.size() * 2 + 1);
    m_items.push_back(item);
}

void CDirectoryMenuBuilder::SetCheck(int index, bool checked)
{
    // An index of -1 is normal here: SelectItem passes it when there is no previous or no new
    // item.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    const CFileItem& item = m_items[static_cast<std::size_t>(index)];
    if (item.menu != nullptr && item.menuItemIndex >= 0)
        item.menu->CheckItem(item.menuItemIndex, checked);
}

void CDirectoryMenuBuilder::SelectItem(int index)
{
    const bool valid = index >= 0 && index < static_cast<int>(m_items.size());
    if (valid)
    {
        const CFileItem& item = m_items[static_cast<std::size_t>(index)];
        m_writing = true;
        // The root index goes first, so that listeners of the path already see the folder it is
        // relative to.
        GUIActions::WriteParam(m_rootIndexParam, item.rootIndex);
        if (m_filePathString != nullptr)
        {
            m_filePathString->BeginCapture();
            m_filePathString->SetValue(item.path.GetString());
            m_filePathString->EndCapture();
        }
        if (m_fileNameString != nullptr)
        {
            m_fileNameString->BeginCapture();
            m_fileNameString->SetValue(item.name.GetString());
            m_fileNameString->EndCapture();
        }
        GUIActions::WriteParam(m_selectionParam, index);
        m_writing = false;
    }
    // Going from 2 to 5 unchecks 2 and checks 5. An invalid index unchecks 2 and leaves -1 as
    // current, with the model objects unwritten.
    if (m_checkMarks && index != m_currentIndex)
    {
        SetCheck(m_currentIndex, false);
        SetCheck(index, true);
        m_currentIndex = valid ? index : -1;
    }
}

int CDirectoryMenuBuilder::FindItem(const char* path, int rootIndex) const
{
    const std::string wanted = path != nullptr ? path : "";
    int samePath = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        if (wanted != m_items[i].path.GetString())
            continue;
        // Relative paths can repeat across roots. If "Bass/a.fxp" exists under roots 0 and 1, a
        // root index of 1 picks the second, while 7 falls back to the first.
        if (rootIndex == -1 || m_items[i].rootIndex == rootIndex)
            return static_cast<int>(i);
        if (samePath < 0)
            samePath = static_cast<int>(i);
    }
    return samePath;
}

void CDirectoryMenuBuilder::OnSelectionChanged()
{
    if (m_writing || m_selectionParam == nullptr)
        return;
    const int index = GUIActions::ReadIndex(m_selectionParam, -1);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    SelectItem(index);
    // Tells the menu's listeners about a choice made through the parameter, provided the event
    // offers INotify.
    if (auto* notify = dynamic_cast<Core::INotify*>(&m_menu.GetItemChosenEvent()))
        notify->Notify();
}

void CDirectoryMenuBuilder::OnFilePathChanged()
{
    if (m_writing || m_filePathString == nullptr)
        return;
    const std::string path = Normalized(GUIActions::ReadString(m_filePathString));
    const bool hasCurrent = m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_items.size());
    if (hasCurrent && path == m_items[static_cast<std::size_t>(m_currentIndex)].path.GetString())
        return;
    // The root index is not watched, only read here, so code that changes both must write it
    // before the path. An unknown path unchecks the current item and keeps the text as written.
    SelectItem(FindItem(path.c_str(), GUIActions::ReadIndex(m_rootIndexParam, -1)));
}

void CDirectoryMenuBuilder::SetFilePathString(DataModel::ICaptureString* string)
{
    // The old string is released first, or its changes would still move the selection. Connecting
    // does not select anything by itself; that waits for a change or a Refresh.
    if (m_filePathString != nullptr)
        m_filePathString->GetValueChangedEvent().DisconnectAll(&m_filePathChanged);
    m_filePathString = string;
    if (string != nullptr)
        string->GetValueChangedEvent().Connect(m_filePathChanged);
}

// Written by SelectItem but not watched, so there is no event to detach.
void CDirectoryMenuBuilder::SetFileNameString(DataModel::ICaptureString* string)
{
    m_fileNameString = string;
}

void CDirectoryMenuBuilder::SetRootPathIndexParam(DataModel::ICaptureParam* param)
{
    m_rootIndexParam = param;
}

void CDirectoryMenuBuilder::SetSelectionParam(DataModel::ICaptureParam* param)
{
    if (m_selectionParam != nullptr)
        m_selectionParam->GetValueChangedEvent().DisconnectAll(&m_selectionChanged);
    m_selectionParam = param;
    if (param != nullptr)
        param->GetValueChangedEvent().Connect(m_selectionChanged);
}

void CDirectoryMenuBuilder::Disconnect()
{
    // The setters detach the commands as they clear the pointers. Calling this twice does no harm,
    // and the menu keeps its items.
    SetFilePathString(nullptr);
    SetFileNameString(nullptr);
    SetRootPathIndexParam(nullptr);
    SetSelectionParam(nullptr);
}

} // namespace Orvex::AppEngine
