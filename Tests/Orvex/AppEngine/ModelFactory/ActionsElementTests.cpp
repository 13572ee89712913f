/*
 * Loads small documents into a model and checks how the actions, triggers and timers built from
 * them behave. A test first adds the parameters and factories its document refers to, because ids
 * are resolved during Parse, and then compares the complete, ordered error list. After that it
 * drives the model by executing actions, writing parameters or ticking timers by hand, and reads
 * the outcome from the run counts in the fixture or from parameter values. Asynchronous runs wait
 * in the fixture's invoker until the test releases them, and opened URLs are caught by a recording
 * program.
 */
#include "ActionsTestSupport.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Support/CNestingCapture.h"
#include "Support/RecordingProgram.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ActionsElementTests
{

using ModelFactoryTest::AddParam;
using ModelFactoryTest::CActionsFixture;
using ModelFactoryTest::FindObject;
using ModelFactoryTest::Messages;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::IConstAction;
using Strings = std::vector<std::string>;

// Closes the error list of a failed Parse, after the specific errors, so the expected lists below
// end with it.
constexpr char kParseFailed[] = "E: Fatal error: model parsing failed";

// A failed ASSERT leaves just this helper: the test is marked as failed but continues with its
// next statement.
void Execute(CActionsFixture& f, const char* id)
{
    IConstAction* action = FindObject<IConstAction>(f.model, id);
    ASSERT_NE(action, nullptr) << id;
    action->Execute();
}

// A missing parameter yields -1000.0, a value no test expects, so the comparison fails instead of
// a null pointer being followed.
double ValueOf(CActionsFixture& f, const char* id)
{
    ICaptureParam* param = FindObject<ICaptureParam>(f.model, id);
    return param != nullptr ? param->GetValue() : -1000.0;
}

// Triggers that are not asynchronous have already run their action when this returns, so run
// counts can be checked straight afterwards. AddParam switches clamping off, which lets tests
// write steadily rising values.
void Write(CActionsFixture& f, const char* id, double value)
{
    ICaptureParam* param = FindObject<ICaptureParam>(f.model, id);
    ASSERT_NE(param, nullptr) << id;
    param->SetValue(value);
}

// ACTION

TEST(ActionElement, OnlyTheExactTypeScriptIsAScriptActionOthersAreFactoryTypes)
{
    const struct
    {
        const char* file;
        bool usePreParse;
        // The type is quoted at the start of the message, so a missing type leaves it empty, as in
        // "E: : ". The text is compared literally.
        const char* error;
    } cases[] = {
        {"action_lowercase_script.velum", true, "E: script: unkown action type"},
        {"action_lowercase_script.velum", false, "E: script: unkown action type"},
        {"action_without_type.velum", false, "E: : unkown action type"},
    };
    for (const auto& c : cases)
    {
        CActionsFixture f;
        AddParam(f.model, "hits");
        EXPECT_FALSE(f.Parse(c.file, c.usePreParse)) << c.file;
        EXPECT_EQ(f.Errors(), (Strings{c.error, kParseFailed})) << c.file;
        EXPECT_EQ(FindObject<IConstAction>(f.model, "lower"), nullptr);
        EXPECT_EQ(FindObject<IConstAction>(f.model, "untyped"), nullptr);
    }
}

TEST(ActionElement, FactoryTypeBuildsThroughItsFactoryAndItsResultCounts)
{
    CActionsFixture f;
    EXPECT_FALSE(f.Parse("custom_action.velum"));
    // The counting factory accepts an empty id and logs nothing, so this error comes from the
    // model factory. The failure of one action makes Parse return false but does not keep
    // "counted" from being built.
    EXPECT_EQ(f.Errors(), (Strings{"E: Cannot create action of type Count: id field is empty.", kParseFailed}));
    Execute(f, "counted");
    EXPECT_EQ(f.Runs("counted"), 1);
    EXPECT_NE(f.model.GetExposedObjectsDictionary().GetObject("counted"), nullptr);
}

// A factory action is disconnected when its model is cleared, while the
// objects it holds are still there, and not before.
TEST(ActionElement, FactoryActionsAreDisconnectedWhenTheModelIsCleared)
{
    // Passes an empty id and target to its base, so Connect succeeds without looking anything up
    // and Disconnect has no target to release.
    struct CDisconnectCounting : ModelFactoryTest::CCountingAction
    {
        CDisconnectCounting(ModelFactoryTest::SActionRuns& runs, int& disconnects) : CCountingAction(runs, "", ""), count(disconnects) {}
        void Disconnect() override { ++count; }
        int& count;
    };
    struct CFactory : ModelFactoryTest::CCountingActionFactory
    {
        CFactory(ModelFactoryTest::SActionRuns& runs, int& disconnects) : CCountingActionFactory(runs), m_runs(runs), m_count(disconnects) {}
        // Has to be overridden: the inherited Clone would return a plain counting factory, whose
        // actions do not count their disconnects.
        ICustomActionFactory* Clone() const override { return new CFactory(m_runs, m_count); }
        Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes&) override
        {
            return new CDisconnectCounting(m_runs, m_count);
        }
        ModelFactoryTest::SActionRuns& m_runs;
        int& m_count;
    };
    // Declared before f, so it is destroyed after the model and the actions that hold a reference
    // to it.
    int disconnects = 0;
    CActionsFixture f;
    // The fixture has already registered its own factory as "Count", so that one has to go before
    // the name is used again.
    ASSERT_TRUE(f.factory.RemoveCustomActionFactory("Count"));
    ASSERT_TRUE(f.factory.AddCustomActionFactory("Count", new CFactory(f.runs, disconnects), true));
    // The result is ignored because this document contains an action without an id and fails
    // anyway.
    f.Parse("custom_action.velum", false);
    // Disconnects during loading are taken as the baseline, so the check below measures Clear
    // alone.
    const int afterLoad = disconnects;
    f.model.Clear();
    EXPECT_EQ(disconnects, afterLoad + 1);
}

