/*
 * Checks the script menu of the load action and its load and save dialogs against real files in a
 * temporary folder. The fixture creates a factory and a user scripts folder, puts the script path
 * and file name strings into a fake model and connects the action through a wrapper that adds the
 * widget. Tests compare the menu as text or run its items, or they prepare a dialog answer and
 * then call the handler that shows the dialog. The outcome is read back from the two strings,
 * where scripts in the two folders are stored with a macro in place of the folder.
 */
#include "Filters/App/CHalvaneLoadAction.h"

#include "AppActionTest.h"
#include "Orvex/Audio/Plugin/SkinGUI/FakePluginFolders.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Platform/Windowing/FileDialogPatterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ReadText;
using Orvex::DataModel::Objects::CCaptureString;
using PluginsFilters::CHalvaneLoadAction;
using SkinGUITest::DescribeMenu;
using SkinGUITest::RunMenuItem;

// The fake model with the skin's widget (one without a native window: the
// dialogs it owns have no owner).
class CModelWithWidget : public Orvex::AppEngine::IAppModelConnect
{
public:
    // The entry is given a pointer to the widget member, so the widget is declared first and
    // destroyed last. The cast selects the widget's IWidget part, to match the interface ID
    // registered with it.
    explicit CModelWithWidget(OrvexTest::CFakeAppModel& model) : m_model(model), m_entry(1)
    {
        m_entry.AddInterface(static_cast<Orvex::GUI::IWidget*>(&m_widget), 0, Orvex::GUI::IWidget::kInterfaceId);
    }
    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        // Only the widget's id is answered here; other ids go to the fake model, so strings added
        // to it are found through this wrapper as well.
        return std::string(id) == "orvexUI.widget" ? &m_entry : m_model.GetObject(id);
    }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

private:
    OrvexTest::CFakeAppModel& m_model;
    Orvex::GUI::CWidget m_widget;
    Orvex::Runtime::CDynamicObject m_entry;
};

// A factory scripts folder and the user's scripts folder, the script path
// string and the file-name string.
class ScriptMenuTest : public Halvane::Testing::AppActionTest
{
protected:
    // The base comes first, because the temporary folder and the model are used right after it.
    // The strings are in the model before any test connects an action.
    void SetUp() override
    {
        AppActionTest::SetUp();
        fs::create_directories(Factory() / "Delays");
        temp.WriteFile("factory/gain.cxx", "// gain");
        temp.WriteFile("factory/Delays/echo.cxx", "// echo");
        fs::create_directories(User());
        model.Add("dsp.input_string0", path);
        model.Add("name", fileName);
        withWidget = std::make_unique<CModelWithWidget>(model);
    }

    fs::path Factory() const { return temp.Path() / "factory"; }
    fs::path User() const { return UserFolder() / "Scripts"; }

    // Builds an action the way the program's factory does and connects it to the model with the
    // widget. The result of Connect goes to the caller only if asked for; the action is returned
    // either way.
    std::unique_ptr<CHalvaneLoadAction> MakeMenu(bool* connected = nullptr)
    {
        PluginsFilters::CHalvaneLoadActionFactory factory(Factory().c_str());
        factory.SetContext(&log);
        // The factory's result is cast to the concrete class because the tests call its menu and
        // dialog methods directly.
        std::unique_ptr<CHalvaneLoadAction> action(dynamic_cast<CHalvaneLoadAction*>(
            factory.CreateAction(OrvexTest::MakeAttributes({{"script_file_name_string_id", "name"}}))));
        action->SetListener(&log);
        const bool result = action->Connect(*withWidget);
        if (connected != nullptr)
            *connected = result;
        return action;
    }

    // Fills a new menu on each call, so the text shows the folders and the script path as they are
    // at that moment.
    std::string Menu(CHalvaneLoadAction& action)
    {
        Orvex::GUI::CPopupMenu menu;
        action.FillScriptMenu(menu);
        return DescribeMenu(menu);
    }

    CCaptureString path;
    CCaptureString fileName;
    std::unique_ptr<CModelWithWidget> withWidget;
};

