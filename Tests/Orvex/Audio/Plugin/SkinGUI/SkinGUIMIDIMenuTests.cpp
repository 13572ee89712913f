#include "FakePluginFolders.h"
#include "MIDISettingsTestSupport.h"
#include "SkinGUITestSupport.h"

#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIControlSetupDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISetupCommands.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"
#include "Orvex/AppEngine/SkinHost/SkinHostTestSupport.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CPopupMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace SkinGUITest
{
namespace
{

namespace P = Orvex::Audio::Plugin;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::IConstAction;

// Owns its parameters and lists them as P0, P1 and so on, each a real value from 0 to 1. The
// bounds are checked by at(), which throws for an index past the end. A negative index throws too,
// as the cast turns it into a huge unsigned number.
struct CParams : Orvex::Containers::IVector<ICaptureParam>
{
    explicit CParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            params.push_back(std::make_unique<Orvex::DataModel::Objects::CCaptureParam>());
            params.back()->GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(
                Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0, ("P" + std::to_string(i)).c_str());
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(params.size()); }
    ICaptureParam* GetAt(std::int32_t index) override { return params.at(static_cast<std::size_t>(index)).get(); }
    const ICaptureParam* GetAt(std::int32_t index) const override
    {
        return params.at(static_cast<std::size_t>(index)).get();
    }
    // Each parameter lives on its own allocation, so a pointer from GetAt stays good for as long
    // as this list lives.
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::CCaptureParam>> params;
};

// Counts how often it is run. Tests compare the count before and after a step, or with an exact
// number where the counter starts unused.
struct CCount : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// A plug-in with four input settings over two input parameters and one
// output setting over three output parameters.
struct CMIDIFixture : CGUIFixture
{
    // Only fills in the connections and leaves the GUI unattached, so that a test can still drop
    // or swap one before it calls SetConnections.
    CMIDIFixture()
    {
        connections.midiController = &controller;
        connections.inputParams = &inputs;
        connections.outputParams = &outputs;
        connections.midiInputDefault = &useGlobalInput;
        connections.midiOutputDefault = &useGlobalOutput;
    }
    // The connections point at members of this fixture, which are destroyed before the base and
    // its GUI. The GUI has to let go of them here, while they still exist.
    ~CMIDIFixture()
    {
        if (gui)
            gui->SetConnections(nullptr);
    }

    // The counts differ on purpose in both directions: with four settings over two parameters the
    // parameters run out first, with one setting over three the settings do.
    P::CMIDIController controller{4, 1};
    CParams inputs{2};
    CParams outputs{3};
    std::atomic<bool> useGlobalInput{true};
    std::atomic<bool> useGlobalOutput{true};
    P::CGUIConnections connections;
};

// Builds a skin with one invisible button per id, which is enough to make the skin require each of
// those actions. The ids go in unescaped, and an empty list gives a skin without buttons.
std::string SkinNaming(std::initializer_list<const char*> ids)
{
    std::string skin = "<SKIN>";
    for (const char* id : ids)
        skin += std::string("<INVISIBLE_ACTION_BUTTON action_id=\"") + id + "\"/>";
    return skin + "</SKIN>";
}

// A setup needs both a setting and a parameter at its index. Inputs have min(4, 2) = 2, so input0
// and input1 exist; outputs have min(1, 3) = 1, so only output0 does. The "all controls" and the
// two preset step setups belong to no single index and come along with them.
TEST(SkinGUIMIDIMenus, ControlSetupsAreOfferedForTheCommonCountOnly)
{
    CMIDIFixture f;
    f.gui->SetConnections(&f.connections);
    ASSERT_NE(f.gui->GetMIDIProxy(), nullptr);
    const std::initializer_list<const char*> offered = {
        "Show_dsp.input0_ControlSetup", "Show_dsp.input1_ControlSetup",     "Show_dsp.output0_ControlSetup",
        "Show_AllControls_Setup",       "Show_NextPreset_ControlSetup", "Show_PreviousPreset_ControlSetup"};
    ASSERT_TRUE(f.AttachWith(SkinNaming(offered)));
    // No message box came up, so the skin found everything it named.
    EXPECT_EQ(f.Boxes(), 0U);
    for (const char* id : offered)
        EXPECT_NE(f.Find<IConstAction>(id), nullptr) << id;
    EXPECT_STREQ(f.Find<IConstAction>("Show_AllControls_Setup")->GetInfo().GetName(), "Control Settings Window...");

    // A setting without its parameter is not offered: the skin misses it.
    for (const char* beyond : {"Show_dsp.input2_ControlSetup", "Show_dsp.output1_ControlSetup"})
    {
        // Here input2 has a setting but no parameter, and output1 has a parameter but no setting.
        // Both have to fail alike.
        SCOPED_TRACE(beyond);
        // Counted afresh for each id, so that a box raised for the previous one cannot satisfy the
        // check below.
        const std::size_t boxes = f.Boxes();
        f.gui->SetPresetSkinPath(f.Write("beyond.xml", SkinNaming({beyond})).c_str());
        f.gui->LoadSkin();
        // The outcome is looked at only after the pending messages have run.
        HalvaneTests::DispatchPendingMessages();
        EXPECT_EQ(f.Find<IConstAction>(beyond), nullptr);
        EXPECT_GT(f.Boxes(), boxes);
    }

    // Detaching also takes the proxy away, so a pointer to it must not be kept beyond this call.
    f.gui->SetConnections(nullptr);
    EXPECT_EQ(f.gui->GetMIDIProxy(), nullptr);
}

// The input parameters are still connected here; without a controller there is neither a proxy nor
// a setup action. AttachWith is expected to succeed all the same, so its result does not tell
// whether the named action exists.
TEST(SkinGUIMIDIMenus, NoControllerNoControlSetups)
{
    CMIDIFixture f;
    f.connections.midiController = nullptr;
    f.gui->SetConnections(&f.connections);
    EXPECT_EQ(f.gui->GetMIDIProxy(), nullptr);
    ASSERT_TRUE(f.AttachWith("<SKIN><INVISIBLE_ACTION_BUTTON action_id=\"Show_dsp.input0_ControlSetup\"/></SKIN>"));
    EXPECT_EQ(f.Find<IConstAction>("Show_dsp.input0_ControlSetup"), nullptr);
}

// Attaches the GUI at once, because Make dereferences the MIDI proxy, which exists only while a
// controller is connected.
struct CCommandFixture : CMIDIFixture
{
    CCommandFixture()
    {
        gui->SetConnections(&connections);
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE(AttachWith("<SKIN/>"));
    }
    // The output command works on output setting 0, the input command on input setting 1, and both
    // use parameter 0 of their list. Tests of the input command must therefore look at setting 1.
    // The command works on objects of this fixture, so it is declared after the fixture and goes
    // first.
    std::unique_ptr<P::CAudioPluginSkinGUI::CMIDIAutomSetupCommand> Make(bool output)
    {
        P::IMIDICCSetting& setting = output ? *controller.GetOutputCCSettings().GetAt(0)
                                            : *controller.GetInputCCSettings().GetAt(1);
        return std::make_unique<P::CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(
            gui->GetSkinWidget(), setting, *gui->GetMIDIProxy(), *(output ? outputs : inputs).GetAt(0), capture,
            report, output ? &useGlobalOutput : &useGlobalInput, page, output);
    }
    // Fills a new menu on each call, so the text shows the state at that moment and two calls can
    // be compared.
    std::string Menu(const P::CAudioPluginSkinGUI::CMIDIAutomSetupCommand& command)
    {
        Orvex::GUI::CPopupMenu menu;
        command.FillMenu(menu);
        return DescribeMenu(menu);
    }
    // Records the gestures a command opens and closes: how many began and how deep they are nested
    // now.
    MIDISettingsTest::COpenerCapture capture;
    // Run by the command when the setting changes.
    CCount report;
    // Run by the choice for all controls, in place of opening a real settings page.
    CCount page;
};

// For an input the automation line is grey in both states and only its check mark follows the
// setting. For an output it can be chosen, and the captions name the output.
TEST(SkinGUIMIDIMenus, ParameterMenusShowTheFormAndTheSetting)
{
    CCommandFixture f;
    auto input = f.Make(false);
    f.controller.GetInputCCSettings().GetAt(1)->SetAutomationEnabled(false);
    EXPECT_EQ(f.Menu(*input), "MIDI Learn\nMIDI Unlearn\nEnable Automation (grey)\nControl Settings...\n"
                              "All Controls Settings...\n");
    f.controller.GetInputCCSettings().GetAt(1)->SetAutomationEnabled(true);
    EXPECT_EQ(f.Menu(*input), "MIDI Learn\nMIDI Unlearn\n[x] Enable Automation (grey)\nControl Settings...\n"
                              "All Controls Settings...\n");
    auto output = f.Make(true);
    EXPECT_EQ(f.Menu(*output), "MIDI Learn\nMIDI Unlearn\nEnable Automation Output\nControl Output Settings...\n"
                               "All Controls Output Settings...\n");
    // Choices are numbered by their place in the menu, from 0 for "MIDI Learn" to 4 for the
    // settings of all controls.
    output->RunChoice(0);
    // The 15 characters are 4 for the check mark and its space, 10 for the caption and 1 for the
    // line end.
    EXPECT_EQ(f.Menu(*output).substr(0, 15), "[x] MIDI Learn\n");
}

// The first choice starts learning, switches MIDI on for the setting and ends the use of the
// global inputs. The second only stops learning.
TEST(SkinGUIMIDIMenus, LearnTwiceIsOnThenOffAndLeavesTheMapping)
{
    CCommandFixture f;
    auto command = f.Make(false);
    P::IMIDICCSetting& setting = *f.controller.GetInputCCSettings().GetAt(1);
    setting.SetMIDIEnabled(false);
    // Taken after the setup above, so that only what the choice itself reports is counted.
    const int reports = f.report.count;
    command->RunChoice(0);
    EXPECT_TRUE(command->IsLearning());
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_FALSE(f.useGlobalInput.load());
    EXPECT_GT(f.report.count, reports);
    // Switched off by hand between the two choices. If stopping touched the setting, MIDI would be
    // on again below.
    setting.SetMIDIEnabled(false);
    command->RunChoice(0);
    EXPECT_FALSE(command->IsLearning());
    EXPECT_FALSE(setting.IsMIDIEnabled());
    // Every choice is one gesture, closed again.
    EXPECT_EQ(f.capture.begins, 2);
    EXPECT_EQ(f.capture.depth, 0);
}

TEST(SkinGUIMIDIMenus, EachChoiceDoesItsOwnStep)
{
    CCommandFixture f;
    auto command = f.Make(true);
    P::IMIDICCSetting& setting = *f.controller.GetOutputCCSettings().GetAt(0);
    const bool automation = setting.IsAutomationEnabled();
    // An index of -1 stands for no choice and has to leave the setting and the global flag alone.
    command->RunChoice(-1);
    EXPECT_EQ(setting.IsAutomationEnabled(), automation);
    EXPECT_TRUE(f.useGlobalOutput.load());
    // Toggling the automation changes the preset's own setting, so the outputs no longer follow
    // the global ones.
    command->RunChoice(2);
    EXPECT_EQ(setting.IsAutomationEnabled(), !automation);
    EXPECT_FALSE(f.useGlobalOutput.load());
    // Learning is started first, as otherwise the checks after "MIDI Unlearn" could pass without
    // it doing anything.
    command->RunChoice(0);
    command->RunChoice(1);
    EXPECT_FALSE(command->IsLearning());
    EXPECT_FALSE(setting.IsMIDIEnabled());
    // None of the choices so far may open the page; only the last one does.
    EXPECT_EQ(f.page.count, 0);
    command->RunChoice(4);
    EXPECT_EQ(f.page.count, 1);
}

// Starts a learner and opens the dialog, then destroys the command while both are active. Neither
// may react to the setting or to MIDI afterwards.
TEST(SkinGUIMIDIMenus, ADestroyedCommandTakesItsDialogAndLearnerAlong)
{
    CCommandFixture f;
    auto command = f.Make(false);
    P::IMIDICCSetting& setting = *f.controller.GetInputCCSettings().GetAt(1);
    command->RunChoice(0);
    command->RunChoice(3);
    ASSERT_NE(command->GetDialog(), nullptr);
    EXPECT_TRUE(command->GetDialog()->IsShown());
    P::CGUIControlSetupDialog* dialog = command->GetDialog();
    // Choosing the settings again while the dialog is open keeps the same dialog instead of making
    // a second.
    command->RunChoice(3);
    EXPECT_EQ(command->GetDialog(), dialog);
    command.reset();
    HalvaneTests::DispatchPendingMessages();
    // Counted after the messages have run, so that anything still queued by the destruction is not
    // mistaken for a report.
    const int reports = f.report.count;
    // The number serves twice: setting it must not reach the report command, and it must survive
    // the message below.
    setting.SetNumber(33);
    EXPECT_EQ(f.report.count, reports);
    // A message after the learner went teaches nothing.
    f.controller.GetLastCCMessageObject().SetMessage(P::MIDICCValues{2, 90, 1}, false);
    // Gives a learner that was left behind the chance to act before the number is checked.
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(setting.GetNumber(), 33);
}

// Both flags start off, so finding them on proves that the action set them. The last of the four
// inputs is checked to show that the fill reaches the end of the list.
TEST(SkinGUIControlSettings, UseGlobalFillsBothDirectionsAndSetsBothFlags)
{
    CMIDIFixture f;
    CFakeDefaultSettings defaults;
    defaults.sendMIDI = true;
    f.connections.defaultSettings = &defaults;
    f.useGlobalInput = false;
    f.useGlobalOutput = false;
    f.gui->SetConnections(&f.connections);
    f.gui->FindAction("Use Global Control Settings")->Execute();
    EXPECT_EQ(f.controller.GetInputCCSettings().GetAt(3)->GetNumber(), defaults.globalInputNumber);
    EXPECT_EQ(f.controller.GetOutputCCSettings().GetAt(0)->GetNumber(), defaults.globalOutputNumber);
    EXPECT_TRUE(f.useGlobalInput.load());
    EXPECT_TRUE(f.useGlobalOutput.load());
    // The defaults hold a send flag that is on, yet the controller's stays off: the action brings
    // in the numbers but not this flag.
    EXPECT_FALSE(f.controller.IsMIDIOutForInputParamsEnabled());
    // Taking the global settings over only reads them, so nothing is saved.
    EXPECT_EQ(defaults.saves, 0);
}

// A direction that already uses the global settings has nothing of its own to store. With the
// inputs global and the outputs not, there are 0 input sets and 1 output set.
TEST(SkinGUIControlSettings, SaveAsGlobalStoresOnlyTheDirectionsOfTheirOwn)
{
    struct Case
    {
        bool useGlobalInput;
        bool useGlobalOutput;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.useGlobalInput) + std::to_string(c.useGlobalOutput));
        CMIDIFixture f;
        CFakeDefaultSettings defaults;
        f.connections.defaultSettings = &defaults;
        f.useGlobalInput = c.useGlobalInput;
        f.useGlobalOutput = c.useGlobalOutput;
        // Switched on so that storing it can be seen in the defaults; it travels with the input
        // direction.
        f.controller.SetMIDIOutForInputParamsEnabled(true);
        f.gui->SetConnections(&f.connections);
        f.gui->FindAction("Save As Global Control Settings")->Execute();
        EXPECT_EQ(defaults.inputSets, c.useGlobalInput ? 0 : 1);
        EXPECT_EQ(defaults.sendMIDI, !c.useGlobalInput);
        EXPECT_EQ(defaults.outputSets, c.useGlobalOutput ? 0 : 1);
        // Saved once in every case, even when both directions are global and nothing was stored.
        EXPECT_EQ(defaults.saves, 1);
    }
}