TEST(ActionElement, ScriptActionRunsItsScriptWithTheRealEngine)
{
    CActionsFixture f;
    AddParam(f.model, "hits");
    ASSERT_TRUE(f.Parse("script_actions.velum")) << ::testing::PrintToString(Messages(f.log));
    EXPECT_TRUE(f.Errors().empty());

    // Not referred to: not built, yet what it requires is shown to scripts.
    EXPECT_EQ(FindObject<IConstAction>(f.model, "unused"), nullptr);
    EXPECT_TRUE(f.model.GetExposedObjects().IsExposed("shown"));
    EXPECT_TRUE(f.model.GetExposedObjects().IsExposed("also"));

    Execute(f, "bump");
    Execute(f, "bump");
    EXPECT_EQ(ValueOf(f, "hits"), 2.0);
    EXPECT_STREQ(FindObject<IConstAction>(f.model, "bump")->GetInfo().GetName(), "Bump");

    // "enabled" false: the action exists and does nothing until off.enabled turns it on.
    Execute(f, "off");
    EXPECT_EQ(ValueOf(f, "hits"), 2.0);
    EXPECT_EQ(ValueOf(f, "off.enabled"), 0.0);
    Write(f, "off.enabled", 1.0);
    Execute(f, "off");
    // The script of "off" takes hits from 2 to 100, a jump that could not be mistaken for another
    // run of "bump".
    EXPECT_EQ(ValueOf(f, "hits"), 100.0);
}

TEST(ActionElement, ScriptActionWithScriptsOffExistsAndRunsNothing)
{
    CActionsFixture f;
    AddParam(f.model, "hits");
    // Has to precede Parse. The document then still loads and "bump" can be found and executed,
    // but hits stays at 0.
    f.factory.SetScriptsOff(true);
    ASSERT_TRUE(f.Parse("script_actions.velum"));
    Execute(f, "bump");
    EXPECT_EQ(ValueOf(f, "hits"), 0.0);
}

