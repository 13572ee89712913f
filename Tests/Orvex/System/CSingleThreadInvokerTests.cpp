#include "Orvex/System/CSingleThreadInvoker.h"

#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Orvex::System
{
namespace
{

using Testing::CCommandLog;
using Testing::CLoggedCommand;
using Testing::CSignal;
using Testing::CWatchdog;

TEST(CSingleThreadInvoker, InvokeRunsOnItsOwnThreadAndReturnsAfterTheCommand)
{
    CWatchdog watchdog;
    CSingleThreadInvoker invoker(0.5f);
    CCommandLog log;
    bool sawOwnThread = false;
    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 1, [&] { sawOwnThread = invoker.IsCurrentThread(); }), true));
    // Finished and deleted before Invoke returned.
    ASSERT_EQ(log.Events().size(), 2u);
    EXPECT_TRUE(log.Events()[1].finished);
    EXPECT_EQ(log.Deleted(), 1);
    EXPECT_TRUE(sawOwnThread);
    EXPECT_NE(log.ThreadOf(1), std::this_thread::get_id());
    EXPECT_FALSE(invoker.IsCurrentThread());
    EXPECT_NE(invoker.GetThreadId(), 0u);
}

TEST(CSingleThreadInvoker, InvokeAfterInvokeAsyncStartsOnlyWhenTheAsyncCommandFinished)
{
    CWatchdog watchdog;
    CSingleThreadInvoker invoker(0.5f);
    CCommandLog log;
    CSignal asyncStarted;
    CSignal releaseAsync;
    ASSERT_TRUE(invoker.InvokeAsync(new CLoggedCommand(log, 1,
                                                       [&] {
                                                           asyncStarted.Set();
                                                           releaseAsync.Wait();
                                                       }),
                                    true));
    // InvokeAsync returned while its command is held inside.
    asyncStarted.Wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        releaseAsync.Set();
    });
    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 2), true));
    releaser.join();

    const std::vector<CCommandLog::SEvent> events = log.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[1].id, 1);
    EXPECT_TRUE(events[1].finished);
    EXPECT_EQ(events[2].id, 2);
    EXPECT_FALSE(events[2].finished);
    EXPECT_TRUE(events[3].finished);
    EXPECT_EQ(log.Deleted(), 2);
}

TEST(CSingleThreadInvoker, AsynchronousCommandsRunOnceEachInOrder)
{
    CWatchdog watchdog;
    CCommandLog log;
    {
        CSingleThreadInvoker invoker(0.5f);
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(invoker.InvokeAsync(new CLoggedCommand(log, i), true));
        // The destructor lets the last one run first.
    }
    const std::vector<int> started = log.Started();
    ASSERT_EQ(started.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(started[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(log.Deleted(), 500);
}

TEST(CSingleThreadInvoker, CallsFromItsOwnThreadRunAtOnce)
{
    CWatchdog watchdog;
    CSingleThreadInvoker invoker(0.5f);
    CCommandLog log;
    ASSERT_TRUE(invoker.Invoke(new CLoggedCommand(log, 1,
                                                  [&] {
                                                      invoker.InvokeAsync(new CLoggedCommand(log, 2), true);
                                                      // Already ran: nested, not queued behind this one.
                                                      EXPECT_EQ(log.Runs(), 2);
                                                      invoker.Invoke(new CLoggedCommand(log, 3), true);
                                                      EXPECT_EQ(log.Runs(), 3);
                                                  }),
                               true));
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Deleted(), 3);
    for (int id : {1, 2, 3})
        EXPECT_EQ(log.ThreadOf(id), log.ThreadOf(1));
}

TEST(CSingleThreadInvoker, KeepsCommandsThatAreNotHandedOver)
{
    CWatchdog watchdog;
    CCommandLog log;
    auto kept = std::make_unique<CLoggedCommand>(log, 1);
    {
        CSingleThreadInvoker invoker(0.5f);
        EXPECT_TRUE(invoker.Invoke(kept.get(), false));
        EXPECT_TRUE(invoker.InvokeAsync(kept.get(), false));
    }
    EXPECT_EQ(log.Runs(), 2);
    EXPECT_EQ(log.Deleted(), 0);
}

TEST(CSingleThreadInvoker, DestroyedRightAfterStartOrAfterAPostEndsCleanly)
{
    CWatchdog watchdog;
    {
        CSingleThreadInvoker idle(0.5f);
    }
    CCommandLog log;
    {
        CSingleThreadInvoker invoker(0.5f);
        invoker.InvokeAsync(
            new CLoggedCommand(log, 1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }), true);
    }
    EXPECT_EQ(log.Runs(), 1);
    EXPECT_EQ(log.Deleted(), 1);
}

TEST(CSingleThreadInvoker, AThrowingCommandDoesNotStopTheThread)
{
    CWatchdog watchdog;
    CSingleThreadInvoker invoker(0.5f);
    CCommandLog log;
    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 1, [] { throw std::runtime_error("fails"); }), true));
    EXPECT_EQ(log.Deleted(), 1);
    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 2), true));
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2}));
}

