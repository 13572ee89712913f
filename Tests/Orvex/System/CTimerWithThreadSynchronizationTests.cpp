/*
 * Checks a timer provider that schedules on a base provider but runs the commands through a target
 * invoker. For a command it registers an adapter at the base; a base tick makes the adapter post a
 * run, and the target executes it later. Ticks are skipped while a run is waiting, and runs still
 * queued when the timer is stopped or the provider destroyed do nothing. CManualTimerProvider and
 * CQueueInvoker let most tests step both sides by hand, while the last two use real loops to check
 * the thread and a stop that overlaps a run.
 */
#include "Orvex/System/CTimerWithThreadSynchronization.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Support/TestSync.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{

using Orvex::System::CMessageLoop;
using Orvex::System::CTimerWithThreadSynchronization;
using OrvexTest::CFunctionCommand;
using OrvexTest::CManualTimerProvider;
using OrvexTest::CQueueInvoker;
using OrvexTest::kLongWaitMs;

TEST(CTimerWithThreadSynchronization, SchedulesOnTheBaseAndRunsOnTheTarget)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    CTimerWithThreadSynchronization provider(&base, &target);
    CFunctionCommand command;
    provider.StartTimer(40, &command);
    ASSERT_EQ(base.timers.size(), 1u);
    EXPECT_NE(base.timers[0].command, &command) << "the base ticks an adapter";
    EXPECT_EQ(base.timers[0].periodMs, 40);

    base.TickAll();
    EXPECT_EQ(command.runs, 0) << "runs on the target, not on the base tick";
    target.RunAll();
    EXPECT_EQ(command.runs, 1);

    // Starting a command that already has a timer changes its period instead of adding a second
    // timer, unlike in CTimerSerializer, so a single StopTimer is enough.
    provider.StartTimer(80, &command);
    EXPECT_EQ(base.timers.size(), 1u) << "one adapter per command";
    EXPECT_EQ(base.timers[0].periodMs, 80);
    provider.StopTimer(&command, false);
    EXPECT_TRUE(base.timers.empty());
}

TEST(CTimerWithThreadSynchronization, ABusyTargetGetsOneRunPerSeventeenTicks)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    CTimerWithThreadSynchronization provider(&base, &target);
    CFunctionCommand command;
    provider.StartTimer(10, &command);

    // The first tick posts a run that stays queued. Ticks 2 to 17 are the 16 skipped ones and tick
    // 18 posts again, so 18 ticks leave only two runs with a target that does not keep up.
    base.TickAll();
    EXPECT_EQ(target.posts, 1);
    for (int i = 0; i < 16; ++i)
        base.TickAll();
    EXPECT_EQ(target.posts, 1) << "16 ticks skipped while the run waits";
    base.TickAll();
    EXPECT_EQ(target.posts, 2) << "the 17th posts again";

    // Running the queue also ends the skipping: the very next tick posts, without another 16 in
    // between.
    target.RunAll();
    EXPECT_EQ(command.runs, 2);
    base.TickAll();
    EXPECT_EQ(target.posts, 3) << "idle again once the target ran";
    target.RunAll();
    provider.StopTimer(&command, false);
}

TEST(CTimerWithThreadSynchronization, RunsPostedBeforeStopTimerDoNothing)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    CTimerWithThreadSynchronization provider(&base, &target);
    std::atomic<int> deletions{0};
    auto* command = new CFunctionCommand({}, &deletions);
    provider.StartTimer(10, command);
    base.TickAll();
    ASSERT_EQ(target.GetQueued(), 1u);
    // The run is queued but not in progress, so the command is deleted at once and not when the
    // queue is drained.
    provider.StopTimer(command, true);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(base.timers.empty());
    target.RunAll(); // must not touch the deleted command
}

TEST(CTimerWithThreadSynchronization, RunsPostedBeforeDestructionDoNothing)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    // Declared outside the block so that it outlives the provider and its count can be read after
    // the leftover run.
    CFunctionCommand command;
    {
        CTimerWithThreadSynchronization provider(&base, &target);
        provider.StartTimer(10, &command);
        base.TickAll();
        ASSERT_EQ(target.GetQueued(), 1u);
    }
    EXPECT_TRUE(base.timers.empty()) << "the destructor stops every timer";
    target.RunAll();
    EXPECT_EQ(command.runs, 0);
}