// The first document has three script actions, counting the one nothing refers to, and thus gives
// three equal errors when there is no engine. In the second document the engine is present and the
// missing id is what fails.
TEST(ActionElement, ScriptActionsNeedAnEngineAndAnId)
{
    const struct
    {
        const char* file;
        bool withEngine;
        Strings errors;
    } cases[] = {
        // The engine is checked first, so also the unreferenced action reports it.
        {"script_actions.velum",
         false,
         {"E: no script engine available, cannot use script actions.",
          "E: no script engine available, cannot use script actions.",
          "E: no script engine available, cannot use script actions.", kParseFailed}},
        {"script_action_without_id.velum", true, {"E: cannot create script action, id field is empty", kParseFailed}},
    };
    for (const auto& c : cases)
    {
        CActionsFixture f;
        AddParam(f.model, "hits");
        if (!c.withEngine)
            f.factory.SetScriptEngineFactory(nullptr);
        EXPECT_FALSE(f.Parse(c.file)) << c.file;
        EXPECT_EQ(f.Errors(), c.errors) << c.file;
        EXPECT_EQ(FindObject<IConstAction>(f.model, "bump"), nullptr);
    }
    // The elements after a failed one are still built.
    CActionsFixture f;
    // The loop has already shown that this document fails to parse, so here the result is ignored
    // and just the later action matters.
    f.Parse("script_action_without_id.velum");
    Execute(f, "after");
    EXPECT_EQ(f.Runs("after"), 1);
}

// FUNCTION_INVOKE_ACTION

class OpenUrlElementTest : public ::testing::Test
{
protected:
    // Puts a recording program named xdg-open first in PATH, so that opening a URL leaves a record
    // of its arguments instead of starting a browser. This must be in place before an action is
    // executed.
    void SetUp() override
    {
        std::filesystem::create_directory(m_temp / "bin");
        m_xdgOpen = Halvane::Testing::WriteRecordingProgram(m_temp, "bin/xdg-open");
        m_environment.Set("PATH", Halvane::Testing::PathWithFirst(m_temp / "bin"));
        // The string is a member of this test and must not be deleted by the model, hence the
        // final 0 where AddParam passes 1 for an object the model owns.
        f.model.AddObject("address", static_cast<Orvex::DataModel::ICaptureString*>(&address), nullptr, 0);
    }

    std::string NextArguments() { return Halvane::Testing::WaitForArguments(m_xdgOpen); }

    Halvane::Testing::ScopedTempFolder m_temp;
    Halvane::Testing::ScopedEnvironment m_environment;
    std::string m_xdgOpen;
    // Declared before f, so it is still alive while the model that refers to it is destroyed.
    Orvex::DataModel::Objects::CCaptureString address;
    CActionsFixture f;
};

TEST_F(OpenUrlElementTest, LiteralOpensAsOneArgumentAndAnIdIsReadAtEachExecution)
{
    ASSERT_TRUE(f.Parse("open_url.velum")) << ::testing::PrintToString(Messages(f.log));
    EXPECT_EQ(FindObject<IConstAction>(f.model, "unused"), nullptr);

    Execute(f, "literal");
    // The record puts each argument in angle brackets, so a single pair around the text with its
    // space shows that it was not split in two.
    EXPECT_EQ(NextArguments(), "<https://example.org/a b>\n");
    address.SetValue("https://example.org/one");
    Execute(f, "byId");
    EXPECT_EQ(NextArguments(), "<https://example.org/one>\n");
    // Quotes and $HOME have to arrive unchanged, which they would not if the command line passed
    // through a shell. The second execution also shows that the string is read anew and not kept
    // from the first.
    address.SetValue("https://example.org/two?x='$HOME'");
    Execute(f, "byId");
    EXPECT_EQ(NextArguments(), "<https://example.org/two?x='$HOME'>\n");
}

