/*
 * Tests a trigger that runs an action when an event fires, subject to a condition, to pausing and
 * to an optional asynchronous queue. Notify on the event starts a run, either at once or as a
 * command that waits in the invoker until RunAll. The capture's depth counts the captures open,
 * and the action records the depth it sees, so the tests can check both nesting and balance. A
 * test that links a second trigger to the fixture's event sets off the fixture's own trigger too.
 */
#include "Orvex/AppEngine/CActionTrigger.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Support/CNestingCapture.h"
#include "Support/CQueueInvoker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using Orvex::AppEngine::CActionTrigger;
using Orvex::Core::CEventProvider;
using Orvex::Core::ICommand;
using Orvex::Core::IEventProvider;
using Orvex::DataModel::Objects::CAction;
using OrvexTest::CNestingCapture;
using OrvexTest::CQueueInvoker;
using OrvexTest::CaptureTest::CCountingCommand;

class CFixedCondition : public virtual Orvex::Core::TIConstValue<double>
{
public:
    explicit CFixedCondition(double value) : m_value(value) {}
    double GetValue() const override { return m_value; }
    IEventProvider& GetValueChangedEvent() const override { return m_changed; }

private:
    double m_value;
    // Mutable because the const getter hands out a non-const reference.
    mutable CEventProvider m_changed;
};

class CRefusingInvoker : public CQueueInvoker
{
public:
    // Returns false but still deletes a command passed with deleteAfter, since the caller has
    // given up ownership; otherwise each refusal would leak one.
    bool InvokeAsync(ICommand* command, bool deleteAfter) override
    {
        if (deleteAfter)
            delete command;
        return false;
    }
};

class ActionTriggerTest : public ::testing::Test
{
protected:
    ActionTriggerTest()
    {
        // Notes the capture depth at the moment of each run, which the depth after Notify could no
        // longer show.
        work.action = [this] { depthsSeenByAction.push_back(capture.depth); };
        trigger->SetEvent(&event);
        trigger->SetAction(&action);
    }

    void MakeAsync() { trigger->SetAsync(true); }

    CEventProvider event;
    CCountingCommand work;
    CAction action{&work};
    CNestingCapture capture;
    CQueueInvoker invoker;
    std::vector<int> depthsSeenByAction;
    // Declared last and so destroyed first, while the event, action, capture and invoker it points
    // to still exist.
    std::unique_ptr<CActionTrigger> trigger = std::make_unique<CActionTrigger>(&invoker, &capture);
};

TEST_F(ActionTriggerTest, ConditionZeroOrNaNHoldsTheActionBack)
{
    struct SCase
    {
        std::optional<double> condition;
        int runs;
    };
    // nullopt means that no condition is set, which lets the action run. Negative zero counts as
    // zero; NaN needs care, because it compares unequal to zero and yet must hold the action back.
    // Other values, negative and infinite ones included, let it run.
    const SCase cases[] = {{std::nullopt, 1},
                           {0.0, 0},
                           {-0.0, 0},
                           {std::numeric_limits<double>::quiet_NaN(), 0},
                           {-1.0, 1},
                           {0.25, 1},
                           {std::numeric_limits<double>::infinity(), 1}};
    for (const SCase& c : cases)
    {
        CCountingCommand counted;
        CAction counting(&counted);
        const CFixedCondition condition(c.condition.value_or(0.0));
        // With neither invoker nor capture the run happens inside Notify, so the count can be read
        // right after it.
        CActionTrigger subject(nullptr, nullptr);
        subject.SetEvent(&event);
        subject.SetAction(&counting);
        if (c.condition)
            subject.SetCondition(&condition);
        event.Notify();
        // The event outlives the subject, so the link is cut before the next case notifies again.
        subject.Disconnect();
        EXPECT_EQ(counted.count, c.runs) << c.condition.value_or(-99);
    }
}

TEST_F(ActionTriggerTest, EventsWhilePausedGiveOneRunAtResume)
{
    trigger->Pause(true);
    event.Notify();
    event.Notify();
    event.Notify();
    EXPECT_EQ(work.count, 0);
    // Three events during the pause are remembered as one pending run, not three.
    trigger->Pause(false);
    EXPECT_EQ(work.count, 1);

    // A pause without an event leaves nothing pending, and a resume without a pause must not run
    // anything either.
    trigger->Pause(true);
    trigger->Pause(false);
    EXPECT_EQ(work.count, 1);
    trigger->Pause(false);
    EXPECT_EQ(work.count, 1);
}

TEST_F(ActionTriggerTest, SynchronousRunNestsACaptureOnlyWhileTheGUIIsCaptured)
{
    event.Notify();
    capture.BeginCapture();
    event.Notify();
    // The first run sees depth 0, as the trigger opens no capture of its own when none is open.
    // The second sees 2, the user's and the trigger's, and afterwards only the user's is left.
    EXPECT_EQ(depthsSeenByAction, (std::vector<int>{0, 2}));
    EXPECT_EQ(capture.depth, 1);
}

