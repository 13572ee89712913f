/*
 * Builds real folders and files, lets the directory menu builder turn them into a menu, and
 * compares the menu as one line of text. A test configures the builder, calls Refresh, which fills
 * the menu, and then reads the result from Describe. Choose runs the action behind an item, which
 * writes to the connected strings and parameters; writing to those moves the selection in turn.
 * The recording menu and the builder subclass belong together, since the sub-menus must be
 * recording menus too.
 */
#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"

#include "ObjectActionTestSupport.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/GUI/IMenu.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Named after the file: unity batches share anonymous namespaces.
namespace DirectoryMenuBuilderTests
{

using namespace OrvexTest::GUIActions;
using Orvex::AppEngine::CDirectoryMenuBuilder;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
namespace fs = std::filesystem;

// A menu that keeps its items as texts: "name" for an action item, "[title]"
// for a sub-menu; "*" marks a checked item.
class CRecordingMenu : public Orvex::GUI::IMenu
{
public:
    explicit CRecordingMenu(std::string title = {}) : m_title(std::move(title)) {}

    const char* GetTitle() const override { return m_title.c_str(); }
    int AddItem(const char* text, const char*) override { return Append(text, nullptr, nullptr); }
    int AddActionItem(Orvex::DataModel::Objects::IConstAction* action, bool owned, const char*) override
    {
        // An owned action lives until RemoveAllItems or the end of the menu. Otherwise the item
        // keeps a bare pointer and the caller must keep the action alive.
        if (owned)
            m_actions.emplace_back(action);
        return Append(action->GetInfo().GetName(), action, nullptr);
    }
    int AddSeparator() override { return Append("-", nullptr, nullptr); }
    int AddSubMenu(Orvex::GUI::IMenu* menu, bool) override
    {
        // Takes ownership whatever the flag says. The cast relies on CreateSubMenu of the builder
        // below, which makes menus of this class.
        m_subMenus.emplace_back(static_cast<CRecordingMenu*>(menu));
        return Append("[" + std::string(menu->GetTitle()) + "]", nullptr, m_subMenus.back().get());
    }
    void RemoveAllItems(bool) override
    {
        // The items point into the two owning lists, so the three are emptied together.
        m_items.clear();
        m_subMenus.clear();
        m_actions.clear();
    }
    void DisconnectItems(bool) override {}
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    // An index without an item throws here instead of passing unnoticed.
    void CheckItem(int index, bool checked) override { m_items.at(static_cast<std::size_t>(index)).checked = checked; }
    void EnableItem(int, bool) override {}
    Orvex::Core::IEventProvider& GetItemChosenEvent() override { return chosen; }
    Platform::Windowing::MenuHandle GetNativeHandle() const override { return {}; }

    // The items, sub-menus opened as "[title: ...]".
    std::string Describe() const
    {
        std::string text;
        for (const Item& item : m_items)
        {
            if (!text.empty())
                text += " ";
            text += item.text + (item.checked ? "*" : "");
            // Inserts before the last character, the closing bracket: "[sub]" with the item s
            // becomes "[sub: s]", and an empty sub-menu becomes "[empty: ]".
            if (item.subMenu != nullptr)
                text.insert(text.size() - 1, ": " + item.subMenu->Describe());
        }
        return text;
    }

    // Runs the action of the item with that text, depth first.
    bool Choose(const std::string& text)
    {
        for (Item& item : m_items)
        {
            if (item.text == text && item.action != nullptr)
            {
                // The menu receives its actions as const, while Execute changes state. The action
                // is run directly and the chosen event is not raised.
                const_cast<Orvex::DataModel::Objects::IConstAction*>(item.action)->Execute();
                return true;
            }
            if (item.subMenu != nullptr && item.subMenu->Choose(text))
                return true;
        }
        return false;
    }

    Orvex::Core::CEventProvider chosen;

private:
    struct Item
    {
        std::string text;
        const Orvex::DataModel::Objects::IConstAction* action;
        CRecordingMenu* subMenu;
        bool checked = false;
    };
    int Append(std::string text, const Orvex::DataModel::Objects::IConstAction* action, CRecordingMenu* subMenu)
    {
        m_items.push_back(Item{std::move(text), action, subMenu});
        return static_cast<int>(m_items.size()) - 1;
    }