TEST_F(OpenUrlElementTest, PathsProgramsOtherSchemesAndEmptyTextsStartNothing)
{
    ASSERT_TRUE(f.Parse("open_url.velum"));
    for (const char* id : {"file", "program", "script", "empty"})
        Execute(f, id);
    // A text supplied through an object is known only at execution, so the test on what may be
    // opened has to apply then too.
    address.SetValue("/usr/bin/xterm");
    Execute(f, "byId");
    // The first record is the marker: nothing ran before it.
    Execute(f, "literal");
    EXPECT_EQ(NextArguments(), "<https://example.org/a b>\n");
}

TEST_F(OpenUrlElementTest, MissingPartsAndUnknownFunctionsAreReported)
{
    EXPECT_FALSE(f.Parse("open_url_errors.velum"));
    EXPECT_EQ(f.Errors(), (Strings{
                              "E: Cannot create action, id field is empty.",
                              "E: Cannot create action, 'function' field is empty.",
                              "E: Other: unkown function",
                              "E: Cannot create action, 'arg_url' field is empty.",
                              // A lone quote is no literal: it names an object.
                              "E: ': Unknown identifier (object does not exist).",
                              kParseFailed,
                          }));
    // The action without an id cannot be looked up, so it appears in the error list alone. "quote"
    // is absent here because it is built and fails later, when its object is looked up.
    for (const char* id : {"noFunction", "other", "noUrl"})
        EXPECT_EQ(FindObject<IConstAction>(f.model, id), nullptr) << id;
    Execute(f, "quote"); // unbound: opens nothing
    Execute(f, "fine");
    EXPECT_EQ(NextArguments(), "<https://example.org/fine>\n");
}

// ACTION_TRIGGER

TEST(ActionTriggerElement, EventIdsMakeOneTriggerEachAndEventIdIsThenNotRead)
{
    CActionsFixture f;
    for (const char* id : {"a", "b", "c", "d"})
        AddParam(f.model, id);
    ASSERT_TRUE(f.Parse("triggers.velum"));
    EXPECT_TRUE(f.Errors().empty());
    // Writes to a, b and c each add one run. d is named by the ignored event_id and leaves the
    // count at 3, and a second change of a brings it to 4.
    const struct
    {
        const char* param;
        int runs;
    } steps[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 3}, {"a", 4}};
    double value = 0.0;
    for (const auto& step : steps)
    {
        // The value rises with each step, from 1 to 5, so every write is a real change.
        Write(f, step.param, ++value);
        EXPECT_EQ(f.Runs("count"), step.runs) << step.param;
    }
}

TEST(ActionTriggerElement, ScriptWinsOverActionIdWhichIsNotLookedUp)
{
    CActionsFixture f;
    AddParam(f.model, "a");
    AddParam(f.model, "hits");
    ASSERT_TRUE(f.Parse("script_trigger.velum")) << ::testing::PrintToString(Messages(f.log));
    // An empty error list shows that the action_id was not looked up, since an unknown id would be
    // reported.
    EXPECT_TRUE(f.Errors().empty());
    Write(f, "a", 1.0);
    Write(f, "a", 2.0);
    // Two changes of a give two runs of the script, each adding one to hits.
    EXPECT_EQ(ValueOf(f, "hits"), 2.0);
}