TEST_F(ScriptMenuTest, MenuListsFactoryScriptsThenTheUsersThenTheCommands)
{
    // A folder without scripts, which must not appear in the menu.
    fs::create_directories(User() / "Empty");
    fs::create_directories(User() / "Mine");
    // These paths, relative to the temporary folder, lead into the same folder as User().
    temp.WriteFile("docs/Tollan Audio/Halvane/Scripts/Mine/fuzz.cxx", "// fuzz");
    temp.WriteFile("docs/Tollan Audio/Halvane/Scripts/foo.x64", "ELF");
    // Neither this file nor the next may be listed: one is no script, and the other's extension is
    // in capitals, which does not count as ".cxx".
    temp.WriteFile("docs/Tollan Audio/Halvane/Scripts/notes.txt", "x");
    temp.WriteFile("docs/Tollan Audio/Halvane/Scripts/Echo.CXX", "x");
    auto action = MakeMenu();
    // Folders come before files, and the user's entries stand at the top level while the factory's
    // sit in a submenu. Extensions are hidden, but a native module is marked "(bin)". Saving is
    // grey because no script has been chosen yet.
    EXPECT_EQ(Menu(*action), "Factory Scripts\n"
                             "  Delays\n"
                             "    echo\n"
                             "  gain\n"
                             "Mine\n"
                             "  fuzz\n"
                             "foo (bin)\n"
                             "-\n"
                             "Load Script...\n"
                             "Save Script As... (grey)\n");

    // The menu described above is gone by now, so a second one is filled and kept alive while its
    // items are run.
    Orvex::GUI::CPopupMenu menu;
    action->FillScriptMenu(menu);
    ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "foo (bin)"));
    // The file on disk is foo.x64, but the stored path ends in ".bin".
    EXPECT_STREQ(path.GetValue(), "%USER_SCRIPTS_PATH%/foo.bin");
    EXPECT_STREQ(fileName.GetValue(), "foo.bin");
    ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "echo"));
    // The path keeps the subfolder below the macro, while the file name string gets only the last
    // part.
    EXPECT_STREQ(path.GetValue(), "%FACTORY_SCRIPTS_PATH%/Delays/echo.cxx");
    EXPECT_STREQ(fileName.GetValue(), "echo.cxx");
}

TEST_F(ScriptMenuTest, EmptyFactoryFolderSaysNone)
{
    // Removes the scripts written by SetUp and then creates the folder again, so it exists but is
    // empty.
    fs::remove_all(Factory());
    fs::create_directories(Factory());
    auto action = MakeMenu();
    EXPECT_EQ(Menu(*action), "Factory Scripts\n"
                             "  (None) (grey)\n"
                             "-\n"
                             "Load Script...\n"
                             "Save Script As... (grey)\n");
    EXPECT_TRUE(action->GetFactoryScripts().scripts.empty());
}

TEST_F(ScriptMenuTest, SaveScriptAsNeedsAnExistingScriptThatIsNotAModule)
{
    struct Row
    {
        const char* path;
        bool enabled;
    };
    // The module exists on disk, so the "comp.bin" row below is refused for being a module and not
    // for being absent.
    temp.WriteFile("factory/comp.x64", "ELF");
    const Row rows[] = {{"%FACTORY_SCRIPTS_PATH%/gain.cxx", true},
                        {"%FACTORY_SCRIPTS_PATH%/comp.bin", false},
                        {"%FACTORY_SCRIPTS_PATH%/missing.cxx", false},
                        {"", false}};
    auto action = MakeMenu();
    for (const Row& row : rows)
    {
        // The path changes after the action was connected, so the answer has to come from the
        // current value on each call.
        path.SetValue(row.path);
        EXPECT_EQ(action->CanSaveScriptAs(), row.enabled) << row.path;
    }
}

TEST_F(ScriptMenuTest, ConnectNeedsTheScriptStringAndTheWidget)
{
    bool connected = false;
    auto action = MakeMenu(&connected);
    EXPECT_TRUE(connected);
    // Made by the base fixture on the model without the wrapper, so only the widget lookup differs
    // in the model's objects.
    auto plain = Make(PluginsFilters::CHalvaneLoadActionFactory(Factory().c_str()), {}, &connected);
    EXPECT_FALSE(connected) << "the plain model has no widget";
    // Without a widget the menu does nothing.
    plain->Execute();
    EXPECT_EQ(dialogs->ShownCount(), 0u);
}