    std::string m_title;
    std::vector<Item> m_items;
    std::vector<std::unique_ptr<CRecordingMenu>> m_subMenus;
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::IConstAction>> m_actions;
};

// Replaces the creation of sub-menus so that nested levels can be described and chosen from like
// the top one.
class CRecordingBuilder : public CDirectoryMenuBuilder
{
public:
    explicit CRecordingBuilder(Orvex::GUI::IMenu& menu) : CDirectoryMenuBuilder(menu) {}

protected:
    Orvex::GUI::IMenu* CreateSubMenu(const char* title) override { return new CRecordingMenu(title); }
};

class DirectoryMenuBuilderTest : public ::testing::Test
{
protected:
    void Touch(const std::string& relative) const
    {
        // Accepts folders that already exist, so several files can be placed in the same one.
        fs::create_directories((folder.Path() / relative).parent_path());
        folder.WriteFile(relative, "x");
    }
    void Configure(const std::string& directories, const char* fileTypes, const std::string& roots = {})
    {
        builder.Configure(Attributes(
            {{"directories", directories.c_str()}, {"file_types", fileTypes}, {"root_path", roots.c_str()}}));
    }
    std::string Listed(const std::string& directories, const char* fileTypes)
    {
        Configure(directories, fileTypes);
        builder.Refresh();
        return menu.Describe();
    }