// Any other value lets the action run, negative ones included: -1.0 and 0.25 do, while 0.0 and NaN
// hold it back.
TEST(ActionTriggerElement, ConditionHoldsTheActionBackOnZeroAndNaN)
{
    CActionsFixture f;
    AddParam(f.model, "x");
    AddParam(f.model, "fire");
    f.model.AddObject("c", static_cast<Orvex::DataModel::ICaptureCurve*>(new Orvex::DataModel::Objects::CCaptureCurve),
                      nullptr, 1);
    ASSERT_TRUE(f.Parse("conditions.velum"));
    EXPECT_TRUE(f.Errors().empty());
    const struct
    {
        double x;
        bool runs;
    } cases[] = {
        {0.0, false}, {std::numeric_limits<double>::quiet_NaN(), false}, {-1.0, true}, {0.25, true}, {0.0, false},
    };
    double fire = 0.0;
    for (const auto& c : cases)
    {
        Write(f, "x", c.x);
        // The counts are taken after x is written and before fire is, so the differences belong to
        // the fire event alone.
        const int gated = f.Runs("gated");
        const int curved = f.Runs("curved");
        const int unconditional = f.Runs("always");
        Write(f, "fire", ++fire);
        EXPECT_EQ(f.Runs("gated") - gated, c.runs ? 1 : 0) << c.x;
        EXPECT_EQ(f.Runs("curved") - curved, c.runs ? 1 : 0) << c.x;
        // The trigger without a condition is the control: it proves that the event arrived in the
        // rounds where the other two stay still.
        EXPECT_EQ(f.Runs("always") - unconditional, 1) << c.x;
    }
}

TEST(ActionTriggerElement, InvalidConditionFailsButItsTriggersRunUnconditionally)
{
    {
        // The main pass reports it and still builds and links the triggers.
        CActionsFixture f;
        AddParam(f.model, "a");
        AddParam(f.model, "b");
        EXPECT_FALSE(f.Parse("invalid_condition.velum", false));
        EXPECT_EQ(f.Errors(), (Strings{"E: Cannot create action trigger, invalid condition formula.", kParseFailed}));
        Write(f, "a", 1.0);
        Write(f, "b", 1.0);
        // One run from each of the two triggers, as a and b were changed once each and no
        // condition holds them back.
        EXPECT_EQ(f.Runs("count"), 2);
    }
    {
        // With the pre-parse the formula already fails the reading there.
        CActionsFixture f;
        AddParam(f.model, "a");
        EXPECT_FALSE(f.Parse("invalid_condition.velum", true));
        EXPECT_EQ(f.Errors(), (Strings{"E: ACTION_TRIGGER: cannot create object (invalid formula)", kParseFailed}));
        // The failure in the pre-parse prevents the build, so even an action unrelated to the bad
        // formula is missing.
        EXPECT_EQ(FindObject<IConstAction>(f.model, "count"), nullptr);
    }
}

TEST(ActionTriggerElement, MissingAttributesAndUnknownIdsAreReported)
{
    CActionsFixture f;
    AddParam(f.model, "a");
    EXPECT_FALSE(f.Parse("trigger_errors.velum"));
    // The order is part of the check: missing attributes are reported first, and unknown ids
    // follow, first the event and then the action.
    EXPECT_EQ(f.Errors(), (Strings{
                              "E: Cannot create action trigger: empty 'action_id' and 'script' attributes.",
                              "E: Cannot create action trigger: 'event_id' field is empty.",
                              "E: nothing.value_changed: Unknown identifier (object does not exist).",
                              "E: nothing: Unknown identifier (object does not exist).",
                              kParseFailed,
                          }));
    // The trigger on a lacks its action: a change of a runs nothing.
    Write(f, "a", 1.0);
    EXPECT_EQ(f.Runs("count"), 0);
}

// A pause remembers that an event came, not how many: three changes of a give one run once the
// model is enabled again.
TEST(ActionTriggerElement, EventsWhilePausedGiveOneRunAtResume)
{
    CActionsFixture f;
    AddParam(f.model, "a");
    AddParam(f.model, "b");
    ASSERT_TRUE(f.Parse("two_triggers.velum"));
    f.model.SetEnabled(false);
    for (double value : {1.0, 2.0, 3.0})
        Write(f, "a", value);
    EXPECT_EQ(f.Runs("onA"), 0);
    f.model.SetEnabled(true);
    EXPECT_EQ(f.Runs("onA"), 1);
    // No event during the pause: no run.
    EXPECT_EQ(f.Runs("onB"), 0);
}