TEST(CTimerWithThreadSynchronization, ACommandStoppedWithDeletionFromItsOwnRunIsDeletedAfterIt)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    CTimerWithThreadSynchronization provider(&base, &target);
    std::atomic<int> deletions{0};
    std::atomic<bool> aliveAfterStop{false};
    CFunctionCommand* self = nullptr;
    self = new CFunctionCommand(
        [&] {
            // The stop comes from inside the run that StopTimer would otherwise wait for, so it
            // must return without waiting, and the deletion has to be put off. The next line still
            // reads the command, whose run is already counted as 1; the deletion shows once the
            // run has returned.
            provider.StopTimer(self, true);
            aliveAfterStop = self->runs.load() == 1;
        },
        &deletions);
    provider.StartTimer(10, self);
    base.TickAll();
    target.RunAll();
    EXPECT_TRUE(aliveAfterStop);
    EXPECT_EQ(deletions, 1);
}

TEST(CTimerWithThreadSynchronization, IgnoresNullCommands)
{
    CManualTimerProvider base;
    CQueueInvoker target;
    CTimerWithThreadSynchronization provider(&base, &target);
    provider.StartTimer(10, nullptr);
    provider.StopTimer(nullptr, true);
    EXPECT_TRUE(base.timers.empty());
}

TEST(CTimerWithThreadSynchronization, TicksOfALoopRunOnAnotherLoop)
{
    CMessageLoop scheduler;
    CMessageLoop target;
    ASSERT_TRUE(scheduler.Start(-1.0f));
    ASSERT_TRUE(target.Start(-1.0f));
    Orvex::System::CEvent ran(false);
    std::atomic<bool> onTarget{true};
    CFunctionCommand command([&] {
        if (!target.IsCurrentThread())
            onTarget = false;
        ran.Set();
    });
    {
        // Ticks arrive on the scheduler's thread, so the flag would turn false if the adapter ran
        // the command directly instead of posting it.
        CTimerWithThreadSynchronization provider(&scheduler, &target);
        provider.StartTimer(5, &command);
        ASSERT_TRUE(ran.Wait(kLongWaitMs));
        provider.StopTimer(&command, false);
    }
    EXPECT_TRUE(onTarget);
}

// The user's command, running on the target thread, calls the thread that
// stops its timer or destroys the provider: that thread keeps serving it
// while it waits for the run.
TEST(CTimerWithThreadSynchronization, StoppingServesTheCallsOfTheRunItWaitsFor)
{
    // StopTimer and the destructor both wait for a run in progress, so the same scenario is played
    // through for each.
    for (const bool destroy : {false, true})
    {
        HalvaneTests::CWatchdog watchdog;
        CMessageLoop scheduler;
        CMessageLoop target;
        CMessageLoop stopper;
        for (CMessageLoop* loop : {&scheduler, &target, &stopper})
            ASSERT_TRUE(loop->Start(-1.0f));
        OrvexTest::CCallBackCommand command(stopper);
        auto provider = std::make_unique<CTimerWithThreadSynchronization>(&scheduler, &target);
        Orvex::System::CEvent stopped(false);
        // Runs on the stopper's thread and first waits until the command has started, so that the
        // stop meets a run in progress. That run needs this very thread for its call, so a plain
        // blocking wait in StopTimer or the destructor would leave each side waiting for the
        // other.
        CFunctionCommand stop([&] {
            ASSERT_TRUE(command.started.Wait(kLongWaitMs));
            if (destroy)
                provider.reset();
            else
                provider->StopTimer(&command, false);
            // The run it waited for is over.
            EXPECT_TRUE(command.finished.Wait(0));
            stopped.Set();
        });
        // Posting the stop before the timer exists is fine: it waits for a run, and no run can
        // begin until StartTimer has been called.
        stopper.InvokeAsync(&stop, false);
        provider->StartTimer(1, &command);
        EXPECT_TRUE(stopped.Wait(kLongWaitMs)) << (destroy ? "destroy" : "stop");
        EXPECT_TRUE(command.finished.Wait(kLongWaitMs));
        // After a plain stop the provider is still alive and is destroyed here, ahead of the
        // command and the loops; in the destroy case the pointer is already empty.
        provider.reset();
    }
}

} // namespace
