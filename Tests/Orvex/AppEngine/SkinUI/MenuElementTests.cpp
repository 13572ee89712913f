/*
 * Builds popup and file selection menus from skin text and compares the resulting native menus
 * with expected entry lists. The first tests only load a skin and read its menu back, while the
 * later ones show the host window, open the menu through its Popup action and type keys into the
 * menu loop. For that, the host's window procedure is replaced by one that calls a global callback
 * when a menu loop starts. The callback and the saved procedure are globals, so one shown fixture
 * can be in use at a time, and its destructor clears the callback.
 */
#include "SkinUITestSupport.h"

#include "../ModelFactory/ActionsTestSupport.h"

#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CPopupMenuWidget;

// The default values let an expected plain entry be written with its text alone, as in {"Say
// hello"}.
struct MenuEntry
{
    std::string text;
    bool separator = false;
    bool checked = false;
    bool subMenu = false;
    bool operator==(const MenuEntry& other) const
    {
        return text == other.text && separator == other.separator && checked == other.checked &&
               subMenu == other.subMenu;
    }
};

// GoogleTest prints entries through this operator when two lists differ, naming just the flags
// that are set.
std::ostream& operator<<(std::ostream& stream, const MenuEntry& entry)
{
    return stream << "{" << entry.text << (entry.separator ? ", separator" : "") << (entry.checked ? ", checked" : "")
                  << (entry.subMenu ? ", sub-menu" : "") << "}";
}

// The menu is read afresh on every call, so a test can keep one handle and call this again after a
// model change. Positions follow the native menu, separators included.
std::vector<MenuEntry> Entries(W::MenuHandle menu)
{
    std::vector<MenuEntry> entries;
    for (int i = 0; i < W::GetMenuItemCount(menu); ++i)
    {
        W::MenuItemInfo info;
        EXPECT_TRUE(W::GetMenuItemInfo(menu, i, info));
        entries.push_back({W::MenuDisplayText(info.text), (info.type & W::MFT_SEPARATOR) != 0,
                           (info.state & W::MFS_CHECKED) != 0, static_cast<bool>(info.subMenu)});
    }
    return entries;
}

// The position counts separators too. An entry without a sub-menu is left for the caller to
// detect, by checking the handle or the entries read from it.
W::MenuHandle SubMenuAt(W::MenuHandle menu, int position)
{
    W::MenuItemInfo info;
    EXPECT_TRUE(W::GetMenuItemInfo(menu, position, info));
    return info.subMenu;
}

// The whole line must match, including its "E: " prefix; a part of a message is not found.
bool Contains(const std::vector<std::string>& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// A skin loaded from text; the popup holder the last menu element made.
struct CMenuSkinFixture : CSkinUIFixture
{
    bool Load(const std::string& content) { return factory.LoadSkinText(("<SKIN>" + content + "</SKIN>").c_str()); }
    CPopupMenuWidget* Popup() { return Handler().GetLastPopupMenu(); }
    // An empty handle stands for no popup having been built, so callers that need a menu assert on
    // it first.
    W::MenuHandle Menu() { return Popup() != nullptr ? Popup()->GetMenu().GetNativeHandle() : W::MenuHandle(); }
    template <typename T>
    T* Find(const char* id)
    {
        // Null comes back both when the model's dictionary lacks this interface and when the
        // lookup yields nothing, so tests assert on the pointer before using it.
        auto* dictionary = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&host.model.GetObjectsDictionary());
        return dictionary != nullptr ? dictionary->template GetObject<T>(id, false) : nullptr;
    }
};

// Menu items that give an action_id and no name show the action's name, "Say hello". The message
// "chosen" is what a later test looks for to prove that the action ran.
constexpr const char* kModel = R"(<PARAM id="level" min="0" max="1" default="0"/>
    <ACTION id="hello" name="Say hello" type="DisplayMessageBox" title="Menu" message="chosen"/>)";

