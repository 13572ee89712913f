/*
 * Checks a timer provider that serves many timers from one timer on a base provider. Periods are
 * brought to multiples of 10 ms and the base timer runs at their greatest common divisor, with the
 * serializer itself as its command; each base tick counts the entries down and runs those that are
 * due. Starting or stopping an entry, enabling, and changing the base provider all update that
 * single timer, which is absent while there are no entries or the serializer is disabled. The
 * tests tick CManualTimerProvider by hand, and its PeriodOf gives -1 when nothing is registered.
 */
#include "Orvex/System/CTimerSerializer.h"

#include "Orvex/System/ThreadTestCommands.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

using Orvex::System::CTimerSerializer;
using OrvexTest::CFunctionCommand;
using OrvexTest::CManualTimerProvider;

TEST(CTimerSerializer, RoundsPeriodsAndTicksAtTheirCommonDivisor)
{
    struct Case
    {
        std::vector<int> periods;
        int basePeriod;
    };
    // Rounding comes before the divisor. 15 goes up to 20, so {15, 50} becomes 20 and 50 with a
    // divisor of 10, where the raw values would give 5. Periods of 3, 0 and -5 all end at the
    // minimum of 10.
    const Case cases[] = {
        {{15}, 20}, {{15, 50}, 10}, {{3}, 10}, {{0}, 10}, {{-5}, 10}, {{100, 250}, 50}, {{60, 90, 120}, 30},
    };
    for (const Case& c : cases)
    {
        CManualTimerProvider base;
        CTimerSerializer serializer(&base, true);
        std::vector<std::unique_ptr<CFunctionCommand>> commands;
        for (int period : c.periods)
        {
            // The serializer is given raw pointers, so each command is allocated separately and
            // keeps its address when the vector grows.
            commands.push_back(std::make_unique<CFunctionCommand>());
            serializer.StartTimer(period, commands.back().get());
        }
        EXPECT_EQ(serializer.GetBasePeriod(), c.basePeriod) << "first period " << c.periods.front();
        EXPECT_EQ(base.PeriodOf(&serializer), c.basePeriod) << "first period " << c.periods.front();
        for (auto& command : commands)
            serializer.StopTimer(command.get(), false);
    }
}

TEST(CTimerSerializer, RunsEachTimerOncePerItsPeriodOfBaseTicks)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    CFunctionCommand every20;
    CFunctionCommand every50;
    CFunctionCommand every3; // rounded to 10
    serializer.StartTimer(15, &every20);
    serializer.StartTimer(50, &every50);
    serializer.StartTimer(3, &every3);
    ASSERT_EQ(serializer.GetBasePeriod(), 10);
    // Ten base ticks make 100 ms. The 15 ms timer was rounded to 20 and runs 100 / 20 = 5 times,
    // the 50 ms timer twice, and the 3 ms timer on every tick.
    for (int tick = 0; tick < 10; ++tick)
        base.TickAll();
    EXPECT_EQ(every20.runs, 5);
    EXPECT_EQ(every50.runs, 2);
    EXPECT_EQ(every3.runs, 10);
    serializer.StopTimer(&every3, false);
    serializer.StopTimer(&every50, false);
    serializer.StopTimer(&every20, false);
}

TEST(CTimerSerializer, StoppingATimerRecomputesAndReregistersTheBaseTimer)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    CFunctionCommand fast;
    CFunctionCommand slow;
    serializer.StartTimer(15, &fast);
    serializer.StartTimer(50, &slow);
    ASSERT_EQ(base.PeriodOf(&serializer), 10);

    // With the 20 ms entry gone, only 50 is left and the base timer slows down from 10 to 50 ms,
    // so it no longer ticks without need.
    serializer.StopTimer(&fast, false);
    EXPECT_EQ(serializer.GetBasePeriod(), 50);
    EXPECT_EQ(base.PeriodOf(&serializer), 50);

    serializer.StopTimer(&slow, false);
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
    EXPECT_EQ(base.PeriodOf(&serializer), -1) << "no entries: base timer stopped";
}

TEST(CTimerSerializer, TheSameCommandStartedTwiceHasTwoTimers)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    CFunctionCommand command;
    // Each StartTimer adds an entry, even for a command that already has one, so StopTimer must be
    // called as often. The runs go from 0 to 2 with two entries, then to 3 with one.
    serializer.StartTimer(10, &command);
    serializer.StartTimer(10, &command);
    base.TickAll();
    EXPECT_EQ(command.runs, 2);
    serializer.StopTimer(&command, false);
    base.TickAll();
    EXPECT_EQ(command.runs, 3) << "one StopTimer removes only the first";
    serializer.StopTimer(&command, false);
    EXPECT_EQ(base.PeriodOf(&serializer), -1);
}

