/*
 * Tests a worker that runs one task on its own thread whenever it is triggered. The task's body
 * sets events or waits at a gate, so the test thread knows how far the worker has come before it
 * makes the next call. The usual order is SetTask, Start, Trigger, a wait for the task's event and
 * then Stop, after which the run count is final. Other cases change that order on purpose, with a
 * trigger before the start, a stop from inside the task or a destruction during a run.
 */
#include "Orvex/System/CWorkerThread.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/PausePointControl.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace
{

using Orvex::System::CEvent;
using Orvex::System::CThread;
using Orvex::System::CWorkerThread;
using OrvexTest::CFunctionCommand;
using OrvexTest::CGate;
using OrvexTest::kLongWaitMs;

TEST(CWorkerThread, RunsItsTaskOnItsOwnThreadWhenTriggered)
{
    CEvent ran(false);
    std::atomic<std::uint32_t> ranOn{0};
    CFunctionCommand task([&] {
        ranOn = CThread::GetCurrentThreadId();
        ran.Set();
    });
    // Declared after the task and the event, the worker is destroyed first, so its thread cannot
    // touch them once they are gone, even when an assertion leaves the test early.
    CWorkerThread worker(-1.0f, false);
    worker.SetTask(&task, false);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.IsRunning());
    worker.Trigger();
    ASSERT_TRUE(ran.Wait(kLongWaitMs));
    EXPECT_NE(ranOn.load(), CThread::GetCurrentThreadId());
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(task.runs, 1);
}

TEST(CWorkerThread, TriggersDuringARunGiveExactlyOneMoreRun)
{
    CGate firstRunMayEnd;
    CEvent firstRunStarted(false);
    CEvent secondRunDone(false);
    CFunctionCommand* taskPtr = nullptr;
    CFunctionCommand task([&] {
        // runs already counts the current run, so it is 1 inside the first run. Only that run
        // waits at the gate; a later one signals and returns.
        if (taskPtr->runs == 1)
        {
            firstRunStarted.Set();
            firstRunMayEnd.Pass();
        }
        else
        {
            secondRunDone.Set();
        }
    });
    taskPtr = &task;
    CWorkerThread worker(-1.0f, false);
    worker.SetTask(&task, false);
    ASSERT_TRUE(worker.Start());
    worker.Trigger();
    ASSERT_TRUE(firstRunStarted.Wait(kLongWaitMs));
    // The first run is held at the gate, so all five triggers arrive during it and merge into one
    // pending run: 1 + 1 = 2 runs in total, not 6.
    for (int i = 0; i < 5; ++i)
        worker.Trigger();
    firstRunMayEnd.Open();
    ASSERT_TRUE(secondRunDone.Wait(kLongWaitMs));
    // Stop joins the thread; a third run would have to happen before it ends.
    worker.Stop();
    EXPECT_EQ(task.runs, 2);
}

TEST(CWorkerThread, ATriggerBeforeStartRunsOnceTheThreadStarts)
{
    CEvent ran(false);
    CFunctionCommand task([&] { ran.Set(); });
    CWorkerThread worker(0.5f, false);
    worker.SetTask(&task, false);
    worker.Trigger();
    EXPECT_FALSE(ran.Wait(0));
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(ran.Wait(kLongWaitMs));
}

TEST(CWorkerThread, StopWithoutStartDoesNothingAndTheThreadRestarts)
{
    CFunctionCommand task;
    CWorkerThread worker(-1.0f, false);
    worker.SetTask(&task, false);
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(task.runs, 0);

    for (int round = 1; round <= 2; ++round)
    {
        CEvent ran(false);
        CFunctionCommand signalling([&] { ran.Set(); });
        worker.SetTask(&signalling, false);
        ASSERT_TRUE(worker.Start());
        worker.Trigger();
        ASSERT_TRUE(ran.Wait(kLongWaitMs)) << "round " << round;
        // ran and signalling belong to this round and are only lent to the worker, so its thread
        // has to end before they go out of scope.
        worker.Stop();
    }
}