TEST(SkinUIMenus, ItemsSeparatorsAndSubMenusInDocumentOrder)
{
    CMenuSkinFixture f;
    ASSERT_TRUE(f.Load(std::string(kModel) + R"(
        <POPUP_MENU>
          <MENU_ITEM name="First" checked_param_id="level"/>
          <MENU_SEPARATOR/>
          <MENU_ITEM name="Two"><MENU_ITEM name="A"/><MENU_ITEM name="B"/></MENU_ITEM>
          <MENU_ITEM name="Acting" action_id="hello"><MENU_ITEM action_id="hello"/></MENU_ITEM>
          <MENU_ITEM action_id="hello"/>
        </POPUP_MENU>)"))
        << ::testing::PrintToString(f.Messages());
    // The handle is taken once and reused below, which also shows that checked states change
    // inside the existing native menu rather than in a rebuilt one.
    const W::MenuHandle top = f.Menu();
    ASSERT_TRUE(top);
    EXPECT_EQ(Entries(top), (std::vector<MenuEntry>{{"First", false, false, false},
                                                     {"", true, false, false},
                                                     {"Two", false, false, true},
                                                     {"Acting", false, false, true},
                                                     {"Say hello", false, false, false}}));
    // Position 2 is "Two", because the separator takes position 1.
    EXPECT_EQ(Entries(SubMenuAt(top, 2)), (std::vector<MenuEntry>{{"A"}, {"B"}}));
    // An item with an action and children is a sub-menu: its action is unused.
    EXPECT_EQ(Entries(SubMenuAt(top, 3)), (std::vector<MenuEntry>{{"Say hello"}}));

    auto* level = f.Find<Orvex::DataModel::ICaptureParam>("level");
    ASSERT_NE(level, nullptr);
    // Any value other than zero checks the entry, so 0.5 does; the return to 0.0 shows that the
    // mark is also taken away. The system check box of the native control tests differs: it is
    // clear at 0.5.
    for (const double value : {0.0, 0.5, 0.0})
    {
        level->SetValue(value);
        EXPECT_EQ(Entries(top)[0].checked, value != 0.0) << value;
    }
}

TEST(SkinUIMenus, MisplacedAndBrokenElements)
{
    // The first two cases have no enclosing menu at all, while the third nests one popup directly
    // in another.
    const struct
    {
        const char* content;
        bool loaded;
        const char* message;
    } cases[] = {
        {R"(<MENU_ITEM name="x"/>)", false, "E: Cannot instantiate a menu item outside of a menu"},
        {R"(<MENU_SEPARATOR/>)", false, "E: Cannot instantiate a menu item outside of a menu"},
        {R"(<POPUP_MENU><POPUP_MENU/></POPUP_MENU>)", false, "E: Cannot instantiate a popup menu within another"},
    };
    for (const auto& test : cases)
    {
        CMenuSkinFixture f;
        EXPECT_EQ(f.Load(test.content), test.loaded) << test.content;
        EXPECT_TRUE(Contains(f.Messages(), test.message)) << test.content << ::testing::PrintToString(f.Messages());
        // Both pointers must be back to null even after an error. A menu left current would take
        // in later items that stand outside any menu.
        EXPECT_EQ(f.Handler().GetCurrentPopupMenu(), nullptr) << test.content;
        EXPECT_EQ(f.Handler().GetCurrentMenuItem(), nullptr) << test.content;
    }
}

TEST(SkinUIMenus, ARefusedInnerPopupMenuLeavesTheOuterOneOpen)
{
    // The closing tag of the refused popup must not close the outer one. If it did, "after" would
    // be outside any menu, giving the error checked below and a list of two entries instead of
    // three.
    CMenuSkinFixture f;
    EXPECT_FALSE(f.Load(R"(<POPUP_MENU><MENU_ITEM name="before"/><POPUP_MENU><MENU_ITEM name="inner"/></POPUP_MENU>
        <MENU_ITEM name="after"/></POPUP_MENU>)"));
    // The refused menu's items are the enclosing menu's.
    EXPECT_EQ(Entries(f.Menu()), (std::vector<MenuEntry>{{"before"}, {"inner"}, {"after"}}));
    const std::vector<std::string> messages = f.Messages();
    EXPECT_FALSE(Contains(messages, "E: Cannot instantiate a menu item outside of a menu"))
        << ::testing::PrintToString(messages);
    EXPECT_EQ(f.Handler().GetCurrentPopupMenu(), nullptr);
}

TEST(SkinUIMenus, AMissingActionSaysSoAndTheOtherEntriesAreBuilt)
{
    CMenuSkinFixture f;
    // The load reports failure, yet the menu is still usable: the entry with the unknown action
    // gets a placeholder text and keeps its place ahead of the working one.
    EXPECT_FALSE(f.Load(std::string(kModel) + R"(<POPUP_MENU><MENU_ITEM action_id="nowhere"/>
        <MENU_ITEM action_id="hello"/></POPUP_MENU>)"));
    EXPECT_EQ(Entries(f.Menu()), (std::vector<MenuEntry>{{"Action Not Found"}, {"Say hello"}}));
}

TEST(SkinUIMenus, PopupObjectsOnlyWithAnIdAndWhenReferenced)
{
    // An object needs both a popup id and a mention in REQUIRED_OBJECTS. The second case names the
    // objects while the popup has no id: neither is created, and the load still succeeds. The
    // third and fourth show that the two objects are made independently of each other.
    const struct
    {
        const char* content;
        bool popup;
        bool selected;
    } cases[] = {
        {R"(<POPUP_MENU id="m"/>)", false, false},
        {R"(<POPUP_MENU/><REQUIRED_OBJECTS object_ids="m.Popup;m.item_selected"/>)", false, false},
        {R"(<POPUP_MENU id="m"/><REQUIRED_OBJECTS object_ids="m.Popup"/>)", true, false},
        {R"(<POPUP_MENU id="m"/><REQUIRED_OBJECTS object_ids="m.item_selected"/>)", false, true},
        {R"(<POPUP_MENU id="m" name="Open"/><REQUIRED_OBJECTS object_ids="m.Popup;m.item_selected"/>)", true, true},
    };
    for (const auto& test : cases)
    {
        CMenuSkinFixture f;
        ASSERT_TRUE(f.Load(test.content)) << test.content << ::testing::PrintToString(f.Messages());
        EXPECT_EQ(f.Has("m.Popup"), test.popup) << test.content;
        EXPECT_EQ(f.Has("m.item_selected"), test.selected) << test.content;
    }
    // The Popup action takes its name from the menu's name attribute, so the lookup below reads
    // "Open" back through the action's info.
    CMenuSkinFixture named;
    ASSERT_TRUE(named.Load(R"(<POPUP_MENU id="m" name="Open"/><REQUIRED_OBJECTS object_ids="m.Popup"/>)"));
    auto* show = named.Find<Orvex::DataModel::Objects::IConstAction>("m.Popup");
    ASSERT_NE(show, nullptr);
    EXPECT_STREQ(show->GetInfo().GetName(), "Open");
}

// A folder of three files, two of them text files (listed without their
// extension).
struct CFileFolder
{
    CFileFolder()
    {
        temp.WriteFile("a.txt", "a");
        temp.WriteFile("b.txt", "b");
        temp.WriteFile("c.bin", "c");
    }
    // The extra text is pasted in as raw attributes, so a caller passes something like
    // scan_on_load="0" with its quotes, or an empty string for the defaults. The file type filter
    // is fixed to "*.txt", which is why c.bin never shows up in the lists.
    std::string Menu(const char* extra) const
    {
        return std::string(R"(<FILE_SELECT_MENU id="files" name="Files" file_types="*.txt" directories=")") +
               temp.Path().string() + "\" " + extra + "/>";
    }
    Halvane::Testing::ScopedTempFolder temp;
};

TEST(SkinUIFileSelectMenu, InsideAPopupMenuOneEntryListsTheFiles)
{
    CFileFolder folder;
    CMenuSkinFixture f;
    ASSERT_TRUE(f.Load(R"(<POPUP_MENU><MENU_ITEM name="Before"/>)" + folder.Menu("") +
                       R"(<MENU_ITEM name="After"/></POPUP_MENU>)"))
        << ::testing::PrintToString(f.Messages());
    const W::MenuHandle top = f.Menu();
    // The file menu takes one position between its neighbours, under its own name, and the files
    // hang below it. They do not mix with the entries of the popup.
    EXPECT_EQ(Entries(top), (std::vector<MenuEntry>{{"Before"}, {"Files", false, false, true}, {"After"}}));
    EXPECT_EQ(Entries(SubMenuAt(top, 1)), (std::vector<MenuEntry>{{"a"}, {"b"}}));
}

TEST(SkinUIFileSelectMenu, InsideAnItemItIsAnEntryOfThatItemsSubMenu)
{
    CFileFolder folder;
    CMenuSkinFixture f;
    ASSERT_TRUE(f.Load(R"(<POPUP_MENU><MENU_ITEM name="Open">)" + folder.Menu("") + "</MENU_ITEM></POPUP_MENU>"));
    // The item "Open" has no entries but the file menu, so the files are two levels down: popup,
    // then "Open", then "Files".
    const W::MenuHandle open = SubMenuAt(f.Menu(), 0);
    ASSERT_TRUE(open);
    EXPECT_EQ(Entries(open), (std::vector<MenuEntry>{{"Files", false, false, true}}));
    EXPECT_EQ(Entries(SubMenuAt(open, 0)).size(), 2u);
}

TEST(SkinUIFileSelectMenu, OutsideAMenuItIsAPopupOfItsOwn)
{
    CFileFolder folder;
    CMenuSkinFixture f;
    // With no enclosing menu the element makes its own popup, and the files are its top-level
    // entries. The Refresh object is not in the required list and so must not exist.
    ASSERT_TRUE(f.Load(folder.Menu("") + R"(<REQUIRED_OBJECTS object_ids="files.Popup;files.item_selected"/>)"));
    ASSERT_NE(f.Popup(), nullptr);
    EXPECT_EQ(Entries(f.Menu()), (std::vector<MenuEntry>{{"a"}, {"b"}}));
    EXPECT_TRUE(f.Has("files.Popup"));
    EXPECT_TRUE(f.Has("files.item_selected"));
    EXPECT_FALSE(f.Has("files.Refresh"));
}

TEST(SkinUIFileSelectMenu, TheSelectionExistsWithoutRefreshAndNoScanWaitsForRefresh)
{
    // Each block loads its own skin over the same folder, so the index set in the first cannot
    // reach the second.
    CFileFolder folder;
    {
        CMenuSkinFixture f;
        ASSERT_TRUE(f.Load(folder.Menu("") + R"(<REQUIRED_OBJECTS object_ids="files.selected_file_index"/>)"));
        EXPECT_FALSE(f.Has("files.Refresh"));
        auto* selection = f.Find<Orvex::DataModel::ICaptureParam>("files.selected_file_index");
        ASSERT_NE(selection, nullptr);
        // The value -1 means that no file is selected yet. Indexes start at 0, so 1 below is "b",
        // and writing the parameter moves the directory builder's current index along with it.
        EXPECT_EQ(selection->GetValue(), -1.0);
        selection->SetValue(1.0);
        EXPECT_EQ(f.Popup()->GetDirectoryBuilder()->GetCurrentIndex(), 1);
    }
    {
        CMenuSkinFixture f;
        // With scan_on_load="0" the popup exists but is empty until the Refresh action runs; the
        // same menu then holds the two text files.
        ASSERT_TRUE(f.Load(folder.Menu(R"(scan_on_load="0")") + R"(<REQUIRED_OBJECTS object_ids="files.Refresh"/>)"));
        EXPECT_TRUE(Entries(f.Menu()).empty());
        auto* refresh = f.Find<Orvex::DataModel::Objects::IConstAction>("files.Refresh");
        ASSERT_NE(refresh, nullptr);
        EXPECT_STREQ(refresh->GetInfo().GetName(), "Refresh");
        refresh->Execute();
        EXPECT_EQ(Entries(f.Menu()).size(), 2u);
    }
}

// Runs once per menu loop that opens over the skin's host.
std::function<void()> g_onMenuLoop;
W::WindowProcedure g_hostProcedure = nullptr;

// Every message still goes on to the saved procedure, the menu loop one included, so the host
// behaves as before. The callback runs first, and an empty one is skipped.
W::LResult HostProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == W::WM_ENTERMENULOOP && g_onMenuLoop)
        g_onMenuLoop();
    return g_hostProcedure(window, id, wParam, lParam);
}

// Each key is sent as a press followed by a release through the window system's input, so it
// reaches whatever has the focus.
void TypeKeys(std::initializer_list<W::VirtualKey> keys)
{
    for (const W::VirtualKey key : keys)
        for (const bool down : {true, false})
        {
            W::KeyInput input;
            input.key = key;
            input.down = down;
            W::WindowSystem::Instance().InputKey(input);
        }
}

// The skin shown in its host window, whose menu loops the test answers.
struct CShownMenuSkinFixture : CMenuSkinFixture
{
    // The steps depend on each other: the adapter needs the created window, and both the procedure
    // swap and the focus need the adapter's native handle. The previous procedure is kept because
    // the replacement forwards to it.
    CShownMenuSkinFixture()
    {
        EXPECT_TRUE(host.window.Create({}));
        // The adapter may already have got its native window when the host was created; it is made
        // here just when it has not.
        if (!host.adapter->HasNativeHandle())
        {
            EXPECT_TRUE(host.adapter->CreateInWindow(host.window));
        }
        g_hostProcedure = system.SetProcedure(host.adapter->GetNativeHandle(), &HostProcedure);
        // The menu loop reads the keys of the focused window.
        system.SetFocus(host.adapter->GetNativeHandle());
        // The message box sink belongs to the backend of the one window system instance, so boxes
        // from earlier tests could still be listed and would spoil the count.
        boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&system.Backend()->MessageBoxes());
        boxes->Clear();
    }
    ~CShownMenuSkinFixture()
    {
        // The callback captures locals of the test body by reference, and these are gone by the
        // time the fixture is destroyed, so it must not run any more.
        g_onMenuLoop = nullptr;
        boxes->Clear();
        system.SetFocus({});
        host.skinUI->windows.clear();
    }
    // Marks the host as open and then runs the list's commands. The tests call it after loading
    // the skin and before executing the Popup action.
    void Open()
    {
        host.openList.SetOpen(true);
        host.openList.Execute();
    }
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::HeadlessMessageBoxSink* boxes = nullptr;
};

