/*
 * Specifies how an event provider runs its connected commands, above all when a command changes
 * the list or notifies again during a walk. Most tests connect logging commands, give one of them
 * an action and compare the log with the expected order. The rules that emerge: entries run in
 * connection order, removed ones are not run again, a command still executing is skipped by inner
 * walks, and the provider deletes a command only when asked to. The last test checks that repeated
 * walks stay off the heap.
 */
#include "Orvex/Core/CEventProvider.h"

#include "Orvex/Core/EventTestCommands.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Core::CEventProvider;
using Orvex::Core::ICommand;
using OrvexTest::CDeletionCountingCommand;
using OrvexTest::CLoggingCommand;
using Log = std::vector<std::string>;

// Each command writes its name to the shared log before it runs its action, so the log shows the
// order of starts. The log is declared before the commands because they refer to it.
class CEventProviderTest : public ::testing::Test
{
protected:
    CEventProvider provider;
    Log log;
    CLoggingCommand a{log, "A"};
    CLoggingCommand b{log, "B"};
    CLoggingCommand c{log, "C"};
    CLoggingCommand d{log, "D"};

    void ConnectAll(std::initializer_list<CLoggingCommand*> commands)
    {
        for (CLoggingCommand* command : commands)
            provider.Connect(command);
    }
};

TEST_F(CEventProviderTest, RunsCommandsInConnectionOrder)
{
    ConnectAll({&c, &a, &b});
    provider.Notify();
    EXPECT_EQ(log, (Log{"C", "A", "B"}));
}

TEST_F(CEventProviderTest, ConnectByReferenceIsConnectByPointer)
{
    provider.Connect(a);
    provider.Connect(&b);
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B"}));
}

TEST_F(CEventProviderTest, CommandConnectedTwiceRunsTwiceAndDisconnectRemovesOneEntry)
{
    ConnectAll({&a, &b, &a});
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "A"}));

    log.clear();
    // Disconnect takes the pointer by reference so that it can null it after deleting; without
    // deletion it stays as it was.
    ICommand* command = &a;
    provider.Disconnect(command, false);
    EXPECT_EQ(command, &a);
    provider.Notify();
    EXPECT_EQ(log, (Log{"B", "A"})) << "Disconnect removes the first entry only";

    log.clear();
    // The list is now B, A, A, and DisconnectAll must remove both entries of A.
    provider.Connect(&a);
    provider.DisconnectAll(&a);
    provider.Notify();
    EXPECT_EQ(log, (Log{"B"}));
    EXPECT_EQ(provider.GetConnectionCount(), 1u);
}

TEST_F(CEventProviderTest, DisconnectWithDeleteDeletesEvenAnUnconnectedCommandAndNullsThePointer)
{
    int deletions = 0;
    ICommand* connected = new CDeletionCountingCommand(deletions);
    ICommand* stranger = new CDeletionCountingCommand(deletions);
    provider.Connect(connected);

    provider.Disconnect(connected, true);
    // The delete flag applies whether or not the command was ever connected, so pass true only for
    // a heap object that nobody else will delete.
    provider.Disconnect(stranger, true);

    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(connected, nullptr);
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
    provider.Notify();
}

TEST_F(CEventProviderTest, NullCommandsAreIgnored)
{
    ICommand* none = nullptr;
    provider.Connect(none);
    provider.Disconnect(none, true);
    provider.DisconnectAll(nullptr);
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
    provider.Notify();
}

TEST_F(CEventProviderTest, CommandThatDisconnectsItselfLetsTheNextRun)
{
    ConnectAll({&a, &b, &c});
    b.SetAction([this] {
        // B removes its own entry while running; the walk must go on to C without skipping it or
        // repeating A.
        ICommand* self = &b;
        provider.Disconnect(self, false);
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "C"}));

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "C"}));
}