// The default settings are never connected here. The actions still exist and can be run, but must
// change neither the flag nor a number.
TEST(SkinGUIControlSettings, WithoutDefaultSettingsNothingHappens)
{
    CMIDIFixture f;
    f.useGlobalInput = false;
    f.gui->SetConnections(&f.connections);
    const int number = f.controller.GetInputCCSettings().GetAt(0)->GetNumber();
    f.gui->FindAction("Use Global Control Settings")->Execute();
    f.gui->FindAction("Save As Global Control Settings")->Execute();
    EXPECT_FALSE(f.useGlobalInput.load());
    EXPECT_EQ(f.controller.GetInputCCSettings().GetAt(0)->GetNumber(), number);
}

// Runs the preset settings and, once the dialog runs modally, records its
// selected page and ends it with "Ok" or "Cancel".
struct CSettingsFixture : CMIDIFixture
{
    CSettingsFixture()
    {
        connections.defaultSettings = &defaults;
        connections.undoHistory = &history;
        gui->SetConnections(&connections);
        EXPECT_TRUE(AttachWith("<SKIN/>"));
        // Connected last, so that attaching the first skin is not counted as a state change.
        gui->GetStateChangedEvent().Connect(stateChanges);
    }
    // The history and the defaults go before the base lets the GUI go.
    ~CSettingsFixture()
    {
        // The counter is a member of this fixture and dies before the GUI that raises the event.
        gui->GetStateChangedEvent().DisconnectAll(&stateChanges);
        gui->SetConnections(nullptr);
    }
    // Posted before the dialog opens and run by the dialog's own message loop. It records the
    // page, lets the test edit, then clicks a button to end the loop.
    struct CEnd : Orvex::Core::ICommand
    {
        CEnd(CSettingsFixture& owner, bool ok) : owner(owner), ok(ok) {}
        void Execute() override
        {
            P::CPluginSettingsDialog* dialog = owner.gui->GetOpenSettingsDialog();
            if (dialog == nullptr)
                return;
            const int tab = dialog->GetTabWidget().GetSelectedTab();
            // The tab is a position among the pages that are present, so it has to be translated
            // into the page it shows. With no tab selected the result is -1.
            owner.shownPage = tab >= 0 ? dialog->GetPresentPages().at(static_cast<std::size_t>(tab)) : -1;
            // Comes after the recording, so shownPage is the page the dialog opened with, whatever
            // the edit does.
            if (owner.edit)
                owner.edit(*dialog);
            if (ok)
                dialog->GetOkButton().Click();
            else
                dialog->GetCancelButton().Click();
        }
        CSettingsFixture& owner;
        bool ok;
    };
    // With the default page of -2 the named action opens the dialog; any other page goes to
    // OpenPresetSettingsPage and the action name is ignored.
    void Run(const char* action, bool ok, int page = -2)
    {
        // Has to be queued first, because the opening call below returns only once the dialog has
        // ended.
        gui->GetSkinWidget().GetThreadInvoker().InvokeAsync(new CEnd(*this, ok), true);
        if (page == -2)
            gui->FindAction(action)->Execute();
        else
            gui->OpenPresetSettingsPage(page);
        EXPECT_EQ(gui->GetOpenSettingsDialog(), nullptr);
    }
    CFakeDefaultSettings defaults;
    SkinHostTest::CRecordingHistory history;
    CCount stateChanges;
    int shownPage = -1;
    // What the user does in the dialog before it ends.
    std::function<void(P::CPluginSettingsDialog&)> edit;
};