TEST(CTimerSerializer, ACommandMayStopItsOwnTimerAndTheNextOneDuringATick)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    CFunctionCommand next;
    CFunctionCommand last;
    std::atomic<int> deletions{0};
    // Declared first so that the lambda can capture it by reference; it is assigned before the
    // first tick reads it.
    CFunctionCommand* self = nullptr;
    self = new CFunctionCommand(
        [&] {
            // Both calls change the entries while the serializer is going through them. The tick
            // must skip the removed neighbour and still reach the last entry. The stop that
            // deletes the running command comes last, so nothing in this body uses it afterwards.
            serializer.StopTimer(&next, false);
            serializer.StopTimer(self, true);
        },
        &deletions);
    serializer.StartTimer(10, self);
    serializer.StartTimer(10, &next);
    serializer.StartTimer(10, &last);
    base.TickAll();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(next.runs, 0);
    EXPECT_EQ(last.runs, 1);
    base.TickAll();
    EXPECT_EQ(last.runs, 2);
    serializer.StopTimer(&last, false);
}

TEST(CTimerSerializer, DisablingStopsTheBaseTimerAndNotifies)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, false);
    CFunctionCommand changed;
    serializer.GetEnabledChangedEvent().Connect(&changed);
    CFunctionCommand command;
    // The entry is kept while disabled, so enabling below starts the base timer at 20 ms without
    // another StartTimer.
    serializer.StartTimer(20, &command);
    EXPECT_EQ(base.PeriodOf(&serializer), -1) << "disabled: no base timer";

    serializer.SetEnabled(true);
    EXPECT_TRUE(serializer.IsEnabled());
    EXPECT_EQ(base.PeriodOf(&serializer), 20);
    EXPECT_EQ(changed.runs, 1);
    serializer.SetEnabled(true);
    EXPECT_EQ(changed.runs, 1) << "unchanged: no notification";

    serializer.SetEnabled(false);
    EXPECT_EQ(base.PeriodOf(&serializer), -1);
    EXPECT_EQ(changed.runs, 2);
    serializer.GetEnabledChangedEvent().DisconnectAll(&changed);
    serializer.StopTimer(&command, false);
}

TEST(CTimerSerializer, MovesItsBaseTimerToAnotherProvider)
{
    CManualTimerProvider first;
    CManualTimerProvider second;
    CTimerSerializer serializer(&first, true);
    CFunctionCommand command;
    serializer.StartTimer(30, &command);
    // The entries stay with the serializer and only the base timer moves. One tick of the second
    // provider stands for 30 ms, so the command is due at once.
    serializer.SetBaseProvider(&second);
    EXPECT_EQ(first.PeriodOf(&serializer), -1);
    EXPECT_EQ(second.PeriodOf(&serializer), 30);
    EXPECT_TRUE(serializer.IsEnabled());
    second.TickAll();
    EXPECT_EQ(command.runs, 1);
    serializer.StopTimer(&command, false);
}

TEST(CTimerSerializer, ResetCountersRestartsEveryCountdown)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    CFunctionCommand every30;
    CFunctionCommand every10;
    serializer.StartTimer(30, &every30);
    // This timer brings the base period down to 10 ms. Alone, the 30 ms timer would be due on each
    // base tick and have no countdown to reset.
    serializer.StartTimer(10, &every10);
    base.TickAll();
    base.TickAll();
    // Two of the three ticks that the 30 ms timer needs have passed. The reset sets it back to
    // three, so it stays silent for two more ticks and runs on the third.
    serializer.ResetCounters();
    base.TickAll();
    base.TickAll();
    EXPECT_EQ(every30.runs, 0);
    base.TickAll();
    EXPECT_EQ(every30.runs, 1);
    serializer.StopTimer(&every30, false);
    serializer.StopTimer(&every10, false);
}

TEST(CTimerSerializer, DestructionStopsTheBaseTimer)
{
    CManualTimerProvider base;
    CFunctionCommand command;
    {
        CTimerSerializer serializer(&base, true);
        // No StopTimer follows: the destructor has to take the serializer off the base, which
        // would otherwise go on ticking a dead object.
        serializer.StartTimer(10, &command);
        ASSERT_EQ(base.timers.size(), 1u);
    }
    EXPECT_TRUE(base.timers.empty());
}

TEST(CTimerSerializer, IgnoresNullCommands)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(&base, true);
    serializer.StartTimer(10, nullptr);
    serializer.StopTimer(nullptr, true);
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
    EXPECT_TRUE(base.timers.empty());
}

} // namespace