TEST_F(ActionTriggerTest, AsynchronousRunKeepsTheUserCaptureOpenUntilItRan)
{
    MakeAsync();
    capture.BeginCapture();
    event.Notify();
    EXPECT_EQ(work.count, 0);
    EXPECT_EQ(invoker.GetQueued(), 1U);
    capture.EndCapture(); // the user lets go before the run
    // The queued run holds its own capture: depth goes from 1 to 2 at the event and back to 1
    // here. The action therefore still runs captured, and only then does the depth reach 0.
    EXPECT_TRUE(capture.IsCaptured());
    invoker.RunAll();
    EXPECT_EQ(depthsSeenByAction, (std::vector<int>{1}));
    EXPECT_EQ(capture.depth, 0);
}

TEST_F(ActionTriggerTest, QueuedRunOfADestroyedTriggerDoesNothingAndItsCaptureEnds)
{
    MakeAsync();
    capture.BeginCapture();
    event.Notify();
    event.Notify();
    // One capture from the user and one for each of the two queued runs.
    EXPECT_EQ(capture.depth, 3);
    trigger.reset();
    // Destroying the trigger ends both of its captures at once, without waiting for the queue. The
    // commands left in the queue must not end them a second time.
    EXPECT_EQ(capture.depth, 1);
    invoker.RunAll(); // ASan watches for a use of the destroyed trigger
    EXPECT_EQ(work.count, 0);
    EXPECT_EQ(capture.depth, 1);
}

TEST_F(ActionTriggerTest, QueuedRunOfADisconnectedTriggerDoesNothingEvenAfterRelinking)
{
    MakeAsync();
    capture.BeginCapture();
    event.Notify();
    trigger->Disconnect();
    EXPECT_EQ(capture.depth, 1);
    // Linking the trigger again must not revive the run queued before the disconnect; only an
    // event after the new link counts.
    trigger->SetEvent(&event);
    trigger->SetAction(&action);
    invoker.RunAll();
    EXPECT_EQ(work.count, 0);
    EXPECT_EQ(capture.depth, 1);

    event.Notify();
    invoker.RunAll();
    EXPECT_EQ(work.count, 1);
    EXPECT_EQ(capture.depth, 1);
}

TEST_F(ActionTriggerTest, QueuedRunArrivingWhilePausedWaitsForTheResume)
{
    MakeAsync();
    capture.BeginCapture();
    event.Notify();
    trigger->Pause(true);
    // The run reaches a paused trigger, so it is put off and its capture ends; only the user's
    // remains during the pause.
    invoker.RunAll();
    EXPECT_EQ(work.count, 0);
    EXPECT_EQ(capture.depth, 1);
    trigger->Pause(false);
    // The queue is emptied again after the resume, since the trigger is still asynchronous. The
    // two RunAll calls must give one run in total.
    invoker.RunAll();
    EXPECT_EQ(work.count, 1);
    EXPECT_EQ(capture.depth, 1);
}

TEST_F(ActionTriggerTest, RefusedQueueRunsNothingAndEndsTheCapture)
{
    CRefusingInvoker refusing;
    CActionTrigger subject(&refusing, &capture);
    subject.SetAsync(true);
    subject.SetEvent(&event);
    subject.SetAction(&action);
    capture.BeginCapture();
    event.Notify();
    // The capture opened for the refused run is closed again, and the action is not run
    // synchronously in its place.
    EXPECT_EQ(capture.depth, 1);
    EXPECT_EQ(work.count, 1); // the fixture's own synchronous trigger only
    subject.Disconnect();
}

TEST_F(ActionTriggerTest, WithoutInvokerAnAsynchronousTriggerRunsAtOnce)
{
    CActionTrigger subject(nullptr, &capture);
    subject.SetAsync(true);
    subject.SetAction(&action);
    // Called directly, with no event linked. Having no invoker to queue in, the trigger runs the
    // action before Execute returns.
    subject.Execute();
    EXPECT_EQ(work.count, 1);
}

TEST_F(ActionTriggerTest, DisconnectedOrRelinkedSourcesNoLongerTrigger)
{
    CEventProvider other;
    // Setting another event replaces the old link instead of adding to it.
    trigger->SetEvent(&other);
    event.Notify();
    EXPECT_EQ(work.count, 0);
    EXPECT_FALSE(event.IsConnected(trigger.get()));
    other.Notify();
    EXPECT_EQ(work.count, 1);

    trigger->Disconnect();
    // Disconnecting twice is allowed and changes nothing further.
    trigger->Disconnect();
    other.Notify();
    EXPECT_EQ(work.count, 1);
    EXPECT_FALSE(other.IsConnected(trigger.get()));
}

TEST_F(ActionTriggerTest, WithoutActionTheCaptureStillBalances)
{
    CActionTrigger subject(&invoker, &capture);
    subject.SetAsync(true);
    subject.SetEvent(&event);
    capture.BeginCapture();
    event.Notify();
    // This trigger has no action, but its queued run must still end the capture it opened. The
    // fixture's own trigger runs synchronously on the same event.
    invoker.RunAll();
    EXPECT_EQ(capture.depth, 1);
    subject.Disconnect();
}

} // namespace