// "Ok" alone counts as a change: it marks the preset modified, adds one undo step and raises one
// state change. A direction with its own settings keeps them.
TEST(SkinGUIPresetSettings, OkWithoutChangesStillMarksThePresetModified)
{
    CSettingsFixture f;
    f.useGlobalInput = false;
    const int steps = f.history.steps;
    f.Run("Preset Settings...", true);
    EXPECT_TRUE(f.gui->IsChangedSincePresetLoaded());
    EXPECT_EQ(f.history.steps, steps + 1);
    EXPECT_EQ(f.stateChanges.count, 1);
    EXPECT_FALSE(f.useGlobalInput.load());
}

// Only the direction whose flag is on takes the global numbers over; the outputs keep theirs.
TEST(SkinGUIPresetSettings, UseGlobalInputOnOkTakesTheGlobalInputs)
{
    CSettingsFixture f;
    f.useGlobalInput = true;
    f.useGlobalOutput = false;
    f.Run("Preset Settings...", true);
    EXPECT_EQ(f.controller.GetInputCCSettings().GetAt(0)->GetNumber(), f.defaults.globalInputNumber);
    EXPECT_NE(f.controller.GetOutputCCSettings().GetAt(0)->GetNumber(), f.defaults.globalOutputNumber);
}

TEST(SkinGUIPresetSettings, CancelChangesOnlyTheRememberedTab)
{
    CSettingsFixture f;
    const int steps = f.history.steps;
    const int number = f.controller.GetInputCCSettings().GetAt(0)->GetNumber();
    // Page 2 is asked for directly, then the dialog is cancelled. The controller, the history and
    // the state event must show no trace of it.
    f.Run("Preset Settings...", false, 2);
    EXPECT_EQ(f.shownPage, P::CPluginSettingsDialog::kOutputPage);
    EXPECT_EQ(f.controller.GetInputCCSettings().GetAt(0)->GetNumber(), number);
    EXPECT_EQ(f.history.steps, steps);
    EXPECT_EQ(f.stateChanges.count, 0);
    // The last tab comes back with "Preset Settings...", page 1 is asked for.
    f.Run("Preset Settings...", false);
    EXPECT_EQ(f.shownPage, P::CPluginSettingsDialog::kOutputPage);
    // A page asked for by number wins over the remembered tab.
    f.Run("Preset Settings...", false, 1);
    EXPECT_EQ(f.shownPage, P::CPluginSettingsDialog::kInputPage);
}