TEST(CWorkerThread, StopCalledByItsOwnTaskEndsTheThreadAfterTheTask)
{
    CWorkerThread* self = nullptr;
    CEvent ran(false);
    CFunctionCommand task([&] {
        // This Stop runs on the worker's own thread, which cannot join itself. It has to return
        // without waiting, or ran would never be set and the wait below would time out.
        self->Stop();
        ran.Set();
    });
    CWorkerThread worker(-1.0f, false);
    self = &worker;
    worker.SetTask(&task, false);
    ASSERT_TRUE(worker.Start());
    worker.Trigger();
    ASSERT_TRUE(ran.Wait(kLongWaitMs));
    // Stop returned before ran was set, so the worker already counts as stopped here even if its
    // thread is still leaving.
    EXPECT_FALSE(worker.IsRunning());
}

// Restarted from another thread while the body that its task stopped has not
// left yet: the old body must end (not take Stop's wake-up as a trigger),
// and Start must start a new one.
TEST(CWorkerThread, ARestartWaitsForTheBodyThatItsTaskStopped)
{
    HalvaneTests::CWatchdog watchdog;
    Orvex::Testing::CPausePointControl control;
    using Orvex::System::EPausePoint;
    CWorkerThread worker(-1.0f, false);
    CEvent ranAgain(false);
    CFunctionCommand task([&] {
        if (task.runs == 1)
            worker.Stop();
        else
            ranAgain.Set();
    });
    worker.SetTask(&task, false);
    ASSERT_TRUE(worker.Start());
    // The hold is set before the trigger, so the body cannot slip past the point: it stays between
    // the end of the task, which called Stop, and its own exit.
    control.HoldAt(EPausePoint::WorkerBodyAfterTask);
    worker.Trigger();
    ASSERT_TRUE(control.WaitReached(EPausePoint::WorkerBodyAfterTask));
    // The body goes on only once the restart is on its way.
    control.OnReach(EPausePoint::WorkerStartWaitsForBody, [&] { control.Release(EPausePoint::WorkerBodyAfterTask); });

    ASSERT_TRUE(worker.Start()) << "returned at all: a hang aborts through the watchdog";
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(task.runs, 1) << "no run without a trigger";
    worker.Trigger();
    EXPECT_TRUE(ranAgain.Wait(kLongWaitMs));
    EXPECT_EQ(task.runs, 2);
}

TEST(CWorkerThread, DestructionWaitsForTheRunInProgress)
{
    CEvent started(false);
    std::atomic<bool> finished{false};
    CFunctionCommand task([&] {
        started.Set();
        // The destructor must not return before this run ends.
        CEvent(false).Wait(100);
        finished = true;
    });
    {
        CWorkerThread worker(-1.0f, false);
        worker.SetTask(&task, false);
        ASSERT_TRUE(worker.Start());
        worker.Trigger();
        ASSERT_TRUE(started.Wait(kLongWaitMs));
    }
    EXPECT_TRUE(finished);
}

TEST(CWorkerThread, DeletesOwnedTasksOnlyWhenReplacedOrDestroyed)
{
    struct Case
    {
        const char* name;
        bool owned;
        bool replaceWithSame;
        int deletionsAfterReplace;
        int deletionsAfterDestruction;
    };
    // Replacing an owned task deletes it at once (1) and destruction adds nothing (still 1).
    // Setting the same task again must not delete it (0), so the destructor does (1). A borrowed
    // task is never deleted by the worker.
    const Case cases[] = {
        {"owned, replaced by another", true, false, 1, 1},
        {"owned, set again", true, true, 0, 1},
        {"borrowed, replaced by another", false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::atomic<int> deletions{0};
        auto* task = new CFunctionCommand({}, &deletions);
        {
            CWorkerThread worker(-1.0f, true);
            worker.Stop();
            worker.SetTask(task, c.owned);
            worker.SetTask(c.replaceWithSame ? task : nullptr, c.replaceWithSame ? c.owned : true);
            EXPECT_EQ(deletions, c.deletionsAfterReplace) << c.name;
        }
        EXPECT_EQ(deletions, c.deletionsAfterDestruction) << c.name;
        if (deletions == 0)
            delete task;
    }
}

} // namespace