// Counts how often an event fires, as a command connected to it.
struct CEventCount final : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

TEST(SkinUIMenus, ThePopupActionShowsTheMenuAndAChoiceRunsItsActionAndFiresItemSelected)
{
    CShownMenuSkinFixture f;
    ASSERT_TRUE(f.Load(std::string(kModel) + R"(<POPUP_MENU id="m"><MENU_ITEM name="First"/>
        <MENU_ITEM action_id="hello"/></POPUP_MENU>
        <REQUIRED_OBJECTS object_ids="m.Popup;m.item_selected"/>)"));
    f.Open();
    auto* show = f.Find<Orvex::DataModel::Objects::IConstAction>("m.Popup");
    ASSERT_NE(show, nullptr);
    CEventCount selected;
    // Connected to the menu's own event, so the count covers the choice itself, apart from the
    // action that the entry runs.
    f.Popup()->GetMenu().GetItemChosenEvent().Connect(&selected);
    int loops = 0;
    // The keys have to come from inside the menu loop, since the action below does not return
    // until the menu has closed. The first down key selects "First", the second selects "Say
    // hello", and return chooses it.
    g_onMenuLoop = [&] {
        ++loops;
        TypeKeys({W::VK_DOWN, W::VK_DOWN, W::VK_RETURN});
    };
    show->Execute();
    // The counter is a local declared after the fixture and dies before the menu does, so it must
    // leave the event first.
    f.Popup()->GetMenu().GetItemChosenEvent().DisconnectAll(&selected);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(selected.count, 1);
    ASSERT_EQ(f.boxes->ShownCount(), 1u);
    EXPECT_EQ(f.boxes->Shown()[0].text, "chosen");
}

// A custom action type of the skin's model factory runs from a menu entry
// once per choice; a disabled one does not run.
TEST(SkinUIMenus, ACustomActionRunsOncePerChoiceAndNotWhileDisabled)
{
    CShownMenuSkinFixture f;
    ModelFactoryTest::SActionRuns runs;
    // The custom type has to be registered before the load, because the ACTION elements of the
    // skin already name "Beep".
    f.Handler().GetModelFactory().AddCustomActionFactory("Beep", new ModelFactoryTest::CCountingActionFactory(runs),
                                                         true);
    ASSERT_TRUE(f.Load(R"(<ACTION type="Beep" id="beep"/><ACTION type="Beep" id="quiet" enabled="false"/>
        <POPUP_MENU id="m"><MENU_ITEM action_id="beep"/><MENU_ITEM action_id="quiet"/></POPUP_MENU>
        <REQUIRED_OBJECTS object_ids="m.Popup"/>)"))
        << ::testing::PrintToString(f.Messages());
    f.Open();
    auto* show = f.Find<Orvex::DataModel::Objects::IConstAction>("m.Popup");
    ASSERT_NE(show, nullptr);
    // The expected beeps are running totals over one skin, not counts for each choice: 1, then 2,
    // and still 2 after the disabled entry was tried.
    const struct
    {
        std::initializer_list<W::VirtualKey> keys;
        int beeps;
    } choices[] = {{{W::VK_DOWN, W::VK_RETURN}, 1},
                   {{W::VK_DOWN, W::VK_RETURN}, 2},
                   // A disabled entry does not close the menu: the escape does.
                   {{W::VK_DOWN, W::VK_DOWN, W::VK_RETURN, W::VK_ESCAPE}, 2}};
    for (const auto& choice : choices)
    {
        // The lambda refers to the loop's current choice, so it is replaced on each pass before
        // the menu is opened again.
        g_onMenuLoop = [&] { TypeKeys(choice.keys); };
        show->Execute();
        EXPECT_EQ(runs.counts["beep"], choice.beeps);
        // Checked after every choice, so a disabled action that ran at any point would be noticed.
        EXPECT_EQ(runs.counts["quiet"], 0);
    }
}

} // namespace
} // namespace SkinUITest