TEST_F(CEventProviderTest, CommandThatDeletesItselfThroughDisconnectIsNeverTouchedAgain)
{
    int deletions = 0;
    ConnectAll({&a});
    ICommand* doomed = new CDeletionCountingCommand(deletions);
    provider.Connect(doomed);
    provider.Connect(&b);
    // A deletes the command that follows it, so the walk may not hold on to a next entry looked up
    // before A ran.
    a.SetAction([&] { provider.Disconnect(doomed, true); });
    provider.Notify();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(log, (Log{"A", "B"}));
}

TEST_F(CEventProviderTest, CommandThatDisconnectsTheNextStopsItFromRunning)
{
    ConnectAll({&a, &b, &c});
    a.SetAction([this] { provider.DisconnectAll(&b); });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "C"}));
}

TEST_F(CEventProviderTest, CommandThatDisconnectsTheLastEndsTheWalk)
{
    ConnectAll({&a, &b});
    a.SetAction([this] {
        ICommand* next = &b;
        provider.Disconnect(next, false);
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A"}));
}

TEST_F(CEventProviderTest, CommandThatDisconnectsEveryoneEndsTheWalk)
{
    // B is connected twice, and A finally removes itself while it runs, leaving the walk with an
    // empty list.
    ConnectAll({&a, &b, &c, &b});
    a.SetAction([this] {
        provider.DisconnectAll(&b);
        provider.DisconnectAll(&c);
        provider.DisconnectAll(&a);
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A"}));
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
}

TEST_F(CEventProviderTest, CommandConnectedByANonLastCommandRunsInTheSameWalk)
{
    ConnectAll({&a, &b});
    // A is not the last entry, so the walk still has to move on and reaches the new one at the
    // end.
    a.SetAction([this] { provider.Connect(&c); });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "C"}));
}

TEST_F(CEventProviderTest, CommandConnectedByTheLastCommandWaitsForTheNextNotification)
{
    ConnectAll({&a, &b});
    // Keeps the second notification from connecting C again, which would add another entry for
    // later walks.
    bool connected = false;
    b.SetAction([&] {
        if (!connected)
            provider.Connect(&c);
        connected = true;
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B"}));

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "C"}));
}

TEST_F(CEventProviderTest, LastCommandRemovedThenNewOneConnectedByPreviousWaitsForNextNotification)
{
    // After B (the last) is removed, A is the last live entry: the walk is at
    // its end, so what A connects now runs only next time.
    ConnectAll({&a, &b});
    bool once = false;
    a.SetAction([&] {
        if (once)
            return;
        once = true;
        provider.DisconnectAll(&b);
        provider.Connect(&c);
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A"}));

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "C"}));
}

TEST_F(CEventProviderTest, DisabledEventsExecuteNothingUntilReenabled)
{
    ConnectAll({&a, &b});
    // Notifications sent while disabled are dropped, not queued: after enabling, one Notify gives
    // one run of each command.
    provider.SetEventsEnabled(false);
    provider.Notify();
    EXPECT_TRUE(log.empty());

    provider.SetEventsEnabled(true);
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B"}));
}

TEST_F(CEventProviderTest, ReentrantNotifyRunsEarlierCommandsAgainAndSkipsTheRunningOne)
{
    ConnectAll({&a, &b, &c});
    int depth = 0;
    b.SetAction([&] {
        ++depth;
        // B notifies without any guard, so the recursion ends only because the inner walk skips
        // the running B. C is logged once although two walks are under way.
        provider.Notify();
        --depth;
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "A", "C"}));
    EXPECT_EQ(depth, 0);

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "A", "C"})) << "the executing flags are cleared after the walk";
}

TEST_F(CEventProviderTest, CommandRemovedWhileRunningInAnOuterWalkIsNeverRunAgain)
{
    // X notifies again; in the inner walk C removes X, which is still running
    // in the outer walk. X must not run again, and the walks must end cleanly.
    int deletions = 0;
    CLoggingCommand x(log, "X");
    bool notified = false;
    x.SetAction([&] {
        if (notified)
            return;
        notified = true;
        provider.Notify();
    });
    ConnectAll({&a, &x, &c});
    ICommand* counted = new CDeletionCountingCommand(deletions);
    provider.Connect(counted);
    c.SetAction([&] { provider.DisconnectAll(&x); });

    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "X", "A", "C"}));
    // A, C and the counted command remain. X is gone from the list even though its action was
    // still running when C removed it.
    EXPECT_EQ(provider.GetConnectionCount(), 3u);
    EXPECT_FALSE(provider.IsConnected(&x));

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "C"}));
    // This command lives on the heap and the provider does not own it, so the test has it deleted
    // explicitly.
    provider.Disconnect(counted, true);
    EXPECT_EQ(deletions, 1);
}

