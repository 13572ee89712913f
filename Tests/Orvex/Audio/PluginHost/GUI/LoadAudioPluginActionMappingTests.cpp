/*
 * Tests how CLoadAudioPluginAction ties the parameters of a hosted plug-in to the model's controls
 * through a mapping table in which entry i belongs to control i. A change of a hosted parameter is
 * not applied at once: a listener posts it to the model's queue invoker, and RunAll carries it to
 * the control. Tests therefore touch a hosted parameter, run the queue and then read the control,
 * the table, the names or the message. The plug-in and the table are normally in place before
 * Connect, which builds the mapped parameters from them. Learn mode takes the same route to assign
 * a touched parameter to a free control.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostMappingTestSupport.h"

#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"

#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;
using Entries = std::vector<std::vector<std::pair<int, int>>>;

class LoadAudioPluginActionMappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* backend = dynamic_cast<W::HeadlessBackend*>(W::WindowSystem::Instance().Backend());
        ASSERT_NE(backend, nullptr);
        boxes = &backend->MessageBoxes();
        boxes->Clear();
    }
    void TearDown() override
    {
        // Disconnecting posts the deletion of the mapped parameters, so the queue is run after it,
        // while the model and the plug-in still exist.
        if (action != nullptr)
            action->Disconnect();
        m.invoker.RunAll();
        boxes->Clear();
    }

    // Connects an action with `controls` controls over a plug-in with
    // `parameters` parameters and the table given.
    void Start(int parameters, const std::vector<std::vector<Target>>& table, int controls = kControls)
    {
        // The order matters: Connect reads both the plug-in and the table. Running the queue at
        // the end removes whatever connecting posted, so a test counts its own posts alone.
        plugin = m.Load(parameters);
        m.SetTable(table);
        action = m.MakeMappingAction(controls);
        action->Connect(m.model);
        m.invoker.RunAll();
    }

    // The index is not checked, so it must be below the number of parameters given to Load, and a
    // plug-in must have been loaded.
    CHostedParam& Hosted(int index) { return *plugin->processor.parameterList.params[static_cast<std::size_t>(index)]; }

    CMappingModel m;
    W::HeadlessMessageBoxSink* boxes = nullptr;
    CFakePlugin* plugin = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(LoadAudioPluginActionMappingTest, AssigningTakesTheFirstFreeControlAndAgainUnassigns)
{
    // Entry 2 exists but is free; another plug-in shares entry 0.
    Start(6, {{{kPlugin, 0}, {7, 0}}, {{kPlugin, 1}}, {}});
    // Mapping moves the control to the parameter's present position: 0.75 of a control range from
    // 0 to 2 gives the 1.5 expected below.
    Hosted(3).SetValue(0.75);
    EXPECT_TRUE(action->MapParameterAndStore(3));
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 0}, {7, 0}}, {{kPlugin, 1}}, {{kPlugin, 3}}}));
    EXPECT_DOUBLE_EQ(m.controls[2].GetValue(), 1.5);
    EXPECT_STREQ(m.message.GetValue(), "P3 mapped to Knob 2");
    EXPECT_STREQ(m.names[2].GetValue(), "P3");
    EXPECT_EQ(m.enabled[2].GetValue(), 1.0);
    // Parameters 0, 1 and 3 count. Sharing entry 0 with another plug-in does not stop parameter 0
    // from being mapped.
    EXPECT_EQ(action->GetMappedParametersCount(), 3U);

    EXPECT_TRUE(action->MapParameterAndStore(3));
    // Unassigning empties the entry but leaves it in the table, so the size stays at three.
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 0}, {7, 0}}, {{kPlugin, 1}}, {}}));
    EXPECT_STREQ(m.names[2].GetValue(), "Unassigned");
    EXPECT_EQ(m.enabled[2].GetValue(), 0.0);
    // An entry shared with another plug-in gets no name.
    EXPECT_STREQ(m.names[0].GetValue(), "Unassigned");
    EXPECT_STREQ(m.names[1].GetValue(), "P1");
}

TEST_F(LoadAudioPluginActionMappingTest, WithEveryControlTakenAssigningFailsButUnassigningWorks)
{
    std::vector<std::vector<Target>> full;
    // Entry i holds parameter i for all eight controls, which leaves parameters 8 and 9 without a
    // place.
    for (int i = 0; i < kControls; ++i)
        full.push_back({{kPlugin, i}});
    Start(10, full);
    // This call reports failure by its result alone, while OnAssignParameter shows the box, hence
    // the single box counted below.
    EXPECT_FALSE(action->MapParameterAndStore(9));
    action->OnAssignParameter(9);
    ASSERT_EQ(boxes->ShownCount(), 1U);
    EXPECT_EQ(boxes->Shown()[0].title, "Parameter Mapping Failed");
    EXPECT_EQ(boxes->Shown()[0].text, "Could not map parameter: all controls are already assigned.");
    EXPECT_EQ(m.Table().size(), 8U);

    // Parameter 4 is already assigned, so the same command now removes it. That needs no free
    // control, and no second box appears.
    action->OnAssignParameter(4);
    EXPECT_EQ(boxes->ShownCount(), 1U);
    EXPECT_TRUE(m.Table()[4].empty());
    // The table never outgrows the controls: a free entry is appended only
    // below their number.
    EXPECT_TRUE(action->MapParameterAndStore(9));
    EXPECT_EQ(m.Table()[4], (std::vector<std::pair<int, int>>{{kPlugin, 9}}));
}

TEST_F(LoadAudioPluginActionMappingTest, MapAllKeepsOtherPluginsAndStoresWhatFittedWithItsMessage)
{
    // Four controls; entry 1 belongs to another plug-in.
    Start(5, {{{kPlugin, 4}}, {{7, 2}}}, 4);
    // This plug-in's own targets are dropped first, then its parameters fill the free entries in
    // order: 0 goes to entry 0, 1 to entry 2 and 2 to entry 3. Entry 1 is kept for the other
    // plug-in, and parameters 3 and 4 find no room, so even the former mapping of 4 is gone.
    action->OnMapAllParams();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 0}}, {{7, 2}}, {{kPlugin, 1}}, {{kPlugin, 2}}}));
    EXPECT_STREQ(m.message.GetValue(), "Not enough controls for all parameters.");
    // With a message string in the model, the warning goes there and no box is shown.
    EXPECT_EQ(boxes->ShownCount(), 0U);
    EXPECT_EQ(action->GetMappedParametersCount(), 3U);
}

TEST_F(LoadAudioPluginActionMappingTest, MapAllWithoutMessageStringWarnsInABox)
{
    plugin = m.Load(3);
    action = m.MakeMappingAction(2);
    // Without the id there is no string to write to, so the warning must come as a box. It is
    // cleared before Connect, which looks the ids up.
    action->GetAttributes().messageStringId.clear();
    action->Connect(m.model);
    action->OnMapAllParams();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 0}}, {{kPlugin, 1}}}));
    ASSERT_EQ(boxes->ShownCount(), 1U);
    EXPECT_EQ(boxes->Shown()[0].title, "Not Enough Controls for All Parameters");
    EXPECT_EQ(boxes->Shown()[0].text, "All parameters could not be mapped: not enough controls available.");
}

// The hosted position maps onto the part of the control's range the target
// spans; the control has range 0 to 2.
TEST_F(LoadAudioPluginActionMappingTest, AGestureMovesTheControlOverTheTargetsRange)
{
    Start(2, {{{kPlugin, 1, 0.25, 0.75}}});
    const struct
    {
        double hosted;
        double control;
    } cases[] = {{0.5, 1.0}, {0.25, 0.0}, {1.0, 2.0}, {0.0, 0.0}, {0.625, 1.5}};
    CHostedParam& hosted = Hosted(1);
    // The gesture has to begin first, because changes outside one do not move the control. Its
    // capture reaches the control when the queue is run.
    hosted.BeginCapture();
    m.invoker.RunAll();
    EXPECT_TRUE(m.controls[0].IsCaptured());
    for (const auto& c : cases)
    {
        hosted.SetValue(c.hosted);
        m.invoker.RunAll();
        EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), c.control) << "hosted " << c.hosted;
    }
    hosted.EndCapture();
    m.invoker.RunAll();
    EXPECT_FALSE(m.controls[0].IsCaptured());
}

TEST_F(LoadAudioPluginActionMappingTest, ChangesOutsideAGestureMoveNothing)
{
    Start(2, {{{kPlugin, 0}}});
    const double start = m.controls[0].GetValue();
    Hosted(0).SetValue(0.9);
    m.invoker.RunAll();
    EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), start);
}

TEST_F(LoadAudioPluginActionMappingTest, ChangesMergeIntoOnePendingPostThatReadsTheLatestValue)
{
    Start(2, {{{kPlugin, 0}}});
    Hosted(0).BeginCapture();
    // Read after the gesture began, so the post for its begin is not counted.
    const int before = m.invoker.posts;
    for (int i = 1; i <= 50; ++i)
        Hosted(0).SetValue(i / 100.0);
    // The first change posts and the other 49 find that post still waiting. When it runs it reads
    // the value of that moment, 0.5, which is 1.0 on the control.
    EXPECT_EQ(m.invoker.posts - before, 1);
    m.invoker.RunAll();
    EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), 1.0);
    Hosted(0).EndCapture();
    m.invoker.RunAll();
}

TEST_F(LoadAudioPluginActionMappingTest, DisconnectingMidGestureEndsTheControlsCapture)
{
    Start(2, {{{kPlugin, 0}}, {{kPlugin, 1}}});
    Hosted(1).BeginCapture();
    m.invoker.RunAll();
    ASSERT_TRUE(m.controls[1].IsCaptured());
    action->Disconnect();
    // Checked without running the queue: Disconnect itself must end the capture, since no later
    // post will do it for the control.
    EXPECT_FALSE(m.controls[1].IsCaptured());
    EXPECT_EQ(action->GetMappedParametersCount(), 0U);
    Hosted(1).EndCapture();
    m.invoker.RunAll();
}

TEST_F(LoadAudioPluginActionMappingTest, AGestureUnderWayWhenMappingStartsCapturesTheControlAtOnce)
{
    plugin = m.Load(2);
    // The gesture begins before anything listens, so its begin event is missed and the action must
    // ask for the state when it builds the mapping.
    Hosted(1).BeginCapture();
    m.SetTable({{{kPlugin, 1}}});
    action = m.MakeMappingAction();
    action->Connect(m.model);
    // The queue has not been run yet, so the capture was made inside Connect.
    EXPECT_TRUE(m.controls[0].IsCaptured());
    Hosted(1).SetValue(0.5);
    m.invoker.RunAll();
    EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), 1.0);
    Hosted(1).EndCapture();
    m.invoker.RunAll();
    EXPECT_FALSE(m.controls[0].IsCaptured());
}

// Disconnect releases the plug-in while the invoker is bound: the mapped
// parameters go by posts behind the notifications already queued for them,
// which then find a parameter that no longer listens.
TEST_F(LoadAudioPluginActionMappingTest, DisconnectDeletesMappedParametersBehindTheirQueuedNotifications)
{
    Start(2, {{{kPlugin, 0}}});
    Hosted(0).BeginCapture();
    Hosted(0).SetValue(0.5);
    const std::size_t queued = m.invoker.GetQueued();
    // One post for the begin of the gesture and one for the value.
    ASSERT_EQ(queued, 2U);
    action->Disconnect();
    EXPECT_GT(m.invoker.GetQueued(), queued);
    // The action has let go of the invoker, yet the posts already queued must still run to delete
    // the parameters.
    EXPECT_EQ(action->GetThreadInvoker(), nullptr);
    m.invoker.RunAll();
    EXPECT_FALSE(m.controls[0].IsCaptured());
    Hosted(0).EndCapture();
    // The end of the gesture posts nothing, which shows that no deleted parameter is still
    // subscribed.
    EXPECT_EQ(m.invoker.GetQueued(), 0U);
}

// A listener whose deletion the invoker refuses to run (a window invoker
// whose window is gone drops the command unrun) is deleted all the same;
// its own posts were dropped before it, so nothing can still reach it.
TEST(ParameterListenerDeletion, ADroppedDeletionStillDeletesTheListener)
{
    class CCountedListener : public Orvex::Audio::PluginHost::CParameterListener
    {
    public:
        CCountedListener(CQueueInvoker& invoker, CHostedParam& param, int& deleted)
            : CParameterListener(&invoker, &param), m_deleted(deleted)
        {
        }
        // Counts into a variable outside the listener, so the test can read it after the deletion.
        ~CCountedListener() override { ++m_deleted; }

    private:
        int& m_deleted;
    };
    for (const bool run : {true, false})
    {
        SCOPED_TRACE(run ? "run" : "dropped");
        CQueueInvoker invoker;
        CHostedParam param;
        int deleted = 0;
        auto* listener = new CCountedListener(invoker, param, deleted);
        param.SetValue(0.5);
        // Disconnecting comes before the deletion is posted, so no later change can queue a post
        // behind it that would reach a deleted listener.
        listener->Disconnect();
        Orvex::Audio::PluginHost::CParameterListener::PostDelete(listener);
        EXPECT_EQ(deleted, 0) << "deleted behind its queued post";
        // The value's post and the deletion behind it.
        EXPECT_EQ(invoker.GetQueued(), 2U);
        if (run)
            invoker.RunAll();
        else
            invoker.DropAll();
        // Exactly one deletion is expected both ways: none would be a leak, two a double delete.
        EXPECT_EQ(deleted, 1);
    }
}

TEST_F(LoadAudioPluginActionMappingTest, ARenamedNameStringSurvivesARebuild)
{
    Start(3, {{{kPlugin, 2}}});
    ASSERT_STREQ(m.names[0].GetValue(), "P2");
    m.names[0].SetValue("Drive");
    // Mapping another parameter rebuilds the mapped parameters of the whole table, entry 0
    // included, and that must not write "P2" over the user's name.
    EXPECT_TRUE(action->MapParameterAndStore(1));
    EXPECT_STREQ(m.names[0].GetValue(), "Drive");
    EXPECT_STREQ(m.names[1].GetValue(), "P1");
}

TEST_F(LoadAudioPluginActionMappingTest, LearningAssignsTheFirstTouchedParameterToTheFirstFreeControlOnce)
{
    Start(4, {{{kPlugin, 2}}});
    action->OnToggleLearnMode();
    ASSERT_TRUE(action->IsLearnMode());
    // There is a learner for each of the four parameters, the assigned one included.
    EXPECT_EQ(action->GetParamLearnersCount(), 4U);
    // An assigned parameter is not armed.
    Hosted(2).BeginCapture();
    Hosted(2).EndCapture();
    m.invoker.RunAll();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 2}}}));

    // Begin, change and end are all queued before the queue runs. The three notices must lead to
    // one assignment, since a second one would toggle it off again.
    Hosted(3).BeginCapture();
    Hosted(3).SetValue(0.4);
    Hosted(3).EndCapture();
    m.invoker.RunAll();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 2}}, {{kPlugin, 3}}}));
    // The lock must be free again after learning.
    EXPECT_EQ(m.owner.lock.held.load(), 0);
    // Touched again: still assigned, not toggled off.
    Hosted(3).SetValue(0.6);
    m.invoker.RunAll();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 2}}, {{kPlugin, 3}}}));

    action->OnToggleLearnMode();
    EXPECT_FALSE(action->IsLearnMode());
    EXPECT_EQ(action->GetParamLearnersCount(), 0U);
    Hosted(0).SetValue(0.3);
    m.invoker.RunAll();
    EXPECT_EQ(m.Table().size(), 2U);
}

// A gesture's end on the model's thread runs the owner's state-changed
// command under the hosted event's lock, so learning, which writes the table
// under the owner lock, subscribes the new mapping to the hosted events only
// once the owner lock is released.
TEST_F(LoadAudioPluginActionMappingTest, LearningWritesTheTableUnderTheOwnerLockAndListensAfterIt)
{
    Start(4, {});
    action->OnToggleLearnMode();
    COwnerLockWitness tableWrites(m.owner.lock);
    COwnerLockWitness nameWrites(m.owner.lock);
    // The witnesses are connected after Start, so they see just the writes that learning makes.
    m.mapping.GetValueChangedEvent().Connect(&tableWrites);
    m.names[0].GetValueChangedEvent().Connect(&nameWrites);
    Hosted(1).BeginCapture();
    m.invoker.RunAll();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 1}}}));
    // The list must hold exactly one item: one write of the table, with the lock held.
    EXPECT_EQ(tableWrites.held, std::vector<bool>{true});
    // The mapped parameter names its control when it is built.
    EXPECT_STREQ(m.names[0].GetValue(), "P1");
    EXPECT_EQ(nameWrites.held, std::vector<bool>{false});
    // Built behind the lock, it still follows the gesture under way.
    Hosted(1).SetValue(0.5);
    m.invoker.RunAll();
    EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), 1.0);
    // Both witnesses are locals, so the events must drop them before the test ends.
    m.mapping.GetValueChangedEvent().DisconnectAll(&tableWrites);
    m.names[0].GetValueChangedEvent().DisconnectAll(&nameWrites);
    Hosted(1).EndCapture();
}

TEST_F(LoadAudioPluginActionMappingTest, LearningWithoutAFreeControlReportsAndStaysArmed)
{
    Start(3, {{{kPlugin, 0}}}, 1);
    action->OnToggleLearnMode();
    // A change of value is enough to count as a touch; no gesture is needed.
    Hosted(1).SetValue(0.5);
    m.invoker.RunAll();
    EXPECT_STREQ(m.message.GetValue(), "Mapping failed: no control available.");
    // Control 0 freed: the next touch of the still-armed parameter takes it.
    action->MapParameterAndStore(0);
    Hosted(1).SetValue(0.6);
    m.invoker.RunAll();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 1}}}));
}

TEST_F(LoadAudioPluginActionMappingTest, AliveAtZeroDelaysTheMappingUntilAliveTurnsOn)
{
    // Set before Start so that Connect already finds it off and builds no mapping.
    m.alive.SetValue(0.0);
    Start(2, {{{kPlugin, 1}}});
    EXPECT_EQ(action->GetMappedParametersCount(), 0U);
    EXPECT_STREQ(m.names[0].GetValue(), "Unassigned");
    m.alive.SetValue(1.0);
    // The mapping is built within the change of the value itself, as the queue has not been run.
    EXPECT_EQ(action->GetMappedParametersCount(), 1U);
    EXPECT_STREQ(m.names[0].GetValue(), "P1");
    EXPECT_EQ(m.enabled[0].GetValue(), 1.0);
    // Alive off again: the mapped parameter stays but posts nothing.
    m.alive.SetValue(0.0);
    Hosted(1).BeginCapture();
    Hosted(1).SetValue(0.5);
    EXPECT_EQ(m.invoker.GetQueued(), 0U);
    Hosted(1).EndCapture();
}

TEST_F(LoadAudioPluginActionMappingTest, TargetsBeyondThePluginOrOtherValuesGetNoMappedParameter)
{
    // With two parameters the valid indices are 0 and 1, so the target 5 gets no mapped parameter,
    // but its entry stays in the table.
    Start(2, {{{kPlugin, 5}}, {{kPlugin, 1}}});
    EXPECT_EQ(action->GetMappedParametersCount(), 1U);
    EXPECT_EQ(m.Table().size(), 2U);
    // A value that is not a mapping table counts as no mapping. The next assignment starts a new
    // table in its place, so parameter 1 lands in entry 0.
    m.mapping.SetValue(CFakeValue("Other", nullptr));
    EXPECT_EQ(action->GetMappedParametersCount(), 0U);
    EXPECT_TRUE(action->MapParameterAndStore(1));
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 1}}}));
}

TEST_F(LoadAudioPluginActionMappingTest, WithoutTheMappingPropertyNothingIsMapped)
{
    plugin = m.Load(2);
    action = m.MakeMappingAction();
    // With no id there is no property to store a table in, so mapping reports false and the two
    // commands after it must leave everything as it is.
    action->GetAttributes().paramMappingPropertyId.clear();
    action->Connect(m.model);
    EXPECT_FALSE(action->MapParameterAndStore(0));
    action->OnMapAllParams();
    action->OnAssignParameter(0);
    EXPECT_EQ(m.Table().size(), 0U);
}

} // namespace
} // namespace OrvexTest::HostAction
