/*
 * Drives the plug-in loading action and its factory against fake hosts, plug-ins and models. The
 * factory tests pass text attributes through Create and read back the action's settings, its owner
 * lock and command, and its shared preset builders. The gesture tests let a fake plug-in play
 * events, which reach the owner's command and the bypass parameter at once or through the model's
 * fake invoker, whose queue a test empties with RunAll. The binding tests connect to a model by id
 * and compare log lines and connection counts. Tests that connect an action disconnect it before
 * it is destroyed.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostActionTestSupport.h"

#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"

#include "Support/AudioThreadAllocations.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::HostAction
{
namespace
{

using Orvex::Containers::CNamedAttributes;

// Goes through the factory's public path: the pairs become a CNamedAttributes table and
// CreateAction reads its settings from that. The caller owns the result. A product of another
// class fails the expectation and gives an empty pointer, and since EXPECT does not stop the test,
// callers rely on the cast having worked.
std::unique_ptr<CLoadAudioPluginAction> Create(CLoadAudioPluginActionFactory& factory,
                                               const std::vector<std::pair<const char*, const char*>>& attributes)
{
    CNamedAttributes table;
    for (const auto& [name, value] : attributes)
        table.SetAttribute(name, value);
    Orvex::AppEngine::ICustomAction* made = factory.CreateAction(table);
    auto* action = dynamic_cast<CLoadAudioPluginAction*>(made);
    EXPECT_NE(action, nullptr);
    return std::unique_ptr<CLoadAudioPluginAction>(action);
}

// The skin host a maker is handed; the host action does not use it.
class CUnusedSkinWidget : public Orvex::AppEngine::ISkinWidget
{
public:
    Orvex::GUI::IWidget* GetNativeWidget() override { return nullptr; }
    Orvex::GUI::ILightWidget* GetRootLightWidget() override { return nullptr; }
    void SetAuthor(const char*) override {}
    void SetComment(const char*) override {}
    void SetName(const char*) override {}
    void SetLanguageVersion(const char*) override {}
    void SetEngineVersion(const char*) override {}
    void SetShowInfo(bool) override {}
    void SetShowWarnings(bool) override {}
    void SetShowMessages(bool) override {}
    void SetLogFilePath(const char*) override {}
    Orvex::AppEngine::ISkinUI& GetSkinUI() override { return *m_ui; }
    void SetRefreshPriority(int) override {}
    bool IsLoaded() const override { return false; }
    Orvex::Core::IEventProvider& GetLoadedChangedEvent() override { return m_loaded; }
    void SetBackgroundGraphics(Orvex::Graphics::I2DGraphics*) override {}
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(Orvex::Core::ICommand*, bool) override {}
    void AttachRightClickAction(const Orvex::DataModel::Objects::IConstAction*) override {}
    Orvex::Core::ICommand* GetContextCommand() override { return nullptr; }

private:
    Orvex::AppEngine::ISkinUI* m_ui = nullptr;
    Orvex::Core::CEventProvider m_loaded;
};

// Counts the handlers joined to one event. The cast is to a reference, so an event that is not a
// CEventProvider throws std::bad_cast instead of counting as zero.
std::size_t Connections(Orvex::Core::IEventProvider& event)
{
    return dynamic_cast<Orvex::Core::CEventProvider&>(event).GetConnectionCount();
}

// The factory gets the addresses of the owner's lock and command, so owner has to stay declared
// before it: members are built in order and destroyed in reverse.
class LoadAudioPluginActionFactoryTest : public ::testing::Test
{
protected:
    COwner owner;
    CLoadAudioPluginActionFactory factory{&owner.lock, &owner.command};
};

TEST_F(LoadAudioPluginActionFactoryTest, OnlyThePropertyIdGivesTheDefaults)
{
    const auto action = Create(factory, {{"plugin_property_id", "dsp.input_property1"}});
    const CLoadAudioPluginAction::SAttributes& a = action->GetAttributes();
    EXPECT_EQ(a.pluginPropertyId, "dsp.input_property1");
    EXPECT_EQ(a.sampleRateParamId, "dsp.sample_rate");
    EXPECT_EQ(a.maxBlockSizeParamId, "dsp.max_block_size");
    EXPECT_EQ(a.noPluginString, "No Plug-in");
    EXPECT_TRUE(a.enableCopyPaste);
    EXPECT_TRUE(a.mappingParametersIds.empty());
    EXPECT_TRUE(a.mappingParametersNamesStringsIds.empty());
    EXPECT_TRUE(a.mappingEnabledParamIds.empty());
    EXPECT_TRUE(a.midiInputPorts.empty());
    EXPECT_TRUE(a.midiOutputPorts.empty());
    // The save and load actions and the preset builder depend on attributes absent here; the
    // preset folder test gives load_save_object_id and load_save_directories and gets all three.
    EXPECT_EQ(action->GetSaveObjectAction(), nullptr);
    EXPECT_EQ(action->GetLoadObjectAction(), nullptr);
    EXPECT_EQ(action->GetPresetMenuBuilder(), nullptr);
}

// An empty id counts as absent and falls back to its default, while an empty no_plugin_string is
// kept: leaving that attribute out gives "No Plug-in", setting it to "" gives "".
TEST_F(LoadAudioPluginActionFactoryTest, EmptyValuesTakeTheDefaultOnlyWhereOneReplacesThem)
{
    const auto action =
        Create(factory, {{"sample_rate_param_id", ""}, {"max_block_size_param_id", ""}, {"no_plugin_string", ""}});
    EXPECT_EQ(action->GetAttributes().sampleRateParamId, "dsp.sample_rate");
    EXPECT_EQ(action->GetAttributes().maxBlockSizeParamId, "dsp.max_block_size");
    EXPECT_EQ(action->GetAttributes().noPluginString, "");
}

// The value is compared exactly and by case: "0" and "false" turn copy and paste off, while
// "FALSE", "no" and "off" leave them on, as does leaving the attribute out.
TEST_F(LoadAudioPluginActionFactoryTest, CopyAndPasteAreOffOnlyForZeroAndFalse)
{
    const struct
    {
        const char* value;
        bool enabled;
    } cases[] = {{"0", false}, {"false", false}, {"no", true}, {"off", true}, {"1", true}, {"FALSE", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Create(factory, {{"enable_copy_paste", c.value}})->GetAttributes().enableCopyPaste, c.enabled)
            << c.value;
}

TEST_F(LoadAudioPluginActionFactoryTest, ListsKeepEmptyItemsInTheirPlaces)
{
    // Lists split at each semicolon and drop nothing: "a;;b" gives three items with an empty one
    // in the middle, and "a;" gives two, the last empty. A wholly empty value is the exception and
    // gives no items, not one empty item. Dropping an empty item would move "b" from index 2 to
    // index 1.
    const auto action = Create(factory, {{"mapping_parameters_ids", "a;;b"},
                                         {"mapping_parameters_names_strings_ids", "a;"},
                                         {"mapping_enabled_param_ids", "x"},
                                         {"midi_input_ports", "In A;In B"},
                                         {"midi_output_ports", ""}});
    const CLoadAudioPluginAction::SAttributes& a = action->GetAttributes();
    EXPECT_EQ(a.mappingParametersIds, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(a.mappingParametersNamesStringsIds, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(a.mappingEnabledParamIds, (std::vector<std::string>{"x"}));
    EXPECT_EQ(a.midiInputPorts, (std::vector<std::string>{"In A", "In B"}));
    EXPECT_TRUE(a.midiOutputPorts.empty());
}

TEST_F(LoadAudioPluginActionFactoryTest, TextAttributesAreCopiedUnchanged)
{
    // Each attribute has a value of its own, so two settings read from each other's attribute
    // would show in the comparison. The blank at the end of "FX: " also proves that text is not
    // trimmed.
    const auto action = Create(factory, {{"plugin_name_string_id", "n"},
                                         {"plugin_custom_name_string_id", "c"},
                                         {"plugin_error_param_id", "e"},
                                         {"plugin_bypass_param_id", "b"},
                                         {"plugin_show_editor_param_id", "s"},
                                         {"plugin_editor_h_position_param_id", "h"},
                                         {"plugin_editor_v_position_param_id", "v"},
                                         {"plugin_loaded_param_id", "l"},
                                         {"track_plugin_undo_param_id", "u"},
                                         {"always_on_top_param_id", "t"},
                                         {"vst_path_string_id", "p"},
                                         {"message_string_id", "m"},
                                         {"param_mapping_property_id", "pm"},
                                         {"midi_routing_property_id", "mr"},
                                         {"display_prefix", "FX: "},
                                         {"generic_editor_skin_path", "g.xml"}});
    const CLoadAudioPluginAction::SAttributes& a = action->GetAttributes();
    // Listed in the order of the attributes above; a new attribute needs its entry at the same
    // place here and in the expected list.
    const std::vector<std::string> read = {a.pluginNameStringId,
                                           a.pluginCustomNameStringId,
                                           a.pluginErrorParamId,
                                           a.pluginBypassParamId,
                                           a.pluginShowEditorParamId,
                                           a.pluginEditorHPositionParamId,
                                           a.pluginEditorVPositionParamId,
                                           a.pluginLoadedParamId,
                                           a.trackPluginUndoParamId,
                                           a.alwaysOnTopParamId,
                                           a.vstPathStringId,
                                           a.messageStringId,
                                           a.paramMappingPropertyId,
                                           a.midiRoutingPropertyId,
                                           a.displayPrefix,
                                           a.genericEditorSkinPath};
    EXPECT_EQ(read, (std::vector<std::string>{"n", "c", "e", "b", "s", "h", "v", "l", "u", "t", "p", "m", "pm", "mr",
                                              "FX: ", "g.xml"}));
}

TEST_F(LoadAudioPluginActionFactoryTest, BothTypeNamesOfTheSkinGUIBuildTheSameAction)
{
    namespace P = Orvex::Audio::Plugin;
    // Each index stands for one type name of the skin GUI, and both have to lead to the same
    // factory class.
    for (int index : {0, 1})
    {
        P::HostedActionFactoryMaker maker = P::GetHostedActionFactoryMaker(index);
        ASSERT_NE(maker, nullptr) << P::kHostedActionTypeNames[index];
        CUnusedSkinWidget skin;
        // The maker returns a factory that the caller has to delete. It is declared after the
        // skin, so it is destroyed while the skin still exists.
        std::unique_ptr<Orvex::AppEngine::ICustomActionFactory> made(maker(skin, owner.lock, owner.command));
        auto* hosted = dynamic_cast<CLoadAudioPluginActionFactory*>(made.get());
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->GetOwnerLock(), &owner.lock);
        EXPECT_EQ(hosted->GetOwnerStateChangedCommand(), &owner.command);
        // Checks one step further than the factory's own getters: the lock handed to the maker has
        // to arrive in the action that the factory creates.
        const auto action = Create(*hosted, {{"plugin_property_id", "p"}});
        EXPECT_EQ(action->GetOwnerLock(), &owner.lock);
    }
}

TEST_F(LoadAudioPluginActionFactoryTest, TheLockAndCommandReachActionsAndClonesAndACloneHasNoContext)
{
    CRecordingLog context;
    // Set before cloning, so that the null context of the clone shows it was left out on purpose
    // and was not merely unset in the source.
    factory.SetContext(&context);
    std::unique_ptr<Orvex::AppEngine::ICustomActionFactory> clone(factory.Clone());
    auto* copy = dynamic_cast<CLoadAudioPluginActionFactory*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOwnerLock(), &owner.lock);
    EXPECT_EQ(copy->GetOwnerStateChangedCommand(), &owner.command);
    EXPECT_EQ(copy->GetContextLog(), nullptr);
    // Cloning leaves the source's own context in place.
    EXPECT_EQ(factory.GetContextLog(), &context);
    // Runs the original and the clone through the same check, with no attributes at all, so the
    // lock and command cannot depend on any of them.
    for (CLoadAudioPluginActionFactory* f : {&factory, copy})
    {
        const auto action = Create(*f, {});
        EXPECT_EQ(action->GetOwnerLock(), &owner.lock);
        EXPECT_EQ(action->GetOwnerStateChangedCommand(), &owner.command);
    }
}

// Builders are shared by folder and not by object id. The first and second actions differ in
// object id but use folder one, so they get the same builder; the third repeats the first's object
// id with folder two and gets its own. Three actions thus add two builders.
TEST_F(LoadAudioPluginActionFactoryTest, EqualPresetFoldersShareOneSelectBuilderUntilTheLastActionGoes)
{
    Halvane::Testing::ScopedTempFolder one;
    Halvane::Testing::ScopedTempFolder two;
    // The count is static, shared by the whole process, so the test compares against this starting
    // value instead of assuming zero.
    const std::size_t before = CLoadAudioPluginAction::GetPresetMenuBuildersCount();
    auto first = Create(factory, {{"load_save_object_id", "dsp.input_property1"},
                                  {"load_save_directories", one.Text().c_str()}});
    auto second = Create(factory, {{"load_save_object_id", "dsp.input_property2"},
                                   {"load_save_directories", one.Text().c_str()}});
    auto third = Create(factory, {{"load_save_object_id", "dsp.input_property1"},
                                  {"load_save_directories", two.Text().c_str()}});
    ASSERT_NE(first->GetPresetMenuBuilder(), nullptr);
    EXPECT_NE(first->GetSaveObjectAction(), nullptr);
    EXPECT_NE(first->GetLoadObjectAction(), nullptr);
    EXPECT_EQ(first->GetPresetMenuBuilder(), second->GetPresetMenuBuilder());
    EXPECT_NE(first->GetPresetMenuBuilder(), third->GetPresetMenuBuilder());
    EXPECT_EQ(CLoadAudioPluginAction::GetPresetMenuBuildersCount(), before + 2);
    // Folder one's builder survives this because the second action still uses it. The count goes
    // from before + 2 to before + 1 when the second goes, and back to before with the third, so a
    // builder lives exactly as long as its last user.
    first.reset();
    EXPECT_EQ(CLoadAudioPluginAction::GetPresetMenuBuildersCount(), before + 2);
    second.reset();
    EXPECT_EQ(CLoadAudioPluginAction::GetPresetMenuBuildersCount(), before + 1);
    third.reset();
    EXPECT_EQ(CLoadAudioPluginAction::GetPresetMenuBuildersCount(), before);
}

// --- The object ---------------------------------------------------------------

TEST(LoadAudioPluginActionObject, AFreshActionIsUnboundWithItsDefaults)
{
    CHostModel m;
    const auto action = m.MakeFullAction();
    // -1 means that no input property is bound yet; the index is worked out from the property id
    // when connecting.
    EXPECT_EQ(action->GetInputPropertyIndex(), -1);
    EXPECT_TRUE(action->IsTrackUndo());
    EXPECT_TRUE(action->IsFollowingShowEditorParam());
    // The bare object starts with copy and paste off. The default of on comes from the factory, so
    // code that constructs an action directly has to set the attribute itself.
    EXPECT_FALSE(CLoadAudioPluginAction(nullptr, nullptr).GetAttributes().enableCopyPaste);
    EXPECT_EQ(action->GetThreadInvoker(), nullptr);
    EXPECT_EQ(action->GetPluginProperty(), nullptr);
    // Only its own delay-load handler hears it: the model's objects do not.
    for (Orvex::Core::IEventProvider* event :
         {&m.property.GetValueChangedEvent(), &m.alive.GetValueChangedEvent(), &m.bypass.GetValueChangedEvent()})
        EXPECT_EQ(Connections(*event), 0U);
}

TEST(LoadAudioPluginActionObject, DestroyingANeverConnectedActionRunsNoHandler)
{
    CHostModel m;
    {
        // Disconnect has to be harmless without an earlier Connect; the inner scope then destroys
        // the action while the model is still there to record any stray call.
        const auto action = m.MakeFullAction();
        action->Disconnect();
    }
    EXPECT_EQ(m.owner.command.Count(), 0U);
    EXPECT_EQ(m.invoker.posts, 0);
    EXPECT_TRUE(m.log.lines.empty());
    // Connecting would be the occasion to write the plug-in's name into the model, so the text has
    // to be still empty here.
    EXPECT_STREQ(m.name.GetValue(), "");
}

// --- Change tracking ------------------------------------------------------------

class LoadAudioPluginActionGestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plug-in goes to the value that the model's property holds. The fixture keeps a plain
        // pointer for playing events on it and does not delete it.
        plugin = new CFakePlugin("Echo", 3, true);
        m.Hold(CFakeValue("Echo", plugin));
        action = m.MakeFullAction();
        ASSERT_TRUE(action->Connect(m.model));
        // The tests play events on their own pointer, so it has to be the very object the action
        // loaded and listens to.
        ASSERT_EQ(action->GetLoadedPlugin(), plugin);
    }
    void TearDown() override
    {
        // The action is null when a test has already destroyed it to see what its queued relays
        // do.
        if (action != nullptr)
            action->Disconnect();
    }

    CHostModel m;
    CFakePlugin* plugin = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

// The second argument of Gesture is the number of value changes, so this one begins and ends with
// none. Running the queue afterwards also rules out a notice that was posted instead of made
// directly.
TEST_F(LoadAudioPluginActionGestureTest, AGestureWithoutAChangeTellsTheOwnerNothing)
{
    plugin->processor.Gesture(0, 0);
    m.invoker.RunAll();
    EXPECT_EQ(m.owner.command.Count(), 0U);
}

// Ten changes give two runs of the owner's command. The first change tells at once, without the
// owner lock; the other nine are silent because a change is already pending; the end of the
// gesture tells again under the lock and clears the pending mark.
TEST_F(LoadAudioPluginActionGestureTest, TenChangesInAGestureTellTheOwnerAtOnceAndAtTheEndUnderItsLock)
{
    plugin->processor.Gesture(1, 10);
    const auto runs = m.owner.command.Runs();
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_FALSE(runs[0].underLock);
    EXPECT_TRUE(runs[1].underLock);
    EXPECT_FALSE(action->IsStateChangePending());
}

TEST_F(LoadAudioPluginActionGestureTest, WithTrackUndoOffOnlyTheFirstChangeIsTold)
{
    action->OnToggleTrackUndo();
    // Toggling also writes the bound parameter, so the model and the action agree on the setting.
    EXPECT_EQ(m.trackUndo.GetValue(), 0.0);
    plugin->processor.Gesture(1, 10);
    plugin->processor.Gesture(2, 3);
    // The very first change makes the one run. With tracking off the gesture's end does not clear
    // the pending mark, so the three changes of the second gesture find it set and stay silent
    // too.
    EXPECT_EQ(m.owner.command.Count(), 1U);
    EXPECT_TRUE(action->IsStateChangePending());
    // A gesture ended with tracking on tells the pending change once more.
    m.trackUndo.SetValue(1.0);
    // The setting follows the parameter in this direction as well.
    EXPECT_TRUE(action->IsTrackUndo());
    // The change itself adds nothing, as one is still pending; the end makes the run that takes
    // the count from 1 to 2.
    plugin->processor.Gesture(2, 1);
    EXPECT_EQ(m.owner.command.Count(), 2U);
}

// Open gestures are counted across all parameters of the plug-in. Two begins make 2, the first end
// leaves 1 and tells nothing, and the second reaches 0 and tells the owner under its lock.
TEST_F(LoadAudioPluginActionGestureTest, NestedGesturesTellTheEndOnlyWhenBothEnded)
{
    auto& first = *plugin->processor.parameterList.params[0];
    auto& second = *plugin->processor.parameterList.params[1];
    first.BeginCapture();
    second.BeginCapture();
    first.SetValue(0.5);
    second.SetValue(0.5);
    EXPECT_EQ(action->GetEditGestureCount(), 2);
    first.EndCapture();
    // This single run comes from the first parameter's change; the second parameter's change found
    // it pending.
    EXPECT_EQ(m.owner.command.Count(), 1U);
    second.EndCapture();
    EXPECT_EQ(m.owner.command.Count(), 2U);
    EXPECT_TRUE(m.owner.command.Runs()[1].underLock);
}

// The count stops at zero, whether the stray end arrives as a hosted event or by running the
// command directly. At -1 the next begin would raise it just to 0, and the count would no longer
// tell an open gesture from none.
TEST_F(LoadAudioPluginActionGestureTest, AGestureEndWithoutABeginLeavesTheCountAtZero)
{
    plugin->processor.parameterList.params[0]->EndCapture();
    action->GetHostedParamEndEditCommand().Execute();
    EXPECT_EQ(action->GetEditGestureCount(), 0);
}

TEST_F(LoadAudioPluginActionGestureTest, FromThePluginsThreadEverythingIsPostedToTheModelsThread)
{
    // With this flag false the fake invoker queues what it is given until RunAll, even if the
    // events are played on the test's own thread.
    m.invoker.onInvokerThread = false;
    std::thread pluginThread([this] {
        plugin->processor.Gesture(0, 5);
        plugin->processor.SetBypass(true);
    });
    // Joined before the first check, so the test reads the counts and the queue without racing the
    // plug-in's thread.
    pluginThread.join();
    EXPECT_EQ(m.owner.command.Count(), 0U);
    EXPECT_EQ(m.bypass.GetValue(), 0.0);
    // Five changes and a bypass make three entries: the first change's notice, the flush at the
    // gesture's end and the bypass relay.
    EXPECT_EQ(m.invoker.GetQueued(), 3U);
    m.invoker.RunAll();
    const auto runs = m.owner.command.Runs();
    ASSERT_EQ(runs.size(), 2U);
    // RunAll is called on this thread, which stands for the model's, so a run with another thread
    // id would mean that the plug-in's thread had called the owner directly.
    for (const auto& run : runs)
        EXPECT_EQ(run.thread, std::this_thread::get_id());
    EXPECT_EQ(m.bypass.GetValue(), 1.0);
}

// A relay can still be waiting when its action goes, so running it must not touch the destroyed
// object. The three entries are queued first, and after the action is gone they change neither the
// owner's count nor the bypass parameter.
TEST_F(LoadAudioPluginActionGestureTest, ARelayQueuedWhenItsActionIsDestroyedDoesNothing)
{
    m.invoker.onInvokerThread = false;
    plugin->processor.Gesture(0, 2);
    plugin->processor.SetBypass(true);
    ASSERT_EQ(m.invoker.GetQueued(), 3U);
    action->Disconnect();
    action.reset();
    m.invoker.RunAll();
    EXPECT_EQ(m.owner.command.Count(), 0U);
    EXPECT_EQ(m.bypass.GetValue(), 0.0);
}

// A plug-in that automates from its process call ends gestures and flips
// its bypass far faster than a busy model thread runs relays: each kind is
// queued once, the plug-in's thread allocates nothing for them, and the
// relays read the state current when they run.
TEST_F(LoadAudioPluginActionGestureTest, ManyEndsAndBypassChangesWhileTheModelThreadIsBusyQueueOneRelayEach)
{
    constexpr int kEvents = 10000;
    m.invoker.onInvokerThread = false;
    // The queue's own storage, made before the count.
    plugin->processor.Gesture(0, 1);
    // Together with the gesture this queues one entry of each kind, so the counted passes below
    // start with every relay already waiting.
    plugin->processor.SetBypass(true);
    ASSERT_EQ(m.invoker.GetQueued(), 3U);
    // Counts the allocations made while the callback runs kEvents times; a negative result means
    // that the thread had to wait, which the next check reports as a failure.
    const long allocations = AudioThreadAllocations(
        [this] {
            plugin->processor.Gesture(0, 1);
            // Flips the bypass on every pass, so a relay that carried the value from the time of
            // posting would soon be out of date.
            plugin->processor.SetBypass(!plugin->processor.IsBypassed());
        },
        0, kEvents);
    ASSERT_GE(allocations, 0) << "the plug-in's thread waited";
    // Where allocations cannot be counted the zero check is skipped, and the rest of the test
    // still holds.
    if (AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(m.invoker.GetQueued(), 3U) << "the first change's notice, one flush and one bypass relay";

    m.invoker.RunAll();
    // Ten thousand gestures reach the owner as two runs: the first change's notice and one flush,
    // which takes the owner lock.
    EXPECT_EQ(m.owner.command.Count(), 2U);
    EXPECT_TRUE(m.owner.command.Runs()[1].underLock);
    // Compared with the plug-in's state now, since the relay reads the bypass when it runs and not
    // when it was posted.
    EXPECT_EQ(m.bypass.GetValue(), plugin->processor.IsBypassed() ? 1.0 : 0.0);
    // A relay that ran is posted again by the next event.
    plugin->processor.Gesture(1, 0);
    // A gesture without any change still posts the relay for its end. It could not be queued again
    // if running it had left it marked as waiting.
    EXPECT_EQ(m.invoker.GetQueued(), 1U);
    m.invoker.RunAll();
}

// Without an invoker the action cannot tell which thread it may use, so hosted events are dropped
// instead of being run on the caller's thread.
TEST(LoadAudioPluginActionGestures, WithoutAnInvokerNothingRuns)
{
    CHostModel m;
    auto* plugin = new CFakePlugin("Echo", 2, true);
    m.Hold(CFakeValue("Echo", plugin));
    // Cleared before Connect, because that is when the action takes the invoker from the model.
    m.model.invoker = nullptr;
    const auto action = m.MakeFullAction();
    action->Connect(m.model);
    plugin->processor.Gesture(0, 4);
    // Gives the parameter a known value, so that the plug-in's bypass turning on below would show
    // if it got through.
    m.bypass.SetValue(0.0);
    plugin->processor.SetBypass(true);
    EXPECT_EQ(m.owner.command.Count(), 0U);
    EXPECT_EQ(m.bypass.GetValue(), 0.0);
    action->Disconnect();
}

// --- Binding to the model ----------------------------------------------------------

TEST(LoadAudioPluginActionBinding, OnlyThePropertyIdReportsNothingOptionalAndConnects)
{
    CHostModel m;
    const auto action = m.MakeAction({});
    EXPECT_TRUE(action->Connect(m.model));
    EXPECT_TRUE(m.log.lines.empty());
    // The number at the end of the default id, dsp.input_property3.
    EXPECT_EQ(action->GetInputPropertyIndex(), 3);
    EXPECT_EQ(action->GetThreadInvoker(), &m.invoker);
    action->Disconnect();
    // The invoker is held from Connect to Disconnect, so a disconnected action has nowhere to post
    // to.
    EXPECT_EQ(action->GetThreadInvoker(), nullptr);
}

// Takes away one required object at a time, with a new model for each pass. Connect then returns
// false and logs a single line that begins with the missing id, and Disconnect is still called
// after the failure.
TEST(LoadAudioPluginActionBinding, TheRequiredObjectsDecideTheResult)
{
    for (const char* missing : {"dsp.sample_rate", "alive", "dsp.input_property3"})
    {
        CHostModel m;
        m.model.Remove(missing);
        const auto action = m.MakeAction({});
        EXPECT_FALSE(action->Connect(m.model)) << missing;
        ASSERT_EQ(m.log.lines.size(), 1U) << missing;
        EXPECT_EQ(m.log.lines[0], std::string(missing) + ": Unknown identifier (object does not exist).");
        action->Disconnect();
    }
}

// The index is read from the digits straight after "dsp.input_property", stopping at the first
// other character: "12ab" gives 12. No digits there, as with "x1" or a bare prefix, or another
// prefix altogether, gives -1.
TEST(LoadAudioPluginActionBinding, ThePropertyIndexIsTheNumberAfterThePrefix)
{
    const struct
    {
        const char* id;
        int index;
    } cases[] = {{"dsp.input_property3", 3},
                 {"dsp.input_property", -1},
                 {"dsp.input_propertyx1", -1},
                 {"dsp.input_property12ab", 12},
                 {"other", -1}};
    for (const auto& c : cases)
    {
        CHostModel m;
        const auto action = m.MakeAction({});
        action->GetAttributes().pluginPropertyId = c.id;
        // The result is ignored, because the index comes from the text of the id and is checked
        // whether or not the connection succeeds.
        action->Connect(m.model);
        EXPECT_EQ(action->GetInputPropertyIndex(), c.index) << c.id;
        action->Disconnect();
    }
}

// A second Connect must not add to the first: with two connections each change would run its
// handler twice, and one removal would leave the other behind.
TEST(LoadAudioPluginActionBinding, ConnectingTwiceConnectsEachCommandOnce)
{
    CHostModel m;
    const auto action = m.MakeFullAction();
    action->Connect(m.model);
    action->Connect(m.model);
    for (DMO::CCaptureParam* param : {&m.alive, &m.bypass, &m.showEditor, &m.hPosition, &m.vPosition, &m.trackUndo})
        EXPECT_EQ(Connections(param->GetValueChangedEvent()), 1U);
    EXPECT_EQ(Connections(m.property.GetValueChangedEvent()), 1U);
    EXPECT_EQ(Connections(m.customName.GetValueChangedEvent()), 1U);
    action->Disconnect();
    EXPECT_EQ(Connections(m.alive.GetValueChangedEvent()), 0U);
    EXPECT_EQ(Connections(m.property.GetValueChangedEvent()), 0U);
}

// Unlike the three required objects, a missing input count gives a log line but does not make
// Connect fail.
TEST(LoadAudioPluginActionBinding, AMissingCountIsReportedAndTheActionStillConnects)
{
    CHostModel m;
    m.model.Remove("dsp.connected_inputs_count");
    const auto action = m.MakeAction({});
    EXPECT_TRUE(action->Connect(m.model));
    EXPECT_EQ(m.log.lines, (std::vector<std::string>{
                               "dsp.connected_inputs_count: Unknown identifier (object does not exist)."}));
    action->Disconnect();
}

// The id "b" has no object, so its place holds null and "c" keeps index 2. Code that walks the
// list has to check each entry for null, and can rely on an entry's index being that of its id.
TEST(LoadAudioPluginActionBinding, MappingListsKeepAnEntryPerIdAndNullForTheMissing)
{
    CHostModel m;
    DMO::CCaptureParam a;
    DMO::CCaptureParam c;
    m.model.AddParam("a", a);
    m.model.AddParam("c", c);
    const auto action = m.MakeAction({});
    action->GetAttributes().mappingParametersIds = {"a", "b", "c"};
    EXPECT_TRUE(action->Connect(m.model));
    const auto& params = action->GetMappingParameters();
    ASSERT_EQ(params.size(), 3U);
    EXPECT_NE(params[0], nullptr);
    EXPECT_EQ(params[1], nullptr);
    EXPECT_NE(params[2], nullptr);
    EXPECT_EQ(m.log.lines, (std::vector<std::string>{"b: Unknown identifier (object does not exist)."}));
    action->Disconnect();
    // The entries point into the model, so Disconnect empties the list and leaves no pointers
    // behind.
    EXPECT_TRUE(action->GetMappingParameters().empty());
}

TEST(LoadAudioPluginActionBinding, AnObjectOfAnotherKindIsReportedAsTheWrongType)
{
    CHostModel m;
    // Points the bypass id at "name", which exists but is not a parameter. The log tells this
    // apart from a missing object by its own message, so a wrong id and a wrong kind can be
    // distinguished.
    const auto action = m.MakeAction({{"bypass", "name"}});
    action->Connect(m.model);
    EXPECT_EQ(m.log.lines, (std::vector<std::string>{"name: Unknown object identifier (wrong object type)."}));
    action->Disconnect();
}

} // namespace
} // namespace OrvexTest::HostAction