TEST_F(CEventProviderTest, ReentrantNotifyFromTheLastCommandDoesNotRunItTwice)
{
    ConnectAll({&a, &b});
    bool again = true;
    b.SetAction([&] {
        if (again)
        {
            // Cleared before notifying, so B would not notify a second time even if it were run
            // again; the log then shows a wrong extra run instead of endless recursion.
            again = false;
            provider.Notify();
        }
    });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "A"}));
}

TEST_F(CEventProviderTest, DestructionNeitherExecutesNorDeletesCommands)
{
    int deletions = 0;
    CDeletionCountingCommand counted(deletions);
    {
        // The inner block ends the provider while both commands are still alive, so an unwanted
        // deletion or run would show in the checks.
        CEventProvider local;
        local.Connect(&counted);
        local.Connect(&a);
    }
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(CEventProviderTest, ManyConnectionsAndRemovalsKeepOrder)
{
    // A reference model: a plain list of names, updated alongside.
    std::vector<std::unique_ptr<CLoggingCommand>> commands;
    for (int i = 0; i < 50; ++i)
        commands.push_back(std::make_unique<CLoggingCommand>(log, std::to_string(i)));
    Log expected;
    for (int i = 0; i < 50; ++i)
    {
        provider.Connect(commands[static_cast<std::size_t>(i)].get());
        expected.push_back(std::to_string(i));
    }
    // Removes 17 entries, 0 to 48 in steps of three, and leaves 33. Names are unique, so the model
    // drops exactly the matching one.
    for (int i = 0; i < 50; i += 3)
    {
        provider.DisconnectAll(commands[static_cast<std::size_t>(i)].get());
        expected.erase(std::find(expected.begin(), expected.end(), std::to_string(i)));
    }
    provider.Notify();
    EXPECT_EQ(log, expected);
}

// Notify runs on the paths of parameter writes and meters, so a walk must not
// touch the heap: neither a plain one nor one whose commands disconnect,
// reconnect and notify again.
TEST(CEventProviderAllocations, NotifyDoesNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    struct CCounting final : ICommand
    {
        void Execute() override { ++runs; }
        int runs = 0;
    };
    CEventProvider provider;
    // Sized once and never resized, because the provider keeps the addresses of the elements.
    std::vector<CCounting> listeners(8);
    for (CCounting& listener : listeners)
        provider.Connect(listener);
    // Moves one listener to the end of the list on each run and notifies again, so a single walk
    // covers removal, connection and re-entry.
    struct CReshuffling final : ICommand
    {
        explicit CReshuffling(CEventProvider& owner, ICommand& other) : provider(owner), moved(other) {}
        void Execute() override
        {
            provider.DisconnectAll(&moved);
            provider.Connect(moved);
            // Only the outermost run notifies, which limits the nesting to one level.
            if (depth++ == 0)
                provider.Notify();
            --depth;
        }
        CEventProvider& provider;
        ICommand& moved;
        int depth = 0;
    } reshuffling(provider, listeners[2]);
    provider.Connect(reshuffling);
    provider.Notify(); // the first walk may size the list once

    OrvexTest::CScopedAllocationCounter allocations;
    for (int i = 0; i < 200; ++i)
        provider.Notify();
    // Counting stops before the assertions, so only the 200 walks are measured.
    allocations.Stop();

    EXPECT_EQ(allocations.Count(), 0);
    // The warm-up and the 200 counted walks give at least 201 runs, proof that the walks did run
    // commands.
    EXPECT_GT(listeners[0].runs, 200);
}

} // namespace