// A new fixture for each button keeps the counts separate. "Ok" writes both directions and saves
// once, "Cancel" does none of it.
TEST(SkinGUIGlobalSettings, OkStoresEveryDirectionAndSavesCancelStoresNothing)
{
    for (const bool ok : {false, true})
    {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        CSettingsFixture f;
        f.defaults.skin = f.Write("global.xml", "<SKIN/>");
        f.Run("Global Settings...", ok);
        EXPECT_EQ(f.defaults.inputSets, ok ? 1 : 0);
        EXPECT_EQ(f.defaults.outputSets, ok ? 1 : 0);
        EXPECT_EQ(f.defaults.saves, ok ? 1 : 0);
        // The preset's own settings stay as they were.
        EXPECT_NE(f.controller.GetInputCCSettings().GetAt(0)->GetNumber(), f.defaults.globalInputNumber);
    }
}

// The global skin path changes either way. Only a preset that follows the global skin may switch
// to the new file; one with its own skin keeps showing it.
TEST(SkinGUIGlobalSettings, AGlobalSkinChosenOnOkShowsAtOnceOnlyWhereThePresetUsesTheGlobalSkin)
{
    for (const bool usesGlobal : {true, false})
    {
        SCOPED_TRACE(usesGlobal ? "preset uses the global skin" : "preset has its own skin");
        CSettingsFixture f;
        const std::string own = f.gui->GetSkinWidget().GetLoadedPath();
        f.defaults.skin = f.Write("global.xml", "<SKIN/>");
        // The choice goes through the real skin menu, and the loaded path confirms that the preset
        // follows the global skin before the test goes on.
        if (usesGlobal)
        {
            Orvex::GUI::CPopupMenu popup;
            f.gui->FillSkinMenu(popup);
            ASSERT_TRUE(RunMenuItem(popup.GetNativeHandle(), "Use Global Skin"));
            ASSERT_EQ(std::string(f.gui->GetSkinWidget().GetLoadedPath()), f.defaults.skin);
        }
        const std::string chosen = f.Write("chosen.xml", "<SKIN/>");
        // The cast succeeds only with the headless backend, whose file dialogs can be answered in
        // advance.
        auto* sink = dynamic_cast<Platform::Windowing::HeadlessFileDialogSink*>(
            &Platform::Windowing::WindowSystem::Instance().Backend()->FileDialogs());
        ASSERT_NE(sink, nullptr);
        // Has to be set before the browse button is clicked, which happens inside the modal run.
        sink->SetAnswer({Platform::Windowing::FileDialogOutcome::Chosen, chosen});
        f.edit = [](P::CPluginSettingsDialog& dialog) { dialog.GetGeneralPane().GetBrowseButton().Click(); };
        f.Run("Global Settings...", true);
        // The sink belongs to the one shared window system, so an answer left in it would reach
        // later tests.
        sink->Clear();
        EXPECT_EQ(f.defaults.skin, chosen);
        // No message pumping: the reload happens before "Ok" returns.
        EXPECT_EQ(std::string(f.gui->GetSkinWidget().GetLoadedPath()), usesGlobal ? chosen : own);
    }
}

} // namespace
} // namespace SkinGUITest
