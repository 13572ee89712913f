/*
 * Checks that a timer bound to a message loop runs its commands on that loop's thread, can be
 * stopped or paused, and may be destroyed while ticks are queued there. The loops and timers are
 * real, so the tests wait for runs with a generous limit and compare exact counts only when no
 * further run is due. Before such a count is taken after a stop or a disable, FlushTarget drains
 * the loop, because a tick posted earlier may still be on its way.
 */
#include "Orvex/System/CThreadedTimer.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/ThreadTestCommands.h"

#include <gtest/gtest.h>

#include <atomic>

namespace CThreadedTimerTests
{

using Orvex::System::CEvent;
using Orvex::System::CMessageLoop;
using Orvex::System::CThreadedTimer;
using OrvexTest::CFunctionCommand;
using OrvexTest::kLongWaitMs;

// Returns once every tick already posted to the target has run.
void FlushTarget(CMessageLoop& target)
{
    // The command lives on this stack, so the blocking Invoke is needed; InvokeAsync could leave
    // the loop with a dangling pointer.
    CFunctionCommand nothing;
    target.Invoke(&nothing, false);
}

TEST(CThreadedTimer, RunsTimersOnTheTargetThread)
{
    CMessageLoop target;
    ASSERT_TRUE(target.Start(-1.0f));
    CThreadedTimer timer(&target, true);
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_EQ(timer.GetTargetInvoker(), &target);

    std::atomic<bool> onTarget{true};
    CFunctionCommand command([&] {
        if (!target.IsCurrentThread())
            onTarget = false;
    });
    timer.StartTimer(5, &command);
    for (int waited = 0; command.runs < 3 && waited < kLongWaitMs; waited += 5)
        CEvent(false).Wait(5);
    ASSERT_GE(command.runs, 3);
    timer.StopTimer(&command, false);
    FlushTarget(target);
    const int runs = command.runs;
    CEvent(false).Wait(50);
    EXPECT_EQ(command.runs, runs) << "ran after StopTimer";
    EXPECT_TRUE(onTarget);
}

TEST(CThreadedTimer, DisablingPausesTimersAndEnablingResumesThem)
{
    CMessageLoop target;
    ASSERT_TRUE(target.Start(-1.0f));
    CThreadedTimer timer(&target, false);
    CFunctionCommand changed;
    timer.GetEnabledChangedEvent().Connect(&changed);

    CEvent ran(false);
    CFunctionCommand command([&] { ran.Set(); });
    timer.StartTimer(5, &command);
    EXPECT_FALSE(ran.Wait(50)) << "ticked while disabled";

    timer.SetEnabled(true);
    EXPECT_EQ(changed.runs, 1);
    ASSERT_TRUE(ran.Wait(kLongWaitMs));

    timer.SetEnabled(false);
    EXPECT_EQ(changed.runs, 2);
    timer.SetEnabled(false);
    EXPECT_EQ(changed.runs, 2);
    FlushTarget(target);
    const int runs = command.runs;
    CEvent(false).Wait(50);
    EXPECT_EQ(command.runs, runs);

    timer.SetEnabled(true);
    // Earlier ticks may have left the event set, so it is cleared to make the wait depend on a new
    // run. A tick lost between the two calls does no harm, as the timer repeats every 5 ms.
    ran.Reset();
    EXPECT_TRUE(ran.Wait(kLongWaitMs)) << "the timer stayed registered";
    timer.StopTimer(&command, false);
    // The listener is declared after the timer and so dies first; it must not stay connected.
    timer.GetEnabledChangedEvent().DisconnectAll(&changed);
}

TEST(CThreadedTimer, DestructionWithTicksStillPostedIsSafe)
{
    CMessageLoop target;
    ASSERT_TRUE(target.Start(-1.0f));
    CFunctionCommand command;
    // Hold the target so that ticks pile up there.
    OrvexTest::CGate release;
    CEvent holding(false);
    CFunctionCommand hold([&] {
        holding.Set();
        release.Pass();
    });
    target.InvokeAsync(&hold, false);
    ASSERT_TRUE(holding.Wait(kLongWaitMs));
    {
        // The loop is stuck in the hold command, so no tick can run during these 20 ms. The timer
        // is gone before the gate opens, and the count must still be 0 afterwards.
        CThreadedTimer timer(&target, true);
        timer.StartTimer(1, &command);
        CEvent(false).Wait(20);
    }
    release.Open();
    FlushTarget(target);
    EXPECT_EQ(command.runs, 0);
}

} // namespace CThreadedTimerTests