// Timers, serializers and asynchronous commands hand commands over from their
// own threads: every client's command runs, one at a time, in each client's
// order, and Invoke returns only after its own command ran.
TEST(CSingleThreadInvoker, ServesAnyNumberOfClientThreads)
{
    CWatchdog watchdog;
    constexpr int kClients = 4;
    constexpr int kCalls = 300;
    CSingleThreadInvoker invoker(0.5f);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> returnedEarly{0};
    std::atomic<int> outOfOrder{0};
    std::atomic<int> runs{0};
    // Touched on the invoker's thread only.
    std::vector<int> lastCall(kClients, -1);

    const auto makeCommand = [&](int client, int call, std::atomic<bool>* ran) {
        return new OrvexTest::CFunctionCommand([&, client, call, ran] {
            if (++inside != 1)
                ++overlaps;
            if (lastCall[static_cast<std::size_t>(client)] >= call)
                ++outOfOrder;
            lastCall[static_cast<std::size_t>(client)] = call;
            if (ran != nullptr)
                *ran = true;
            ++runs;
            --inside;
        });
    };
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client)
    {
        clients.emplace_back([&, client] {
            for (int call = 0; call < kCalls; ++call)
            {
                if (call % 3 == 0)
                {
                    EXPECT_TRUE(invoker.InvokeAsync(makeCommand(client, call, nullptr), true));
                    continue;
                }
                std::atomic<bool> ran{false};
                EXPECT_TRUE(invoker.Invoke(makeCommand(client, call, &ran), true));
                if (!ran)
                    ++returnedEarly;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    // Queued behind the last asynchronous commands.
    EXPECT_TRUE(invoker.Invoke(new OrvexTest::CFunctionCommand, true));

    EXPECT_EQ(runs, kClients * kCalls);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(returnedEarly, 0);
    EXPECT_EQ(outOfOrder, 0);
}

// The audio path hands a block over and waits: the hand-over must not touch
// the heap, and the worker's priority can be asked after.
TEST(CSingleThreadInvoker, InvokeDoesNotAllocateAndThePriorityResultIsKept)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CWatchdog watchdog;
    // Lowering a priority needs no privilege.
    CSingleThreadInvoker invoker(0.0f);
    EXPECT_TRUE(invoker.IsPriorityApplied());
    OrvexTest::CFunctionCommand command;
    ASSERT_TRUE(invoker.Invoke(&command, false));

    // The counter sees every thread of the process: an allocation of an
    // unrelated thread may fall into a round, but one per hand-over would
    // fall into every round.
    long fewest = -1;
    for (int round = 0; round < 3 && fewest != 0; ++round)
    {
        OrvexTest::CScopedAllocationCounter allocations;
        for (int i = 0; i < 1000; ++i)
            invoker.Invoke(&command, false);
        allocations.Stop();
        fewest = fewest < 0 ? allocations.Count() : std::min(fewest, allocations.Count());
    }
    EXPECT_EQ(fewest, 0);
    EXPECT_EQ(command.runs % 1000, 1);
}

// An audio thread posts work it never waits for: a post returns at once, is
// refused while the previous one is queued or running (also behind a held
// asynchronous command), and does not allocate.
TEST(CSingleThreadInvoker, TryPostNeverWaitsAndKeepsOnePostAtATime)
{
    CWatchdog watchdog;
    CSingleThreadInvoker invoker(0.5f);
    CSignal heldStarted;
    CSignal releaseHeld;
    ASSERT_TRUE(invoker.InvokeAsync(new OrvexTest::CFunctionCommand([&] {
                                        heldStarted.Set();
                                        releaseHeld.Wait();
                                    }),
                                    true));
    heldStarted.Wait();

    OrvexTest::CFunctionCommand posted;
    OrvexTest::CFunctionCommand other;
    {
        OrvexTest::CThreadAllocationCounter allocations;
        // The worker is held: the post is queued behind it, a second is refused.
        EXPECT_TRUE(invoker.TryPost(&posted));
        EXPECT_FALSE(invoker.TryPost(&other));
        allocations.Stop();
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(allocations.Count(), 0);
        }
    }
    EXPECT_EQ(posted.runs.load(), 0);
    releaseHeld.Set();
    // Queued behind the post: once it returns, the post ran and its slot is free.
    EXPECT_TRUE(invoker.Invoke(new OrvexTest::CFunctionCommand, true));
    EXPECT_EQ(posted.runs.load(), 1);
    EXPECT_EQ(other.runs.load(), 0);
    EXPECT_TRUE(invoker.TryPost(&other));
    EXPECT_TRUE(invoker.Invoke(new OrvexTest::CFunctionCommand, true));
    EXPECT_EQ(other.runs.load(), 1);

    // On the invoker's own thread a post runs at once.
    bool ranInside = false;
    EXPECT_TRUE(invoker.Invoke(new OrvexTest::CFunctionCommand([&] {
                                   OrvexTest::CFunctionCommand inner([&] { ranInside = true; });
                                   invoker.TryPost(&inner);
                               }),
                               true));
    EXPECT_TRUE(ranInside);
}

} // namespace
} // namespace Orvex::System
