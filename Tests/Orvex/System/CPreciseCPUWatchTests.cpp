/*
 * Checks a stopwatch that counts nanosecond ticks, through its states of never started, running,
 * stopped and reset. Tests with exact expectations move a fake clock by hand; the last one reads
 * the real counter.
 */
#include "Orvex/System/CPreciseCPUWatch.h"

#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::System::CPreciseCPUWatch;
using OrvexTest::CFakeClock;

TEST(CPreciseCPUWatch, ReadsZeroUntilStartedAndNeverNegative)
{
    CPreciseCPUWatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_TRUE(watch.HasCounter());
    EXPECT_EQ(watch.GetFrequency(), 1000000000);
    EXPECT_GE(watch.GetOverhead(), 0);
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0);
}

TEST(CPreciseCPUWatch, MeasuresOnTheCounterAndFreezesWhenStopped)
{
    CFakeClock clock;
    CPreciseCPUWatch watch;
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    CFakeClock::AdvanceMs(250);
    // At 1000000000 ticks a second, 250 ms are 0.25 * 1000000000 = 250000000 ticks.
    EXPECT_EQ(watch.GetElapsedTicks(), 250000000);
    EXPECT_DOUBLE_EQ(watch.GetElapsedSeconds(), 0.25);
    watch.Stop();
    CFakeClock::AdvanceMs(1000);
    EXPECT_EQ(watch.GetElapsedTicks(), 250000000);

    // Unlike Stop, this drops the frozen 250000000, and the second that follows adds nothing.
    watch.StopAtZero();
    EXPECT_FALSE(watch.IsRunning());
    CFakeClock::AdvanceMs(1000);
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
}

TEST(CPreciseCPUWatch, GivesTheCurrentTimeInMilliseconds)
{
    CFakeClock clock;
    CPreciseCPUWatch watch;
    // Works without Start; only the difference between two readings is checked.
    const double before = watch.GetCurrentTimeMs();
    CFakeClock::AdvanceMs(40);
    EXPECT_DOUBLE_EQ(watch.GetCurrentTimeMs() - before, 40.0);
}

TEST(CPreciseCPUWatch, TheRealCounterAdvances)
{
    CPreciseCPUWatch watch;
    watch.Start();
    const std::int64_t first = CPreciseCPUWatch::ReadCounter();
    std::int64_t later = first;
    // Neighbouring reads may be equal, so spin until the value changes; the check below then
    // rejects a step backwards.
    while (later == first)
        later = CPreciseCPUWatch::ReadCounter();
    EXPECT_GT(later, first);
    EXPECT_GE(watch.GetElapsedTicks(), 0);
}

} // namespace
