/*
 * Checks an adapter that folds many Execute calls into at most one command run per timer period.
 * Execute marks a request, and the timer that the adapter keeps at its provider serves it on the
 * next tick, on the provider's thread. Given a resume invoker, an adapter that stays quiet parks
 * by dropping its timer; the next request is then posted to that invoker, which runs the command
 * and restarts the timer. One test uses a real loop and several threads, while the others tick a
 * CManualTimerProvider by hand to get exact counts.
 */
#include "Orvex/System/CTimerCommandAdapter.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Support/CLockedQueueInvoker.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace CTimerCommandAdapterTests
{

using Orvex::System::CEvent;
using Orvex::System::CMessageLoop;
using Orvex::System::CTimerCommandAdapter;
using OrvexTest::CFunctionCommand;
using OrvexTest::CManualTimerProvider;
using OrvexTest::kLongWaitMs;

TEST(CTimerCommandAdapter, FoldsEveryRequestOfAPeriodIntoOneRun)
{
    CManualTimerProvider provider;
    CFunctionCommand command;
    CTimerCommandAdapter adapter(&provider, &command, false);
    ASSERT_EQ(provider.timers.size(), 1u);
    EXPECT_EQ(provider.timers[0].periodMs, 50);
    EXPECT_EQ(adapter.GetRefreshTime(), 50);

    provider.TickAll();
    EXPECT_EQ(command.runs, 0) << "no request, no run";

    // The requests leave a mark, not a count: the first tick runs the command once and clears it,
    // so the second tick finds nothing to do.
    for (int i = 0; i < 1000; ++i)
        adapter.Execute();
    EXPECT_EQ(command.runs, 0) << "Execute only requests";
    provider.TickAll();
    EXPECT_EQ(command.runs, 1);
    provider.TickAll();
    EXPECT_EQ(command.runs, 1);
}

TEST(CTimerCommandAdapter, ChangingTheRefreshTimeReplacesTheTimer)
{
    CManualTimerProvider provider;
    CFunctionCommand command;
    CTimerCommandAdapter adapter(&provider, &command, false);
    // The provider must never be left with both timers, or requests would be served at the old
    // pace too.
    adapter.SetRefreshTime(20);
    EXPECT_EQ(adapter.GetRefreshTime(), 20);
    EXPECT_EQ(provider.stops, 1) << "the old timer is stopped (and its command deleted)";
    ASSERT_EQ(provider.timers.size(), 1u);
    EXPECT_EQ(provider.timers[0].periodMs, 20);

    adapter.Execute();
    provider.TickAll();
    EXPECT_EQ(command.runs, 1);
}

TEST(CTimerCommandAdapter, DestructionStopsTheTimerAndReleasesAnOwnedCommand)
{
    // The third constructor argument decides who frees the command: with true the adapter deletes
    // it, with false it stays with the caller.
    for (bool owned : {true, false})
    {
        CManualTimerProvider provider;
        std::atomic<int> deletions{0};
        auto* command = new CFunctionCommand({}, &deletions);
        {
            CTimerCommandAdapter adapter(&provider, command, owned);
            // This request is still pending when the adapter is destroyed. It is dropped, not run,
            // as the zero count of the unowned command shows.
            adapter.Execute();
        }
        EXPECT_TRUE(provider.timers.empty());
        EXPECT_EQ(deletions, owned ? 1 : 0);
        if (!owned)
        {
            EXPECT_EQ(command->runs, 0);
            delete command;
        }
    }
}

TEST(CTimerCommandAdapter, RequestsFromManyThreadsRunOnTheProviderThread)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    CEvent ran(false);
    std::atomic<bool> onLoop{true};
    CFunctionCommand command([&] {
        if (!loop.IsCurrentThread())
            onLoop = false;
        ran.Set();
    });
    {
        // The inner block ends the adapter, and with it the 5 ms timer, before the results are
        // read. The loop and the command are declared outside and outlive it.
        CTimerCommandAdapter adapter(&loop, &command, false);
        adapter.SetRefreshTime(5);
        std::vector<std::thread> requesters;
        for (int t = 0; t < 4; ++t)
        {
            requesters.emplace_back([&] {
                for (int i = 0; i < 250; ++i)
                    adapter.Execute();
            });
        }
        for (std::thread& requester : requesters)
            requester.join();
        // All 1000 requests have been made by now, but how many ticks they were spread over
        // depends on timing, so one run is enough to pass.
        ASSERT_TRUE(ran.Wait(kLongWaitMs));
    }
    EXPECT_TRUE(onLoop);
    EXPECT_GE(command.runs, 1);
}

// The preset display's refresher: quiet, it stops its timer; the next
// request, from any thread, runs the command at once on the consumer's
// thread and the timer comes back for the requests after it.
TEST(CTimerCommandAdapter, AQuietAdapterStopsItsTimerAndTheNextRequestRunsAtOnce)
{
    CManualTimerProvider provider;
    OrvexTest::CLockedQueueInvoker consumer;
    CFunctionCommand command;
    CTimerCommandAdapter adapter(&provider, &command, false);
    adapter.SetResumeInvoker(&consumer);
    // Ticks without a request count toward parking. The limit also bounds this loop, so an adapter
    // that does not park fails the assertion below instead of hanging the test.
    for (int tick = 0; tick < Orvex::System::CQuietTimer::kQuietTicksBeforeParking && !adapter.IsParked(); ++tick)
        provider.TickAll();
    ASSERT_TRUE(adapter.IsParked());
    EXPECT_TRUE(provider.timers.empty());

    std::thread requester([&] { adapter.Execute(); });
    requester.join();
    ASSERT_TRUE(consumer.WaitForPosts(1)) << "the request rang no resume";
    EXPECT_EQ(command.runs, 0) << "nothing runs on the requesting thread";
    // The queued resume runs here, on the consumer's side. It serves the request and registers the
    // 50 ms timer again, so the caller does not wait for a tick.
    consumer.RunAll();
    EXPECT_EQ(command.runs, 1);
    EXPECT_FALSE(adapter.IsParked());
    ASSERT_EQ(provider.timers.size(), 1u);
    EXPECT_EQ(provider.timers[0].periodMs, 50);
    provider.TickAll();
    EXPECT_EQ(command.runs, 1) << "the request is not run twice";
}

TEST(CTimerCommandAdapter, WithoutAResumeInvokerTheTimerNeverStops)
{
    CManualTimerProvider provider;
    CFunctionCommand command;
    CTimerCommandAdapter adapter(&provider, &command, false);
    // Three times the limit is well past the point where an adapter with a resume invoker would
    // have parked. Without one, a parked adapter would have no way to be woken on the right
    // thread.
    for (int tick = 0; tick < 3 * Orvex::System::CQuietTimer::kQuietTicksBeforeParking; ++tick)
        provider.TickAll();
    EXPECT_FALSE(adapter.IsParked());
    EXPECT_EQ(provider.timers.size(), 1u);
}

} // namespace CTimerCommandAdapterTests