    Halvane::Testing::ScopedTempFolder folder;
    CRecordingMenu menu;
    // Declared after the menu it refers to, so it is created later and destroyed first.
    CRecordingBuilder builder{menu};
};

TEST_F(DirectoryMenuBuilderTest, FileTypesChooseTheListedFiles)
{
    for (const char* name : {"a.fxp", "b.fxb", "c.txt", "A.FXP", ".fxp", "noext"})
        Touch(name);
    const std::string dir = folder.Text();
    struct Row
    {
        const char* fileTypes;
        const char* listed;
    };
    // Matching respects case: "*.FXP" finds only A. One "*.*" among the types, or an empty list,
    // admits every name with a base, including noext, while ".fxp" appears in no row. A type
    // without "*." matches nothing.
    const Row rows[] = {
        {"*.fxp;*.fxb", "a b"},
        {"*.*", "A a b c noext"},
        {"*.fxp;*.*", "A a b c noext"},
        {"", "A a b c noext"},
        {"fxp", ""},
        {"*.FXP", "A"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Listed(dir, row.fileTypes), row.listed) << row.fileTypes;
}

TEST_F(DirectoryMenuBuilderTest, NamesAreSortedOnTheirBaseByteWiseWithPrefixesFirst)
{
    for (const char* name : {"b.txt", "ab.txt", "a.txt", "B.txt", "a_b.txt", "a.b.txt"})
        Touch(name);
    // The extension is removed before sorting, and only the last one, so a.b.txt is listed as a.b.
    // Sorted with extensions, a.b.txt would come before a.txt; on the bases, a is a prefix and
    // comes first. Then the bytes decide: capitals before small letters, and the dot before the
    // underscore before b.
    EXPECT_EQ(Listed(folder.Text(), "*.txt"), "B a a.b a_b ab b");
}

TEST_F(DirectoryMenuBuilderTest, SubFoldersBecomeSubMenusFirstAndTwoFoldersMerge)
{
    Touch("one/z.txt");
    Touch("one/sub/s.txt");
    Touch("one/empty/none.bin");
    Touch("two/a.txt");
    // Files of the two folders are not sorted together: z from the first stays ahead of a from the
    // second. A folder without matching files still gets its sub-menu.
    EXPECT_EQ(Listed(folder / "one" + ";" + folder / "two", "*.txt"), "[empty: ] [sub: s] z a");
    // Items are counted across sub-menus, and sub-menus themselves are not items: s is 0, z is 1
    // and a is 2.
    ASSERT_EQ(builder.GetItems().size(), 3U);
    EXPECT_STREQ(builder.GetItems()[0].name.GetString(), "s");
    EXPECT_STREQ(builder.GetItems()[2].name.GetString(), "a");
}

TEST_F(DirectoryMenuBuilderTest, EmptyDirectoryEntriesListNothing)
{
    // The working folder and '/' both hold entries: neither may appear.
    Touch("f.txt");
    EXPECT_EQ(Listed("", "*.*"), "");
    EXPECT_EQ(Listed(";", "*.*"), "");
    EXPECT_EQ(Listed(";" + folder.Text(), "*.txt"), "f");
}

TEST_F(DirectoryMenuBuilderTest, FolderLinksThatLoopAreEnteredOnce)
{
    Touch("top/f.txt");
    // The link points back to the folder that contains it. It must add neither a sub-menu nor a
    // second f.
    fs::create_directory_symlink(folder.Path() / "top", folder.Path() / "top" / "again");
    EXPECT_EQ(Listed(folder / "top", "*.txt"), "f");
}

TEST_F(DirectoryMenuBuilderTest, ChoosingAnItemWritesItsPathNameRootAndIndex)
{
    Touch("A/x/y.txt");
    Touch("A/b.txt");
    CCaptureString path;
    CCaptureString name;
    CCaptureParam root;
    SetUpParam(root, -1.0, 10.0, -1.0);
    CCaptureParam selection;
    SetUpParam(selection, -1.0, -1.0, -1.0);
    builder.SetFilePathString(&path);
    builder.SetFileNameString(&name);
    builder.SetRootPathIndexParam(&root);
    builder.SetSelectionParam(&selection);
    // The folder is the second root, so its index is 1, and the paths written are relative to it.
    Configure(folder / "A", "*.txt", "/elsewhere;" + folder / "A");
    builder.Refresh();
    // The maximum is the last index, here 1 for two files.
    EXPECT_EQ(selection.GetInfo().GetMax(), 1.0);

    ASSERT_TRUE(menu.Choose("y"));
    EXPECT_STREQ(path.GetValue(), "x/y.txt");
    EXPECT_STREQ(name.GetValue(), "y");
    EXPECT_EQ(root.GetValue(), 1.0);
    // The item in the sub-menu comes first, so y has index 0 and b has index 1.
    EXPECT_EQ(selection.GetValue(), 0.0);
    EXPECT_EQ(menu.Describe(), "[x: y*] b");

    // The index written from elsewhere moves the selection; out of range is
    // ignored.
    selection.SetValue(1.0);
    EXPECT_STREQ(path.GetValue(), "b.txt");
    EXPECT_EQ(menu.Describe(), "[x: y] b*");
    builder.SetSelectionParam(nullptr);

    // A path no item has clears only the check mark.
    path.SetValue("nothing.txt");
    EXPECT_EQ(menu.Describe(), "[x: y] b");
    // The name keeps its last value although the path no longer matches an item; the index alone
    // reports that nothing is selected.
    EXPECT_STREQ(name.GetValue(), "b");
    EXPECT_EQ(builder.GetCurrentIndex(), -1);

    path.SetValue("x/y.txt");
    EXPECT_EQ(menu.Describe(), "[x: y*] b");
    // The strings and parameters are locals and die before the builder, which is a member of the
    // fixture, so they are disconnected here.
    builder.Disconnect();
}

TEST_F(DirectoryMenuBuilderTest, RefreshKeepsTheSelectedFileWhenAnotherIsAddedBeforeIt)
{
    Touch("m.txt");
    CCaptureParam selection;
    SetUpParam(selection, -1.0, -1.0, -1.0);
    builder.SetSelectionParam(&selection);
    Configure(folder.Text(), "*.txt");
    builder.Refresh();
    ASSERT_TRUE(menu.Choose("m"));
    EXPECT_EQ(selection.GetValue(), 0.0);

    // Sorts before m, which moves m from index 0 to 1. The selection must follow the file, so the
    // parameter changes although nobody chose anything.
    Touch("a.txt");
    builder.Refresh();
    EXPECT_EQ(selection.GetValue(), 1.0);
    EXPECT_EQ(selection.GetInfo().GetMax(), 1.0);
    EXPECT_EQ(menu.Describe(), "a m*");
    builder.Disconnect();
}

TEST(DirectoryMenuBuilderKey, SameConfigurationsGiveTheSameKey)
{
    const auto key = [](const char* directories, const char* types, const char* roots) {
        return std::string(CDirectoryMenuBuilder::GetConfigurationKey(
                               Attributes({{"directories", directories}, {"file_types", types}, {"root_path", roots}}))
                               .GetString());
    };
    // Empty entries, separators, stars and trailing slashes are dropped: "/a/;/b" becomes "/a/b"
    // and "*.fxp;*.fxb" becomes ".fxp.fxb".
    EXPECT_EQ(key("/a/;/b", "*.fxp;*.fxb", "/r/"), "directories=[/a/b]-filetypes=[.fxp.fxb]-root_path=[/r]");
    // With "*.*" in the list the other types make no difference, so the key holds none.
    EXPECT_EQ(key("/a", "*.fxp;*.*", ""), "directories=[/a]-filetypes=[]-root_path=[]");
    // Backslashes count as slashes and ".." is resolved, so both spellings name the folder /a.
    EXPECT_EQ(key("\\a\\x\\..", "*.txt", ""), key("/a", "*.txt", ""));
}

} // namespace DirectoryMenuBuilderTests
