// The standalone program's handler: its start with or without stored
// settings, the files named on the command line, the Edit menu and its exit.
#include "PluginApplicationSupport.h"

#include "Orvex/Audio/IO/DeviceMessages.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/CPluginPresets.h"
#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/RunApplication.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <fstream>
#include <functional>

namespace ApplicationTests
{
namespace
{

namespace W = Platform::Windowing;
using OrvexExt::StandAlonePlugin::CPluginApplication;

using PluginApplication = ApplicationFixture;

// Item `index` of the menu bar's "Edit" menu, as the menu layer holds it.
W::MenuItemInfo EditItem(CPluginApplication& app, int index)
{
    // Reads the native menu again on each call, so a test sees the state at that moment and not a
    // copy from before an action. A failed lookup is recorded as a test failure and an item with
    // its default values is returned.
    W::MenuItemInfo edit;
    W::MenuItemInfo item;
    EXPECT_TRUE(W::GetMenuItemInfo(app.GetMainMenu()->GetNativeHandle(), 0, edit));
    EXPECT_TRUE(W::GetMenuItemInfo(edit.subMenu, index, item));
    return item;
}

// Compares with the whole mask, since a test for non-zero would also accept a part of it if the
// mask has several bits.
bool Greyed(const W::MenuItemInfo& item)
{
    return (item.state & W::MFS_GRAYED) == W::MFS_GRAYED;
}

// The path comes back as an array that the caller has to free, which the unique_ptr does after the
// text is copied into the result. A null path becomes an empty string.
std::string CurrentPresetPath(CPluginApplication& app)
{
    const std::unique_ptr<char[]> path(app.GetPlugin().GetInternals().GetPresets().GetCurrentPresetFilePath());
    return path != nullptr ? path.get() : "";
}

// Runs the first start once for each button. The answer is the button's position in the box: 0 for
// "Ok", 1 for "Cancel".
TEST_F(PluginApplication, AFirstRunOffersToConfigureTheInterfaceOverTheShownWindow)
{
    for (const int answer : {1, 0})
    {
        SCOPED_TRACE(answer == 0 ? "Ok" : "Cancel");
        // The round before wrote its settings in Exit. If they stayed, the second start would find
        // them and not ask.
        std::filesystem::remove(SettingsPath());
        Boxes().Clear();
        Boxes().SetAnswer(answer);
        CPluginApplication& app = Start();
        // Stops the test here when no box was shown, since front() on an empty list is undefined.
        ASSERT_EQ(Boxes().ShownCount(), 1U);
        const W::MessageBoxRequest box = Boxes().Shown().front();
        EXPECT_EQ(box.title, "Configure Audio Interface?");
        EXPECT_EQ(box.text, "The audio/MIDI interfaces have not been configured yet.\n"
                            "Do you want to open the audio preferences to set them up now?");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Ok", "Cancel"}));
        EXPECT_EQ(box.icon, W::MessageBoxIcon::None);
        EXPECT_EQ(box.owner, app.GetMainWindow().GetNativeHandle());
        EXPECT_TRUE(m_system.IsWindowVisible(app.GetMainWindow().GetNativeHandle()));
        EXPECT_TRUE(app.GetEngine().IsAudioRunning());
        // The preferences open for "Ok" only; the window and the audio run for both answers.
        EXPECT_EQ(app.GetPrefsWindow().HasNativeHandle(), answer == 0);
        EXPECT_EQ(app.GetEngine().GetBufferSize(), OrvexExt::StandAlonePlugin::CAudioMIDIEngine::kDefaultBlockSize);
        EXPECT_EQ(app.Exit(), 0);
        // Both have to be gone, in this order, before the next round's Start replaces the handler.
        application.reset();
        handler.reset();
    }
}

TEST_F(PluginApplication, ADeviceThatCannotOpenStillLetsTheProgramStart)
{
    // Set before Start, because the device is opened during Init.
    subSystem->failOpening = true;
    CPluginApplication& app = Start();
    EXPECT_TRUE(m_system.IsWindowVisible(app.GetMainWindow().GetNativeHandle()));
    EXPECT_FALSE(app.GetEngine().IsAudioRunning());
    // No settings are stored here, so one box is expected, as in a first run with a working
    // device.
    EXPECT_EQ(Boxes().ShownCount(), 1U);
    EXPECT_EQ(app.Exit(), 0);
}

// ALSA's complaints while the devices are probed (and any later) go to a
// file beside the settings, not to the terminal.
TEST_F(PluginApplication, WhatTheAudioDriversSayGoesToTheLogBesideTheSettings)
{
    // Only the last part of the path is exchanged: audio-midi-setup.xml becomes
    // audio-devices-log.txt in the same folder.
    const std::string logPath =
        std::filesystem::path(SettingsPath()).replace_filename("audio-devices-log.txt").string();
    // Given before the handler exists, yet expected in the file after Start, so a message that
    // comes too early for the file must be held and written later.
    Orvex::Audio::IO::KeepDeviceMessage("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.front");
    CPluginApplication& app = Start();
    EXPECT_EQ(Halvane::Testing::ReadWholeFile(logPath),
              "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.front\n");
    // The second message has to be added behind the first one, not replace it, which is why the
    // last check compares the whole file.
    Orvex::Audio::IO::KeepDeviceMessage("ALSA lib seq_hw.c:466:(snd_seq_hw_open) open /dev/snd/seq failed");
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_EQ(Halvane::Testing::ReadWholeFile(logPath),
              "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.front\n"
              "ALSA lib seq_hw.c:466:(snd_seq_hw_open) open /dev/snd/seq failed\n");
}

// Three starts share one settings file: the first writes it, the second reads it and the third
// finds it cut off.
TEST_F(PluginApplication, StoredSettingsAreUsedWithoutAskingAndADamagedFileAsks)
{
    {
        // The block ends the life of this reference together with the handler it refers to, so the
        // name can be used again below.
        CPluginApplication& app = Start();
        app.GetEngine().SetBufferSize(512);
        app.Exit();
        application.reset();
        handler.reset();
    }
    ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    // Removes the first run's question from the record, so that the count below belongs to the
    // second start alone.
    Boxes().Clear();
    CPluginApplication& app = Start();
    EXPECT_EQ(Boxes().ShownCount(), 0U);
    EXPECT_EQ(app.GetEngine().GetBufferSize(), 512);
    EXPECT_TRUE(app.GetEngine().IsAudioRunning());
    app.Exit();
    application.reset();
    handler.reset();

    // The temporary stream is closed at the end of this statement, so the broken XML is on disk
    // before Start reads it.
    std::ofstream(SettingsPath(), std::ios::trunc) << "<Config><Audio";
    Boxes().Clear();
    Start();
    EXPECT_EQ(Boxes().ShownCount(), 1U);
}

// A file is taken when its name ends in ".preset", in lower case, and it can be loaded; a refused
// file leaves the current preset as it was.
TEST_F(PluginApplication, ThePresetOnTheCommandLineLoadsAndOtherFilesAreIgnored)
{
    CPluginApplication& app = Start();
    const std::string preset = m_home / "a.preset";
    ASSERT_TRUE(app.GetPlugin().GetInternals().GetPresets().SavePresetFile(preset.c_str(), nullptr));
    // Moves the current path off the saved file, so that the match after OpenFile has to come from
    // the load and not from the save.
    app.GetPlugin().GetInternals().GetPresets().SetCurrentPresetFilePath("");
    const std::string text = m_home.WriteFile("b.txt", "not a preset");
    // Gets the content of the valid preset in the next line, which leaves the upper-case extension
    // as the one reason to refuse it.
    const std::string upper = m_home.WriteFile("c.PRESET", "");
    std::filesystem::copy_file(preset, upper, std::filesystem::copy_options::overwrite_existing);
    // Has ".preset" in the middle of its name, which a plain search for the text would accept.
    const std::string dotted = m_home.WriteFile("d.preset.txt", "");

    EXPECT_TRUE(app.OpenFile(preset.c_str()));
    EXPECT_EQ(CurrentPresetPath(app), preset);
    for (const std::string& other : {text, upper, dotted, m_home / "missing.txt"})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(app.OpenFile(other.c_str()));
        EXPECT_EQ(CurrentPresetPath(app), preset);
    }
    // The extension is right but there is no file, so the name alone isn't enough.
    EXPECT_FALSE(app.OpenFile((m_home / "missing.preset").c_str()));
}

// Checks each state twice, on the action and on the native menu item, since the menu has to follow
// the history without being opened.
TEST_F(PluginApplication, TheEditMenuFollowsTheHistoryAndItsKeysRunTheActions)
{
    CPluginApplication& app = Start();
    ASSERT_NE(app.GetMainMenu(), nullptr);
    EXPECT_STREQ(app.GetUndoAction().GetInfo().GetName(), "Undo");
    EXPECT_STREQ(app.GetRedoAction().GetInfo().GetName(), "Redo");
    EXPECT_STREQ(app.GetPrefsAction().GetInfo().GetName(), "Audio/MIDI Preferences");
    EXPECT_FALSE(app.GetUndoAction().IsEnabled());
    EXPECT_FALSE(app.GetRedoAction().IsEnabled());
    // rfind with position 0 matches at the start only, so the item's text may go on after the
    // name. Items 0, 1 and 2 are Undo, Redo and the preferences.
    EXPECT_EQ(EditItem(app, 0).text.rfind("Undo", 0), 0U);
    EXPECT_EQ(EditItem(app, 2).text.rfind("Audio/MIDI Preferences", 0), 0U);
    EXPECT_TRUE(Greyed(EditItem(app, 0)));
    EXPECT_TRUE(Greyed(EditItem(app, 1)));
    EXPECT_FALSE(Greyed(EditItem(app, 2)));

    Orvex::Serialization::IHistoryManager& history = app.GetPlugin().GetInternals().GetUndoHistory();
    // One state stored before the change and one after it give the history a step to go back.
    history.StoreState();
    app.GetPlugin().GetProcessor()->GetParameters().GetAt(0)->SetValue(0.75);
    history.StoreState();
    ASSERT_TRUE(history.CanUndo());
    EXPECT_TRUE(app.GetUndoAction().IsEnabled());
    EXPECT_FALSE(Greyed(EditItem(app, 0)));

    // Presses the keys in the given order and lets them go in reverse. For Ctrl, Shift, Z the
    // releases take the indices 2, 1, 0, so the modifiers are still down when Z is pressed and
    // released.
    const auto chord = [this](std::vector<W::VirtualKey> keys) {
        for (const bool down : {true, false})
            for (std::size_t i = 0; i < keys.size(); ++i)
            {
                W::KeyInput input;
                input.key = down ? keys[i] : keys[keys.size() - 1 - i];
                input.down = down;
                m_system.InputKey(input);
            }
        // The quit message is posted after the keys, so Run works through them and then returns.
        // The application's own loop is used because Pump only translates and dispatches.
        m_system.PostQuit(0);
        application->Run();
    };
    // Key input goes to the window with the focus, so without this the shortcuts would not reach
    // the main window.
    m_system.SetFocus(app.GetMainWindow().GetNativeHandle());
    chord({W::VK_CONTROL, 'Z'});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_FALSE(app.GetUndoAction().IsEnabled());
    EXPECT_TRUE(app.GetRedoAction().IsEnabled());
    EXPECT_TRUE(Greyed(EditItem(app, 0)));
    EXPECT_FALSE(Greyed(EditItem(app, 1)));
    chord({W::VK_CONTROL, W::VK_SHIFT, 'Z'});
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(app.GetRedoAction().IsEnabled());
    // Still closed, since the first-run question was answered with "Cancel"; the window seen after
    // Ctrl+P is therefore opened by the shortcut.
    EXPECT_FALSE(app.GetPrefsWindow().HasNativeHandle());
    chord({W::VK_CONTROL, 'P'});
    EXPECT_TRUE(app.GetPrefsWindow().HasNativeHandle());
    // The window system is shared by all tests in the program, so the focus must not stay on this
    // test's window.
    m_system.SetFocus({});
}

// Closes its main window once the loop runs.
class CClosingApplication : public CPluginApplication
{
public:
    CClosingApplication() : CPluginApplication(TestProduct()) {}
    bool Init(Orvex::GUI::IApplication& application) override
    {
        const bool result = CPluginApplication::Init(application);
        // Post only queues the message, so the window is not closed inside Init but when the loop
        // takes the message out.
        W::WindowSystem::Instance().Post(GetMainWindow().GetNativeHandle(), W::WM_CLOSE, 0, 0);
        return result;
    }
};

// RunApplication builds, runs and destroys the handler through the two functions below. The
// fixture's own handler and application stay null, and TearDown's resets do nothing.
TEST_F(PluginApplication, ClosingTheMainWindowQuitsAndWritesTheSettingsEvenWithoutThePreferences)
{
    // Makes sure that the file found after the run was written by this run.
    std::filesystem::remove(SettingsPath());
    static int liveSessions = -1;
    const auto make = []() -> Orvex::GUI::IApplicationHandler* { return new CClosingApplication; };
    const auto destroy = [](Orvex::GUI::IApplicationHandler* made) {
        // Called between Exit and the destructor, the one moment at which a stopped engine with an
        // open session can be seen.
        auto* app = dynamic_cast<CClosingApplication*>(made);
        // Exit leaves the engine open and stopped; the handler's end closes it.
        EXPECT_FALSE(app->GetEngine().IsAudioRunning());
        EXPECT_NE(app->GetEngine().GetSession(), nullptr);
        EXPECT_FALSE(app->GetMainWindow().HasNativeHandle());
        EXPECT_FALSE(app->GetPrefsWindow().HasNativeHandle());
        EXPECT_EQ(app->GetMainMenu(), nullptr);
        CPluginApplication::Destroy(made);
    };
    const char* argv[] = {"Halvane"};
    EXPECT_EQ(Orvex::GUI::RunApplication(make, destroy, 1, argv), 0);
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    // Read after the handler is destroyed, so zero shows that its end closed the session which
    // Exit had left open.
    liveSessions = subSystem->liveSessions;
    EXPECT_EQ(liveSessions, 0);
}

// Runs a function each time the events it is connected to fire.
class CCall : public Orvex::Core::ICommand
{
public:
    // DisconnectAll finds a command by its address, so the object has to stay where it is while it
    // is connected.
    explicit CCall(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

// Finds out the order of the shutdown from inside the engine's running-changed event: each time it
// fires, the command notes what is already done and what is still open.
TEST_F(PluginApplication, ExitSavesThenStopsThenClosesAndTheEndDetachesTheProcessorBeforeTheEngineCloses)
{
    CPluginApplication& app = Start();
    // Start leaves the preferences closed. They are opened here so that the log can show whether
    // they outlast the stop.
    app.GetPrefsWindow().Show();
    Pump();
    ASSERT_TRUE(app.GetPrefsWindow().HasNativeHandle());
    // With the file gone, "settings written" can appear in an entry only if Exit saved before the
    // event fired.
    std::filesystem::remove(SettingsPath());
    std::vector<std::string> log;
    CCall running([&] {
        CPluginApplication* live = handler.get();
        if (live == nullptr)
            return;
        std::string entry = live->GetEngine().IsRunningFlag() ? "start" : "stop";
        if (std::filesystem::exists(SettingsPath()))
            entry += ", settings written";
        if (live->GetPrefsWindow().HasNativeHandle())
            entry += ", preferences open";
        if (live->GetMainWindow().HasNativeHandle())
            entry += ", main window open";
        log.push_back(entry);
    });
    app.GetEngine().GetRunningChangedEvent().Connect(running);
    EXPECT_EQ(app.Exit(), 0);
    // A single entry that has the stop, the written file and both windows proves the order: save,
    // then stop, then close. A close before the stop would drop "main window open" from it.
    EXPECT_EQ(log, (std::vector<std::string>{"stop, settings written, preferences open, main window open"}));
    EXPECT_FALSE(app.GetPrefsWindow().HasNativeHandle());
    EXPECT_FALSE(app.GetMainWindow().HasNativeHandle());
    EXPECT_EQ(app.GetMainMenu(), nullptr);
    // Stopped but open until the end.
    EXPECT_NE(app.GetEngine().GetSession(), nullptr);

    // The processor must be null by the time the engine closes, or the engine would still hold a
    // processor while the plug-in is being taken down.
    CCall closing([&] {
        if (handler != nullptr)
            log.push_back(handler->GetEngine().GetProcessor() == nullptr ? "close without processor"
                                                                          : "close with processor");
    });
    app.GetEngine().GetRunningChangedEvent().DisconnectAll(&running);
    app.GetEngine().GetRunningChangedEvent().Connect(closing);
    application.reset();
    // Cleared after the application is gone, so that only what the handler's destructor causes is
    // compared.
    log.clear();
    // The handler pointer stays set while its destructor runs.
    delete handler.get();
    (void)handler.release();
    EXPECT_EQ(log, (std::vector<std::string>{"close without processor"}));
    EXPECT_EQ(subSystem->liveSessions, 0);
}

// The title is searched for the product's name, not compared with it, so it may hold more text.
TEST_F(PluginApplication, TheNameAndTheWindowTitleAreTheProducts)
{
    CPluginApplication& app = Start();
    EXPECT_STREQ(app.GetName(), "Test Plug");
    EXPECT_NE(m_system.GetWindowText(app.GetMainWindow().GetNativeHandle()).find("Test Plug"), std::string::npos);
    // The engine drives the plug-in's own processor.
    EXPECT_EQ(app.GetEngine().GetProcessor(), app.GetPlugin().GetProcessor());
}

// The plug-in framework's own skin GUI (without a skin to load here) as the
// main window's editor, closed with the window at exit.
TEST_F(PluginApplication, ASkinGUIOpensAsTheMainWindowsEditorAndClosesWithIt)
{
    // Start always uses the unchanged TestProduct, so its steps are repeated here in the same
    // order with one function exchanged.
    OrvexExt::StandAlonePlugin::PluginApplicationDefinition product = TestProduct();
    product.createSkinGUI = []() -> Orvex::Audio::Plugin::IPluginGUI* { return Orvex::Audio::Plugin::CreateSkinGUI(); };
    handler = std::make_unique<CPluginApplication>(product);
    application = std::make_unique<Orvex::GUI::CApplication>(handler.get());
    // Stops the test on failure, since the lines below need the main window.
    ASSERT_TRUE(handler->Init(*application));
    Pump();
    EXPECT_TRUE(m_system.IsWindowVisible(handler->GetMainWindow().GetNativeHandle()));
    EXPECT_NE(handler->GetMainWindow().GetEditor(), nullptr);
    EXPECT_EQ(handler->Exit(), 0);
    EXPECT_FALSE(handler->GetMainWindow().HasNativeHandle());
}

} // namespace
} // namespace ApplicationTests