// A command of the build's last phase, before the model is enabled.
class CBuildStep : public Orvex::Core::TIReturnCommand<bool>
{
public:
    explicit CBuildStep(std::function<void()> step) : m_step(std::move(step)) {}
    // Reports success whatever the step did, so a step cannot fail the build and has to pass on
    // its findings through what it captured.
    bool Execute() override
    {
        m_step();
        return true;
    }

private:
    std::function<void()> m_step;
};

TEST(ActionTriggerElement, EventsDuringTheBuildGiveOneRunEachAtEnabling)
{
    CActionsFixture f;
    AddParam(f.model, "a");
    AddParam(f.model, "b");
    std::vector<int> runsSeenByTheBuild;
    // Has to be added before Parse, which runs it. The lambda holds references to locals of this
    // test, which are alive throughout that call.
    f.factory.AddPostBuildCommand(new CBuildStep([&f, &runsSeenByTheBuild] {
        Write(f, "a", 1.0);
        Write(f, "a", 2.0);
        Write(f, "b", 1.0);
        // Read inside the build, while the model is not yet enabled, to show that the triggers
        // hold their runs back until then.
        runsSeenByTheBuild = {f.Runs("onA"), f.Runs("onB")};
    }));
    ASSERT_TRUE(f.Parse("two_triggers.velum"));
    EXPECT_EQ(runsSeenByTheBuild, (std::vector<int>{0, 0}));
    // The two changes of a during the build are merged into a single run.
    EXPECT_EQ(f.Runs("onA"), 1);
    EXPECT_EQ(f.Runs("onB"), 1);
}

TEST(ActionTriggerElement, AsyncRunWithTheGUICapturedNestsACaptureUntilTheRunOnTheInvoker)
{
    CActionsFixture f;
    OrvexTest::CNestingCapture capture;
    f.factory.SetGUICapture(&capture);
    AddParam(f.model, "a");
    std::vector<int> depthsSeenByAction;
    // onRun is called from within the action's Execute, so it sees the capture depth that applies
    // during the run.
    f.runs.onRun = [&](const std::string&) { depthsSeenByAction.push_back(capture.depth); };
    ASSERT_TRUE(f.Parse("async.velum"));

    // The depth goes from 1 for the gesture to 2 when the change queues a run, back to 1 when the
    // gesture ends, and to 0 after the run. The queued run's own capture thus bridges the gap, and
    // the action sees depth 1.
    capture.BeginCapture(); // the user's gesture
    Write(f, "a", 1.0);
    EXPECT_EQ(f.Runs("count"), 0);
    EXPECT_EQ(f.invoker.GetQueued(), 1U);
    EXPECT_EQ(capture.depth, 2);
    capture.EndCapture(); // the user lets go before the run
    EXPECT_TRUE(capture.IsCaptured());
    f.invoker.RunAll();
    EXPECT_EQ(depthsSeenByAction, (std::vector<int>{1}));
    EXPECT_EQ(capture.depth, 0);

    // Without a capture held the run still waits for the invoker, and opens none.
    Write(f, "a", 2.0);
    // Still the count from the first run: the second has been queued but not executed. Once
    // released it sees depth 0, as no capture was held when it was queued.
    EXPECT_EQ(f.Runs("count"), 1);
    f.invoker.RunAll();
    EXPECT_EQ(depthsSeenByAction, (std::vector<int>{1, 0}));
}

// TIMER

TEST(TimerElement, DisabledTimerExistsStoppedUntilItsEnabledParameterStartsIt)
{
    CActionsFixture f;
    ASSERT_TRUE(f.Parse("timers.velum"));
    EXPECT_TRUE(f.Errors().empty());
    // Only the sub-objects are registered, not the timer itself.
    EXPECT_EQ(f.model.GetObjectsDictionary().GetObject("t"), nullptr);
    EXPECT_NE(FindObject<Orvex::Core::IEventProvider>(f.model, "t.elapsed"), nullptr);
    // The provider lists running timers only, so an empty list means that the timer is stopped,
    // although its sub-objects can already be found.
    EXPECT_TRUE(f.timers.timers.empty());
    EXPECT_EQ(ValueOf(f, "t.enabled"), 0.0);

    Write(f, "t.enabled", 1.0);
    ASSERT_EQ(f.timers.timers.size(), 1U);
    EXPECT_EQ(f.timers.timers[0].periodMs, 50);
    f.timers.TickAll();
    f.timers.TickAll();
    // Each tick raises t.elapsed, which the document ties to the "count" action, so two ticks give
    // two runs.
    EXPECT_EQ(f.Runs("count"), 2);

    f.model.Clear(); // a running timer stops with its model
    EXPECT_TRUE(f.timers.timers.empty());
}