TEST_F(ScriptMenuTest, SavingAFactoryScriptIntoTheUserFolderStoresTheUserMacro)
{
    path.SetValue("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    auto action = MakeMenu();
    // The answer has to be in place before the handler runs, since the handler asks for it while
    // it runs.
    dialogs->SetAnswer(Chosen((User() / "my gain.cxx").string()));
    action->OnSaveScriptAsDialog();
    ASSERT_EQ(dialogs->ShownCount(), 1u);
    const auto request = dialogs->Shown()[0];
    EXPECT_EQ(request.title, "Save Current DSP Script file As...");
    EXPECT_EQ(request.defaultExtension, "cxx");
    // The dialog returned an absolute path. As it lies in the user's scripts folder, that part is
    // replaced by the macro, and the space in the name is kept.
    EXPECT_STREQ(path.GetValue(), "%USER_SCRIPTS_PATH%/my gain.cxx");
    // The text that SetUp wrote to the factory's gain.cxx, which shows that the file was really
    // copied.
    EXPECT_EQ(ReadText(User() / "my gain.cxx"), "// gain");
}

TEST_F(ScriptMenuTest, FailedCopyTellsTheUserAndKeepsThePath)
{
    path.SetValue("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    auto action = MakeMenu();
    // The parent folder does not exist, so the copy cannot be created there.
    dialogs->SetAnswer(Chosen((temp.Path() / "no such folder" / "x.cxx").string()));
    action->OnSaveScriptAsDialog();
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].title, "Copy Script File Failed");
    EXPECT_EQ(boxes->Shown()[0].text,
              "Failed to copy script file. Please check that you have write access to this location.");
    // The path may move to the new file only after the copy has succeeded; otherwise it would name
    // a file that does not exist.
    EXPECT_STREQ(path.GetValue(), "%FACTORY_SCRIPTS_PATH%/gain.cxx");
}

// "Load Script..." opens beside the current script, else in the user's
// scripts, and lists only what the menu would: scripts and native modules.
TEST_F(ScriptMenuTest, LoadDialogOpensBesideTheCurrentScriptAndListsOnlyScripts)
{
    const std::string elsewhere = temp.WriteFile("elsewhere.cxx", "// x");
    struct Case
    {
        std::string current;
        std::string folder;
    };
    // Only the folder of the current script has to exist: mine.cxx is never written, yet its
    // folder is used. In the last row the folder "gone" is absent too, so the dialog falls back to
    // the user's scripts, as it does with no script at all.
    const Case cases[] = {
        {"%FACTORY_SCRIPTS_PATH%/Delays/echo.cxx", (Factory() / "Delays").string()},
        {"%USER_SCRIPTS_PATH%/mine.cxx", User().string()},
        {elsewhere, temp.Path().string()},
        {"", User().string()},
        {(temp.Path() / "gone" / "old.cxx").string(), User().string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        path.SetValue(c.current.c_str());
        auto action = MakeMenu();
        // Forgets the dialog of the previous case, so that the count of one and index 0 below
        // refer to this case.
        dialogs->Clear();
        // A default answer carries no chosen file and stands for a cancelled dialog.
        dialogs->SetAnswer(Platform::Windowing::FileDialogAnswer{});
        action->OnLoadScriptDialog();
        ASSERT_EQ(dialogs->ShownCount(), 1u);
        const auto request = dialogs->Shown()[0];
        EXPECT_EQ(request.initialDirectory, c.folder);
        EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{{"dsp scripts", "*.cxx;*.x64"}}));
        EXPECT_STREQ(path.GetValue(), c.current.c_str()) << "a cancelled dialog changed the script";
    }
    // The filter text above is only a string, so the matcher is tried on the same patterns: both
    // kinds of script must pass, while logs and the near miss "gain.hxx" must not.
    EXPECT_TRUE(Platform::Windowing::MatchesFilterPatterns("gain.cxx", "*.cxx;*.x64"));
    EXPECT_TRUE(Platform::Windowing::MatchesFilterPatterns("comp.x64", "*.cxx;*.x64"));
    for (const char* other : {"dsplog-46.txt", "Halvane.log", "jackd.pid", "gain.hxx"})
        EXPECT_FALSE(Platform::Windowing::MatchesFilterPatterns(other, "*.cxx;*.x64")) << other;
}

TEST_F(ScriptMenuTest, LoadedModuleIsStoredAbsoluteAsABinPath)
{
    // Written to the temporary folder itself, outside both script folders, so no macro applies.
    const std::string module = temp.WriteFile("comp.x64", "ELF");
    auto action = MakeMenu();
    dialogs->SetAnswer(Chosen(module));
    action->OnLoadScriptDialog();
    ASSERT_EQ(dialogs->ShownCount(), 1u);
    EXPECT_EQ(dialogs->Shown()[0].title, "Open DSP Script file");
    EXPECT_TRUE(dialogs->Shown()[0].fileMustExist);
    // The folder stays absolute and only the extension changes, from comp.x64 to comp.bin; the
    // file name string follows the stored form.
    EXPECT_STREQ(path.GetValue(), (temp / "comp.bin").c_str());
    EXPECT_STREQ(fileName.GetValue(), "comp.bin");
}

} // namespace
