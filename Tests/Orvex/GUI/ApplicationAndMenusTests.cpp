/*
 * Drives menus, accelerators and the application loop through the shared W::WindowSystem and
 * checks the results in a log of names. A test posts messages or key input, or hands a message
 * straight to CMenuBase::OnMenuCommand, and the commands it reaches append their names in the
 * order they run. Loop tests arrange the quit before Run or request it from a window callback,
 * because Run would otherwise go on waiting. The queue, the focus and the current application
 * outlive a single test, so tests put the focus back, detach the main window and drain the
 * messages they leave behind.
 */
#include "ApplicationWindowDouble.h"

#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IApplicationHandler.h"
#include "Orvex/GUI/RunApplication.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Orvex::GUI;
using OrvexTest::CApplicationWindowDouble;
namespace W = Platform::Windowing;

namespace
{

// Appends its name to a log when run.
class CAppLogCommand final : public Orvex::Core::ICommand
{
public:
    // Keeps a reference to the log, so the vector must outlive the command. The tests declare it
    // first for that reason.
    CAppLogCommand(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Execute() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A named model action that logs its runs.
struct SAppLoggedAction
{
    // The same name serves as the log entry and as the action's name, which becomes the text of a
    // menu item made from it.
    SAppLoggedAction(std::vector<std::string>& log, const char* name) : command(log, name), action(&command, false)
    {
        action.GetActionInfo().SetName(name);
    }
    // Must stay declared before action: members are built in this order, and action is given the
    // address of command.
    CAppLogCommand command;
    Orvex::DataModel::Objects::CAction action;
};

// Reads the text back from the native item, so the tests compare what the menu shows, with a tab
// between name and shortcut. A failed lookup is reported but does not stop the test.
std::string ShownItemText(const IMenu& menu, int index)
{
    W::MenuItemInfo item;
    EXPECT_TRUE(W::GetMenuItemInfo(menu.GetNativeHandle(), index, item));
    return W::MenuDisplayText(item.text);
}

// The state is a set of bits; callers mask out the one they mean, such as MFS_GRAYED.
std::uint32_t ItemState(const IMenu& menu, int index)
{
    W::MenuItemInfo item;
    EXPECT_TRUE(W::GetMenuItemInfo(menu.GetNativeHandle(), index, item));
    return item.state;
}

// WM_MENUCOMMAND carries the item's position in wParam and the menu's handle in lParam, not a
// command id. The window may stay empty when the message goes straight to OnMenuCommand.
W::Message MenuCommand(const IMenu& menu, int position, W::WindowHandle window = {})
{
    return W::Message{window, W::WM_MENUCOMMAND, static_cast<W::WParam>(position),
                      static_cast<W::LParam>(menu.GetNativeHandle().Value())};
}

// Dispatches what is left instead of dropping it, so the windows still handle it. A queued quit is
// removed here as well and goes unnoticed; QuitIsQueued is for tests that ask about it.
void DrainAppQueue()
{
    W::Message message;
    while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
        W::WindowSystem::Instance().Dispatch(message);
}

// Empties the whole queue and consumes the quit it finds, so a second call answers true only if
// another quit came in between. Other messages are dispatched as usual.
bool QuitIsQueued()
{
    W::Message message;
    bool quit = false;
    while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
    {
        // Paints stay pending until handled.
        if (message.id == W::WM_QUIT)
            quit = true;
        else
            W::WindowSystem::Instance().Dispatch(message);
    }
    return quit;
}

// Sends the key events in the order given. A modifier needs its own press before the key and its
// release after it, as in Ctrl down, C down, C up, Ctrl up; without the release it would stay held
// for later input.
void PressKeys(std::initializer_list<std::pair<W::VirtualKey, bool>> keys)
{
    for (const auto& [key, down] : keys)
    {
        W::KeyInput input;
        input.key = key;
        input.down = down;
        W::WindowSystem::Instance().InputKey(input);
    }
}

// ---- Menus ----

TEST(GUIMenus, PlainItemsShowTheirTextAndShortcutAndOnlyNotify)
{
    CPopupMenu menu;
    EXPECT_EQ(menu.AddItem("Save & Quit", "S"), 0);
    EXPECT_EQ(menu.AddItem("Plain", nullptr), 1);
    // The ampersand is shown as a character and not taken as a mnemonic mark. A plain item shows
    // an upper-case S as Ctrl+S, while an action item's upper-case letter stands for Ctrl+Shift.
    EXPECT_EQ(ShownItemText(menu, 0), "Save & Quit\tCtrl+S");
    EXPECT_EQ(ShownItemText(menu, 1), "Plain");
    W::MenuItemInfo first;
    ASSERT_TRUE(W::GetMenuItemInfo(menu.GetNativeHandle(), 0, first));
    // The item at position 0 has id 1, so ids and positions must not be mixed up.
    EXPECT_EQ(first.id, 1u);

    std::vector<std::string> log;
    CAppLogCommand chosen(log, "chosen");
    menu.GetItemChosenEvent().Connect(chosen);
    // Zero means the message was handled; -1 leaves it to the caller.
    EXPECT_EQ(CMenuBase::OnMenuCommand(MenuCommand(menu, 0)), 0);
    EXPECT_EQ(log, std::vector<std::string>{"chosen"});
    // chosen is declared after menu and so destroyed before it; the event must let go of it first.
    menu.GetItemChosenEvent().DisconnectAll(&chosen);
}

TEST(GUIMenus, ActionItemsFollowAndRunTheirAction)
{
    std::vector<std::string> log;
    SAppLoggedAction save(log, "Save");
    CMenu bar("Main");
    EXPECT_STREQ(bar.GetTitle(), "Main");
    // Disabled before it is added, so the first check covers the state taken over on insertion and
    // the later ones cover changes that arrive afterwards.
    save.action.SetEnabled(false);
    ASSERT_EQ(bar.AddActionItem(&save.action, false, nullptr), 0);
    EXPECT_EQ(ShownItemText(bar, 0), "Save") << "no shortcut without an application";
    EXPECT_NE(ItemState(bar, 0) & W::MFS_GRAYED, 0u);
    save.action.SetEnabled(true);
    EXPECT_EQ(ItemState(bar, 0) & W::MFS_GRAYED, 0u);
    save.action.SetEnabled(false);
    EXPECT_NE(ItemState(bar, 0) & W::MFS_GRAYED, 0u) << "greyed at once";
    save.action.SetEnabled(true);

    EXPECT_EQ(CMenuBase::OnMenuCommand(MenuCommand(bar, 0)), 0);
    EXPECT_EQ(log, std::vector<std::string>{"Save"});
    bar.CheckItem(0, true);
    EXPECT_NE(ItemState(bar, 0) & W::MFS_CHECKED, 0u);

    // Cut from the action: its changes no longer reach the item.
    bar.DisconnectItems(true);
    save.action.SetEnabled(false);
    // The item keeps the enabled state it had when it was cut off, although the action is disabled
    // by now.
    EXPECT_EQ(ItemState(bar, 0) & W::MFS_GRAYED, 0u);
}

TEST(GUIMenus, SubMenuChoicesNotifyTheSubMenuThenItsParents)
{
    std::vector<std::string> log;
    CMenu bar("Main");
    auto* file = new CPopupMenu;
    auto* recent = new CPopupMenu;
    recent->AddItem("one.cxx", "");
    // Listeners of one menu hear in the order they connected: these come
    // before the parents' forwarding.
    CAppLogCommand inRecent(log, "recent");
    CAppLogCommand inFile(log, "file");
    CAppLogCommand inBar(log, "bar");
    recent->GetItemChosenEvent().Connect(inRecent);
    file->GetItemChosenEvent().Connect(inFile);
    bar.GetItemChosenEvent().Connect(inBar);
    file->AddSubMenu(recent, true);
    bar.AddSubMenu(file, true);

    // The message names only the innermost menu. The choice climbs from there: recent notifies its
    // own listener and then file, and file notifies its listener and then bar, which gives the
    // three log entries in that order.
    EXPECT_EQ(CMenuBase::OnMenuCommand(MenuCommand(*recent, 0)), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"recent", "file", "bar"}));
    // The three commands are destroyed before bar, so they are taken off the events while the
    // menus still exist.
    recent->GetItemChosenEvent().DisconnectAll(&inRecent);
    file->GetItemChosenEvent().DisconnectAll(&inFile);
    bar.GetItemChosenEvent().DisconnectAll(&inBar);
}

TEST(GUIMenus, MessagesForOtherItemsAreLeftToTheCaller)
{
    CPopupMenu menu;
    menu.AddItem("framework", "");
    menu.AddSeparator();
    W::MenuItemInfo foreign;
    foreign.text = "foreign";
    foreign.data = 0x1234; // not an address of item data
    // Position -1 appends, which puts the foreign item at position 2.
    ASSERT_TRUE(W::InsertMenuItem(menu.GetNativeHandle(), -1, foreign));
    // Position 0 is the framework's item, 1 the separator, 2 the foreign item and 3 lies past the
    // end. The last row names a valid menu and position 0, so only its message id sets it apart
    // from a command that would be handled.
    const struct
    {
        const char* name;
        W::Message message;
    } cases[] = {
        {"separator", MenuCommand(menu, 1)},
        {"foreign data", MenuCommand(menu, 2)},
        {"past the end", MenuCommand(menu, 3)},
        {"no menu", W::Message{{}, W::WM_MENUCOMMAND, 0, 0}},
        {"another message", W::Message{{}, W::WM_COMMAND, 0, static_cast<W::LParam>(menu.GetNativeHandle().Value())}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CMenuBase::OnMenuCommand(test.message), -1) << test.name;
}

TEST(GUIMenus, TrackAnswersTheChoiceOrMinusOne)
{
    std::vector<std::string> log;
    SAppLoggedAction copy(log, "Copy");
    CApplicationWindowDouble owner;
    W::WindowSystem::Instance().SetFocus(owner.GetNativeHandle());
    CPopupMenu menu;
    menu.AddItem("Cut", "");
    menu.AddActionItem(&copy.action, false, "");
    std::vector<W::VirtualKey> keys;
    // Track returns only once the menu has closed, so the keys have to come from inside its loop.
    // The callback waits for WM_ENTERMENULOOP and then presses whatever keys holds at that moment,
    // which lets each Track call below have its own list.
    owner.m_onMessage = [&keys](W::MessageId id, W::WParam, W::LParam) {
        if (id != W::WM_ENTERMENULOOP)
            return;
        for (const W::VirtualKey key : keys)
            PressKeys({{key, true}, {key, false}});
    };
    keys = {W::VK_ESCAPE};
    EXPECT_EQ(menu.Track(owner.GetNativeHandle(), Orvex::Core::C2DPoint(100, 100)), -1);
    // The first Down selects item 0 and the second item 1; Return chooses it, so Track answers 1.
    keys = {W::VK_DOWN, W::VK_DOWN, W::VK_RETURN};
    EXPECT_EQ(menu.Track(owner.GetNativeHandle(), Orvex::Core::C2DPoint(100, 100)), 1);
    // Checked before the queue is drained: the action has run by the time Track returns.
    EXPECT_EQ(log, std::vector<std::string>{"Copy"});
    EXPECT_EQ(menu.TrackForWidget(nullptr, Orvex::Core::C2DPoint(0, 0)), -1);
    // The callback refers to keys, which is destroyed before owner. Destroying owner's native
    // window sends further messages, and they must not reach the callback then.
    owner.m_onMessage = nullptr;
    W::WindowSystem::Instance().SetFocus({});
    DrainAppQueue();
}

// ---- Accelerators ----

TEST(GUIApplication, ShortcutsBecomeCtrlAndCtrlShiftAccelerators)
{
    std::vector<std::string> log;
    SAppLoggedAction undo(log, "Undo");
    SAppLoggedAction redo(log, "Redo");
    // Has to exist before the items are added, since their shortcuts are registered with the
    // current application.
    CApplication application(nullptr);
    // Declared after the application and so destroyed before it, while there is still an
    // application to give accelerators back to.
    CPopupMenu edit;
    edit.AddActionItem(&undo.action, false, "z");
    edit.AddActionItem(&redo.action, false, "Z");
    EXPECT_EQ(ShownItemText(edit, 0), "Undo\tCtrl+Z");
    EXPECT_EQ(ShownItemText(edit, 1), "Redo\tCtrl+Shift+Z");
    ASSERT_NE(application.GetAcceleratorTable(), nullptr);
    const auto& entries = application.GetAcceleratorTable()->Entries();
    ASSERT_EQ(entries.size(), 2u);
    // These are the usual accelerator flags added up: 1 for a virtual key and 8 for Ctrl make 9;
    // another 4 for Shift makes 13.
    EXPECT_EQ(entries[0].flags, 9);
    EXPECT_EQ(entries[1].flags, 13);
    // Both entries hold the same virtual key. The case of the shortcut letter survives only in the
    // Shift flag.
    EXPECT_EQ(entries[0].key, 'Z');
    EXPECT_EQ(entries[1].key, 'Z');
    // Ids count up from 16200 in the order the shortcuts were added, so 16201 is redo and 16202
    // belongs to nothing.
    EXPECT_EQ(entries[0].command, 16200);
    EXPECT_EQ(entries[1].command, 16201);
    EXPECT_TRUE(application.ExecuteAccelerator(16201));
    EXPECT_FALSE(application.ExecuteAccelerator(16202));
    EXPECT_FALSE(application.ExecuteAccelerator(-1));
    EXPECT_EQ(log, std::vector<std::string>{"Redo"});

    // The items give their accelerators back as they go.
    edit.RemoveAllItems(false);
    // With the last accelerator gone there is no table at all, not an empty one; users of the
    // table must expect null.
    EXPECT_EQ(application.GetAcceleratorTable(), nullptr);
    EXPECT_FALSE(application.ExecuteAccelerator(16200));
}

TEST(GUIApplication, RemovingAnAcceleratorLeavesTheOthersOnTheirActions)
{
    std::vector<std::string> log;
    CApplication application(nullptr);
    CAppLogCommand a(log, "a");
    CAppLogCommand b(log, "b");
    CAppLogCommand c(log, "c");
    const int idA = application.AddAccelerator('a', &a);
    const int idB = application.AddAccelerator('b', &b);
    const int idC = application.AddAccelerator('c', &c);
    // Removes the middle one of three, so a lookup that treated ids as plain positions would now
    // run the wrong command for idC.
    application.RemoveAccelerator(idB);
    EXPECT_FALSE(application.ExecuteAccelerator(idB)) << "a removed id reaches nothing";
    EXPECT_TRUE(application.ExecuteAccelerator(idC));
    EXPECT_TRUE(application.ExecuteAccelerator(idA));
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    // A later accelerator never takes an id still in use.
    CAppLogCommand d(log, "d");
    // Only the ids of a and c are ruled out; whether idB is given out again is left open.
    const int idD = application.AddAccelerator('d', &d);
    EXPECT_NE(idD, idA);
    EXPECT_NE(idD, idC);

    // Ctrl+C through the loop still runs c.
    log.clear();
    CApplicationWindowDouble window;
    application.SetMainWindow(&window);
    W::WindowSystem::Instance().SetFocus(window.GetNativeHandle());
    PressKeys({{W::VK_CONTROL, true}, {'C', true}, {'C', false}, {W::VK_CONTROL, false}});
    // Queued behind the keys, so the loop handles them first and then ends.
    W::WindowSystem::Instance().PostQuit(0);
    EXPECT_TRUE(application.Run());
    EXPECT_EQ(log, std::vector<std::string>{"c"});
    // The loop takes the key press as an accelerator before it can turn into text.
    EXPECT_EQ(std::count(window.m_received.begin(), window.m_received.end(), W::WM_CHAR), 0);
    W::WindowSystem::Instance().SetFocus({});
    // The window is destroyed before the application. Were it still the main window, its
    // destruction would queue a quit that a later test's loop could pick up.
    application.SetMainWindow(nullptr);
}

TEST(GUIApplication, CtrlZSendsItsCommandWithoutText)
{
    std::vector<std::string> log;
    CApplication application(nullptr);
    CAppLogCommand undo(log, "undo");
    ASSERT_EQ(application.AddAccelerator('z', &undo), 16200);
    CApplicationWindowDouble window;
    std::vector<W::WParam> commands;
    // Sees the command before the window passes it on to ExecuteAccelerator, so it records the raw
    // parameters. An accelerator has no control behind it, hence the zero lParam.
    window.m_onMessage = [&commands](W::MessageId id, W::WParam wParam, W::LParam lParam) {
        if (id == W::WM_COMMAND)
        {
            commands.push_back(wParam);
            EXPECT_EQ(lParam, 0);
        }
    };
    application.SetMainWindow(&window);
    W::WindowSystem::Instance().SetFocus(window.GetNativeHandle());
    PressKeys({{W::VK_CONTROL, true}, {'Z', true}, {'Z', false}, {W::VK_CONTROL, false}});
    W::WindowSystem::Instance().PostQuit(0);
    EXPECT_TRUE(application.Run());
    // The low word is the id and the high word is 1, the mark of an accelerator: 16200 + 65536 =
    // 81736. One entry also shows that releasing the key sends nothing more.
    EXPECT_EQ(commands, std::vector<W::WParam>{16200u | 0x10000u});
    EXPECT_EQ(std::count(window.m_received.begin(), window.m_received.end(), W::WM_CHAR), 0);
    EXPECT_EQ(log, std::vector<std::string>{"undo"});
    W::WindowSystem::Instance().SetFocus({});
    application.SetMainWindow(nullptr);
}

// ---- Application and loop ----

class CRecordingHandler final : public IApplicationHandler
{
public:
    std::vector<std::string> m_log;
    bool m_initResult = true;
    // A value that a default result would not give by chance, so the test can tell that
    // RunApplication passes on what Exit answers.
    int m_exitCode = 42;
    // Owned by the handler and not by the application, so it is still there after RunApplication
    // returns; the test resets it itself.
    std::unique_ptr<CApplicationWindowDouble> m_window;

    // Queues a message for the window and then asks to quit, before the loop has started. The
    // "loop" entry therefore appears only if the loop still handles what was queued ahead of the
    // quit, and its place in the log shows what ran before the loop.
    bool Init(IApplication& application) override
    {
        m_log.push_back("init");
        // Leaves before a window exists, so m_window stays null and nothing is posted.
        if (!m_initResult)
            return false;
        m_window = std::make_unique<CApplicationWindowDouble>();
        m_window->m_onMessage = [this](W::MessageId id, W::WParam, W::LParam) {
            if (id == W::WM_USER)
                m_log.push_back("loop");
        };
        application.SetMainWindow(m_window.get());
        W::WindowSystem::Instance().Post(m_window->GetNativeHandle(), W::WM_USER, 0, 0);
        application.Quit();
        return true;
    }
    int Exit() override
    {
        m_log.push_back("exit");
        return m_exitCode;
    }
    bool OpenDocument(const char*) override { return false; }
    bool OpenFile(const char* path) override
    {
        m_log.push_back(std::string("open ") + path);
        return true;
    }
};

// RunApplication takes plain functions with no context argument, so the handler reaches them
// through this global. Null makes MakeAppTestHandler answer that there is no handler.
CRecordingHandler* g_appTestHandler = nullptr;
int g_appTestDisposals = 0;

IApplicationHandler* MakeAppTestHandler()
{
    return g_appTestHandler;
}

// Counts and checks but does not delete: the handler lives on the test's stack.
void DisposeAppTestHandler(IApplicationHandler* handler)
{
    EXPECT_EQ(handler, g_appTestHandler);
    EXPECT_EQ(GetCurrentApplication(), nullptr) << "the application goes first";
    ++g_appTestDisposals;
}

TEST(GUIApplication, RunOpensTheArgumentsBeforeTheLoopAndAnswersExit)
{
    const char* argv[] = {"Halvane", "a.cxx", "b.cxx"};
    // The first argument is the program and is not opened. A failed Init skips the files and the
    // loop, yet Exit still runs and supplies the result, so all three rows answer 42.
    const struct
    {
        const char* name;
        int argc;
        bool init;
        std::vector<std::string> expected;
    } cases[] = {
        {"three arguments", 3, true, {"init", "open a.cxx", "open b.cxx", "loop", "exit"}},
        {"program only", 1, true, {"init", "loop", "exit"}},
        {"failed init", 3, false, {"init", "exit"}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        CRecordingHandler handler;
        handler.m_initResult = test.init;
        g_appTestHandler = &handler;
        g_appTestDisposals = 0;
        EXPECT_EQ(RunApplication(&MakeAppTestHandler, &DisposeAppTestHandler, test.argc, argv), 42);
        EXPECT_EQ(handler.m_log, test.expected);
        EXPECT_EQ(g_appTestDisposals, 1);
        // Destroys the window while the handler its callback refers to is alive, then clears the
        // queue for the next row.
        handler.m_window.reset();
        DrainAppQueue();
    }
    g_appTestHandler = nullptr;
    g_appTestDisposals = 0;
    // Without a handler the answer is 0 and neither Exit nor the disposal runs.
    EXPECT_EQ(RunApplication(&MakeAppTestHandler, &DisposeAppTestHandler, 1, argv), 0);
    EXPECT_EQ(g_appTestDisposals, 0) << "no handler, nothing to dispose of";
}

TEST(GUIApplication, ArgumentsAreTheCallersTexts)
{
    const char* argv[] = {"Halvane", "song.cxx"};
    CApplication application(nullptr);
    application.SetArguments(2, argv);
    const auto& arguments = application.GetArguments();
    ASSERT_EQ(arguments.GetCount(), 2);
    // Compares the two pointers, not the characters: the application hands back the caller's own
    // text, so argv must outlive its use.
    EXPECT_EQ(arguments.GetValue(1), argv[1]);
    // Constructing the application is enough to make it the current one; no Run is needed.
    EXPECT_EQ(GetCurrentApplication(), &application);
}

TEST(GUIApplication, RunNeedsAMainWindow)
{
    CApplication application(nullptr);
    EXPECT_FALSE(application.Run());
    CApplicationWindowDouble window;
    // Leaves a window object without a native handle, the second case Run has to refuse. It
    // happens before SetMainWindow, so no quit is queued. Neither Run call has a quit waiting, so
    // each must return at once and not enter the loop.
    window.DestroyNative();
    application.SetMainWindow(&window);
    EXPECT_FALSE(application.Run());
    application.SetMainWindow(nullptr);
    DrainAppQueue();
}

TEST(GUIApplication, DestroyingTheMainWindowQuitsOnlyWithQuitOnClose)
{
    CApplication application(nullptr);
    CApplicationWindowDouble first;
    CApplicationWindowDouble second;
    // The old main window no longer quits once another took its place.
    application.SetMainWindow(&first);
    application.SetMainWindow(&second);
    // Checked while second is still open, so a quit here could only come from a listener left on
    // first.
    first.DestroyNative();
    EXPECT_FALSE(QuitIsQueued());
    second.DestroyNative();
    EXPECT_TRUE(QuitIsQueued());

    // Without quit-on-close the loop goes on with no window left.
    CApplicationWindowDouble main;
    CApplicationWindowDouble other;
    application.SetMainWindow(&main);
    application.SetQuitOnClose(false);
    // Destroying main inside its own callback sends it more messages, which re-enter this callback
    // and pass the id check by. The message to other then shows whether the loop is still running:
    // if main's end had stopped it, reached would stay false.
    main.m_onMessage = [&main, &other](W::MessageId id, W::WParam, W::LParam) {
        if (id == W::WM_USER)
        {
            main.DestroyNative();
            W::WindowSystem::Instance().Post(other.GetNativeHandle(), W::WM_USER, 0, 0);
        }
    };
    bool reached = false;
    // Ends the loop explicitly, since no window's destruction does so any more.
    other.m_onMessage = [&reached, &application](W::MessageId id, W::WParam, W::LParam) {
        if (id == W::WM_USER)
        {
            reached = true;
            application.Quit();
        }
    };
    W::WindowSystem::Instance().Post(main.GetNativeHandle(), W::WM_USER, 0, 0);
    EXPECT_TRUE(application.Run());
    EXPECT_TRUE(reached);
    application.SetMainWindow(nullptr);
}

TEST(GUIApplication, MenuCommandsOfTheMainWindowRunTheirItems)
{
    std::vector<std::string> log;
    SAppLoggedAction open(log, "Open");
    CApplication application(nullptr);
    CApplicationWindowDouble window;
    CApplicationWindowDouble other;
    CMenu bar("Main");
    bar.AddActionItem(&open.action, false, "o");
    W::MenuItemInfo foreign;
    foreign.text = "foreign";
    ASSERT_TRUE(W::InsertMenuItem(bar.GetNativeHandle(), -1, foreign));
    application.SetMainWindow(&window);

    W::WindowSystem& system = W::WindowSystem::Instance();
    // Only the id and the two parameters are used below; Post names the receiving window.
    const W::Message framework = MenuCommand(bar, 0);
    const W::Message foreignItem = MenuCommand(bar, 1);
    // Three messages tell the cases apart: the main window's command for the framework's item, the
    // same command for another window, and the main window's command for a foreign item. The loop
    // keeps the first for itself and dispatches the other two, so each window receives exactly one
    // WM_MENUCOMMAND.
    system.Post(window.GetNativeHandle(), framework.id, framework.wParam, framework.lParam);
    system.Post(other.GetNativeHandle(), framework.id, framework.wParam, framework.lParam);
    system.Post(window.GetNativeHandle(), foreignItem.id, foreignItem.wParam, foreignItem.lParam);
    system.PostQuit(0);
    EXPECT_TRUE(application.Run());
    EXPECT_EQ(log, std::vector<std::string>{"Open"}) << "only the main window's command runs the item";
    EXPECT_EQ(std::count(window.m_received.begin(), window.m_received.end(), W::WM_MENUCOMMAND), 1)
        << "the foreign item's command is dispatched";
    EXPECT_EQ(std::count(other.m_received.begin(), other.m_received.end(), W::WM_MENUCOMMAND), 1);
    application.SetMainWindow(nullptr);
}

TEST(GUIApplication, AMainMenuKeepsTheClientSize)
{
    CApplication application(nullptr);
    CApplicationWindowDouble window;
    application.SetMainWindow(&window);
    // Both sizes are taken before the menu exists, because the bar must be paid for by the outer
    // height and not by the client area.
    const Orvex::Core::C2DSize before = GetClientSize(window.GetNativeHandle());
    const Orvex::Core::C2DSize outerBefore = GetWindowOuterSize(window.GetNativeHandle());
    IMenu* menu = application.CreateMainMenu(nullptr, nullptr, true);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetTitle(), "MainMenu");
    application.SetMainMenu(menu);
    EXPECT_EQ(W::GetMenu(window.GetNativeHandle()), menu->GetNativeHandle());
    const Orvex::Core::C2DSize after = GetClientSize(window.GetNativeHandle());
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    // The window grows by exactly one menu bar: an outer height of 300 becomes 300 plus SM_CYMENU.
    EXPECT_EQ(GetWindowOuterSize(window.GetNativeHandle()).height,
              outerBefore.height + W::WindowSystem::Instance().GetSystemMetrics(W::SM_CYMENU));
    // Quit takes the bar off the window.
    application.Quit();
    EXPECT_FALSE(W::GetMenu(window.GetNativeHandle()));
    // Also takes the quit out of the queue, so it cannot end a later test's loop.
    EXPECT_TRUE(QuitIsQueued());
    application.SetMainWindow(nullptr);
    // Deleted by the test, and only after Quit has taken the bar off the window that was showing
    // it.
    delete menu;
}

} // namespace
