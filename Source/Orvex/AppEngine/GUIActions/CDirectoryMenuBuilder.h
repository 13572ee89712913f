#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/TStringVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <set>
#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::GUI
{
class IMenu;
}

namespace Orvex::AppEngine
{

namespace ModelActions
{
class CFolderWalkGuard;
}

// Fills a menu with the content of a list of folders: one sub-menu per
// sub-folder, one item per accepted file, the folders' entries merged at the
// top level in the order the folders are given. Choosing an item writes its
// path (relative to the root folder that holds it), its name, its root index
// and its index into the connected model objects; writing the path or the
// index from elsewhere moves the selection. A folder reached again through a
// link is entered once, and an empty folder entry lists nothing. The menu
// and the model objects are not owned. GUI thread only.
class CDirectoryMenuBuilder : public virtual Core::IDisconnect
{
public:
    class CFileItem
    {
    public:
        Core::CCharString path;
        Core::CCharString name;
        int menuItemIndex = -1;
        GUI::IMenu* menu = nullptr;
        int rootIndex = -1;
    };

    explicit CDirectoryMenuBuilder(GUI::IMenu& menu);
    ~CDirectoryMenuBuilder() override;

    CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
    CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;

    // Reads `directories`, `file_types` and `root_path`.
    void Configure(const Containers::IConstNamedAttributes& attributes);
    // Two configurations with the same key give the same menu.
    static Core::CCharString GetConfigurationKey(const Containers::IConstNamedAttributes& attributes);

    // Rescans the folders, rebuilds the menu and keeps the selection on the
    // same file.
    void Refresh();

    // Null disconnects.
    void SetFilePathString(DataModel::ICaptureString* string);
    void SetFileNameString(DataModel::ICaptureString* string);
    void SetRootPathIndexParam(DataModel::ICaptureParam* param);
    void SetSelectionParam(DataModel::ICaptureParam* param);

    void SelectItem(int index);
    // The first item with the path and (unless -1) the root index; with a root
    // index that nothing matches, the first with the path alone; else -1.
    int FindItem(const char* path, int rootIndex) const;

    void Disconnect() override;

    void SetCheckMarks(bool on) { m_checkMarks = on; }
    int GetCurrentIndex() const { return m_currentIndex; }
    const std::vector<CFileItem>& GetItems() const { return m_items; }

protected:
    // A new, empty sub-menu showing the title; the menu that adds it owns it.
    virtual GUI::IMenu* CreateSubMenu(const char* title);

private:
    // Lists a folder that the guard has entered.
    void AddFolderItems(const std::string& folder, GUI::IMenu& menu, ModelActions::CFolderWalkGuard& guard);
    void AddFileItem(const std::string& fullPath, const std::string& fileName, GUI::IMenu& menu);
    bool Accepts(const std::string& fileName) const;
    void OnSelectionChanged();
    void OnFilePathChanged();
    void SetCheck(int index, bool checked);

    class CSelectCommand;

    GUI::IMenu& m_menu;
    std::vector<std::string> m_directories;
    std::set<std::string> m_fileTypes;
    CoreUtilities::TStringVector<> m_rootFolders;
    std::vector<CFileItem> m_items;
    bool m_checkMarks = true;
    int m_currentIndex = -1;
    // Set while the builder writes the model objects itself, so that its
    // watching commands leave those writes alone.
    bool m_writing = false;

    DataModel::ICaptureString* m_filePathString = nullptr;
    DataModel::ICaptureString* m_fileNameString = nullptr;
    DataModel::ICaptureParam* m_selectionParam = nullptr;
    DataModel::ICaptureParam* m_rootIndexParam = nullptr;
    Core::TCommand<CDirectoryMenuBuilder> m_selectionChanged;
    Core::TCommand<CDirectoryMenuBuilder> m_filePathChanged;
};

} // namespace Orvex::AppEngine