TEST(TimerElement, PeriodAndRunningStateThroughItsSubObjects)
{
    CActionsFixture f;
    ASSERT_TRUE(f.Parse("timers.velum"));
    ICaptureParam* enabled = FindObject<ICaptureParam>(f.model, "t.enabled");
    ICaptureParam* period = FindObject<ICaptureParam>(f.model, "t.refresh_time_ms");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(period, nullptr);
    // Attached after parsing, so it counts only the changes made by the steps below.
    ModelFactoryTest::CEventCounter runningChanged(enabled->GetValueChangedEvent());
    EXPECT_EQ(period->GetValue(), 50.0);

    // The rows build on one another and their counts are cumulative, so their order matters.
    // Changing the period from 30 to 20 while running raises the starts from 1 to 2 but leaves the
    // notifications at 1, because the timer is still enabled.
    const struct
    {
        const char* step;
        ICaptureParam* param;
        double value;
        int starts;           // provider starts so far
        std::int32_t running; // the provider's period, -1 when stopped
        int notifications;    // running-changed notifications so far
    } steps[] = {
        {"period of a stopped timer starts nothing", period, 30.0, 0, -1, 0},
        {"the next start uses it", enabled, 1.0, 1, 30, 1},
        {"starting twice starts once", enabled, 1.0, 1, 30, 1},
        {"a running timer restarts silently", period, 20.0, 2, 20, 1},
        {"below the minimum the provider gets 10 ms", period, 0.0, 3, 10, 1},
        {"stopping", enabled, 0.0, 3, -1, 2},
    };
    for (const auto& s : steps)
    {
        s.param->SetValue(s.value);
        EXPECT_EQ(f.timers.starts, s.starts) << s.step;
        EXPECT_EQ(f.timers.timers.empty() ? -1 : f.timers.timers[0].periodMs, s.running) << s.step;
        EXPECT_EQ(runningChanged.count, s.notifications) << s.step;
    }
    // The stored period is reported as set.
    EXPECT_EQ(period->GetValue(), 0.0);
}

TEST(TimerElement, WithoutRefreshTimeItRunsAtTheMinimumAndReportsZero)
{
    CActionsFixture f;
    ASSERT_TRUE(f.Parse("timer_default.velum"));
    ASSERT_EQ(f.timers.timers.size(), 1U);
    // The provider gets the minimum of 10 ms, while the parameter keeps reporting the unset period
    // as 0. The timer is running directly after Parse, without anything having written to its
    // enabled parameter.
    EXPECT_EQ(f.timers.timers[0].periodMs, 10);
    EXPECT_EQ(ValueOf(f, "plain.refresh_time_ms"), 0.0);
    EXPECT_EQ(ValueOf(f, "plain.enabled"), 1.0);
}

TEST(TimerElement, EmptyIdIsReportedAndLaterTimersAreStillBuilt)
{
    CActionsFixture f;
    EXPECT_FALSE(f.Parse("timer_without_id.velum"));
    EXPECT_EQ(f.Errors(), (Strings{"E: Cannot create timer, id field is empty.", kParseFailed}));
    EXPECT_NE(FindObject<Orvex::Core::IEventProvider>(f.model, "after.elapsed"), nullptr);
    // The timer without an id must not have been started, so the single running timer is "after".
    EXPECT_EQ(f.timers.timers.size(), 1U);
}

} // namespace ActionsElementTests
