/*
 * Tests a timer that gets its ticks from a provider, here one ticked by hand, so no test waits for
 * real time. The provider counts starts and stops and knows the period asked for by each timer,
 * while a command connected to the enabled-changed event counts changes of the running state.
 * Together they show when the timer starts, restarts and notifies.
 */
#include "Orvex/AppEngine/CAppEngineTimer.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

using Orvex::AppEngine::CAppEngineTimer;
using OrvexTest::CManualTimerProvider;
using OrvexTest::CaptureTest::CCountingCommand;

class AppEngineTimerTest : public ::testing::Test
{
protected:
    AppEngineTimerTest() { timer->GetEnabledChangedEvent().Connect(runningChanged); }

    CManualTimerProvider provider;
    CCountingCommand runningChanged;
    // Declared last and so destroyed first: a running timer stops itself and notifies from its
    // destructor, and needs the provider and the counter alive for that.
    std::unique_ptr<CAppEngineTimer> timer = std::make_unique<CAppEngineTimer>(&provider);
};

TEST_F(AppEngineTimerTest, StartsStoppedWithPeriodZero)
{
    EXPECT_FALSE(timer->IsEnabled());
    EXPECT_EQ(timer->GetRefreshTime(), 0);
    EXPECT_EQ(provider.starts, 0);
}

TEST_F(AppEngineTimerTest, ProviderIsNeverAskedForLessThanTenMilliseconds)
{
    struct SCase
    {
        std::int32_t stored;
        std::int32_t asked;
    };
    // The minimum applies only to what the provider is asked for: a stored 9 asks for 10 but still
    // reads back as 9, while 11 passes unchanged.
    const SCase cases[] = {{0, 10}, {-5, 10}, {1, 10}, {9, 10}, {10, 10}, {11, 11}, {250, 250}};
    for (const SCase& c : cases)
    {
        CAppEngineTimer subject(&provider);
        subject.SetRefreshTime(c.stored);
        subject.SetEnabled(true);
        EXPECT_EQ(provider.PeriodOf(&subject), c.asked) << c.stored;
        EXPECT_EQ(subject.GetRefreshTime(), c.stored);
    }
}

TEST_F(AppEngineTimerTest, StartedBeforeItsPeriodIsSetRunsAtTheMinimumThenRestarts)
{
    timer->SetEnabled(true);
    EXPECT_EQ(provider.PeriodOf(timer.get()), CAppEngineTimer::kMinimumPeriodMs);
    timer->SetRefreshTime(40);
    EXPECT_EQ(provider.PeriodOf(timer.get()), 40);
    // A new period on a running timer means one stop and one more start, hence two starts in all.
    EXPECT_EQ(provider.stops, 1);
    EXPECT_EQ(provider.starts, 2);
    EXPECT_EQ(runningChanged.count, 1); // the restart is not a change of running state
}

TEST_F(AppEngineTimerTest, EnablingTwiceStartsOnceAndNotifiesOnce)
{
    timer->SetEnabled(true);
    timer->SetEnabled(true);
    EXPECT_EQ(provider.starts, 1);
    EXPECT_EQ(runningChanged.count, 1);
    EXPECT_TRUE(timer->IsEnabled());

    timer->SetEnabled(false);
    timer->SetEnabled(false);
    EXPECT_EQ(provider.stops, 1);
    EXPECT_EQ(runningChanged.count, 2);
    // The provider answers -1 for a timer it no longer runs.
    EXPECT_EQ(provider.PeriodOf(timer.get()), -1);
}

TEST_F(AppEngineTimerTest, PeriodOfAStoppedTimerIsUsedAtTheNextStart)
{
    timer->SetRefreshTime(25);
    EXPECT_EQ(provider.starts, 0);
    EXPECT_EQ(provider.stops, 0);
    // Storing a period while stopped, even twice, does not touch the provider; the value is used
    // when the timer is enabled.
    timer->SetRefreshTime(25);
    timer->SetEnabled(true);
    EXPECT_EQ(provider.PeriodOf(timer.get()), 25);
    timer->SetRefreshTime(25); // unchanged: no restart
    EXPECT_EQ(provider.starts, 1);
}

TEST_F(AppEngineTimerTest, ElapsedFiresOncePerTickWhileRunning)
{
    CCountingCommand elapsed;
    timer->GetElapsedEvent().Connect(elapsed);
    timer->SetEnabled(true);
    provider.TickAll();
    provider.TickAll();
    EXPECT_EQ(elapsed.count, 2);
    timer->SetEnabled(false);
    // The elapsed command is still connected here, so the unchanged count shows that a stopped
    // timer gets no ticks.
    provider.TickAll();
    EXPECT_EQ(elapsed.count, 2);
}

TEST_F(AppEngineTimerTest, DestroyingARunningTimerStopsItAndNotifiesOnce)
{
    timer->SetEnabled(true);
    timer.reset();
    EXPECT_TRUE(provider.timers.empty());
    EXPECT_EQ(provider.stops, 1);
    // One notification from the start and one from the destructor.
    EXPECT_EQ(runningChanged.count, 2);
}

TEST_F(AppEngineTimerTest, DestroyingAStoppedTimerLeavesTheProviderAlone)
{
    timer.reset();
    // A timer that was never started has nothing to stop and no change to report.
    EXPECT_EQ(provider.stops, 0);
    EXPECT_EQ(runningChanged.count, 0);
}

} // namespace
