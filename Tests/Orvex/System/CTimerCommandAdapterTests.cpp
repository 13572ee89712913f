#include "Orvex/System/CTimerCommandAdapter.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/ThreadTestCommands.h"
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
    for (bool owned : {true, false})
    {
        CManualTimerProvider provider;
        std::atomic<int> deletions{0};
        auto* command = new CFunctionCommand({}, &deletions);
        {
            CTimerCommandAdapter adapter(&provider, command, owned);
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
        ASSERT_TRUE(ran.Wait(kLongWaitMs));
    }
    EXPECT_TRUE(onLoop);
    EXPECT_GE(command.runs, 1);
}

} // namespace CTimerCommandAdapterTests
