/*
 * Drives a time link from a source parameter to a target parameter with a hand-stepped clock, so
 * that each movement can be checked tick by tick. A write to the source sets a goal, the ticks
 * that follow carry the target there over the link's duration, and the end of a capture is held
 * back until the movement is over. The cases interrupt that path with new values, late ticks, a
 * changed duration, a pause, disabling, clamping and a NaN. The last two follow the link's
 * registration with the timer.
 */
#include "Orvex/DataModel/Objects/CCaptureParamTimeLink.h"

#include "Orvex/DataModel/Objects/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Orvex::DataModel::Objects::CCaptureParamTimeLink;
using OrvexTest::LinkTest::CWatchedParam;
using OrvexTest::LinkTest::SManualTime;

namespace
{

// A source and a target over [0, 1] joined by an enabled time link (250 ms
// in 50 ms ticks), on a clock and timer stepped by hand.
class TimeLinkTest : public ::testing::Test
{
protected:
    TimeLinkTest() : link(time.timer, &source.param, &target.param)
    {
        link.SetEnabled(true);
        // Clears whatever was counted while the link was built and enabled, so each test counts
        // from zero.
        target.ResetCounts();
    }

    // One refresh period by default.
    void Tick(int milliseconds = 50) { time.Tick(milliseconds); }

    SManualTime time;
    // Refers into time, so it has to be declared after it.
    OrvexTest::CManualTimerProvider& timer = time.timer;
    CWatchedParam source{0.0, 1.0, 0.0};
    CWatchedParam target{0.0, 1.0, 0.0};
    // Declared last: the timer and both parameters exist before the link is built, and the link is
    // destroyed before them.
    CCaptureParamTimeLink link;
};

TEST_F(TimeLinkTest, GlidesInEqualStepsAndReachesTheGoalExactly)
{
    source.param.SetValue(1.0);
    EXPECT_EQ(target.Value(), 0.0) << "nothing moves before the first tick";
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i)
    {
        Tick();
        seen.push_back(target.Value());
    }
    // 250 ms in 50 ms ticks makes five steps of 0.2 each.
    const double expected[] = {0.2, 0.4, 0.6, 0.8};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-9);
    // Compared exactly, unlike the steps before it: the last step has to store the goal itself,
    // not a sum of fractions that carries rounding.
    EXPECT_EQ(seen[4], 1.0);
    EXPECT_FALSE(link.IsAnimating());

    const int written = target.written.count;
    Tick();
    Tick();
    EXPECT_EQ(target.written.count, written) << "idle ticks write nothing";
}

TEST_F(TimeLinkTest, ALateTickEndsTheMovementAtTheGoal)
{
    source.param.SetValue(1.0);
    // 400 ms is more than the whole 250 ms, so a single tick covers the movement with one write
    // and does not overshoot.
    Tick(400);
    EXPECT_EQ(target.Value(), 1.0);
    EXPECT_EQ(target.written.count, 1);
}

TEST_F(TimeLinkTest, ZeroOrNegativeDurationWritesWithinUpdate)
{
    for (int duration : {0, -5})
    {
        SCOPED_TRACE(duration);
        link.SetDuration(duration);
        // Picks a value the source does not hold yet: 0.75 in the first round, as the source
        // starts at 0, then 0.25. No tick follows, so the target has to move within SetValue.
        source.param.SetValue(source.Value() > 0.5 ? 0.25 : 0.75);
        EXPECT_EQ(target.Value(), source.Value());
        link.SetDuration(250);
    }
}

TEST_F(TimeLinkTest, SwitchingToZeroDurationJumpsToTheGoalUnlessPaused)
{
    source.param.SetValue(1.0);
    Tick();
    // One tick has brought the target to 0.2; the rest of the way is covered inside this call.
    link.SetDuration(0);
    EXPECT_EQ(target.Value(), 1.0);

    link.SetDuration(250);
    source.param.SetValue(0.0);
    Tick();
    const double midway = target.Value();
    // The target stands at about 0.8 on its way down to 0. While paused, the same switch to zero
    // duration must leave it there.
    link.Pause(true);
    link.SetDuration(0);
    EXPECT_EQ(target.Value(), midway);
}

TEST_F(TimeLinkTest, RestartsFromWhereTheTargetIsOnANewSourceValue)
{
    source.param.SetValue(1.0);
    Tick();
    Tick();
    source.param.SetValue(0.0);
    Tick();
    // Two ticks reach 0.4. The new movement starts there with a full duration of its own, so its
    // first step covers a fifth of the way to 0 and gives 0.32.
    EXPECT_NEAR(target.Value(), 0.4 - 0.4 * 0.2, 1e-9);
}

TEST_F(TimeLinkTest, TheEndOfACaptureWaitsForTheLastStep)
{
    source.param.BeginCapture();
    EXPECT_TRUE(target.param.IsCaptured()) << "the begin comes at once";
    source.param.SetValue(1.0);
    source.param.EndCapture();
    EXPECT_TRUE(link.IsEndCapturePending());
    // Four ticks only get to 0.8, so the target is still held after each of them; the fifth
    // reaches the goal and lets go.
    for (int i = 0; i < 4; ++i)
    {
        Tick();
        EXPECT_TRUE(target.param.IsCaptured());
    }
    Tick();
    EXPECT_FALSE(target.param.IsCaptured());
    EXPECT_EQ(target.ended.count, 1);
}

TEST_F(TimeLinkTest, ASecondBeginWhileHeldChangesNothing)
{
    source.param.BeginCapture();
    source.param.SetValue(1.0);
    source.param.EndCapture();
    source.param.BeginCapture();
    EXPECT_TRUE(link.IsEndCapturePending()) << "the earlier end stays pending";
    EXPECT_EQ(target.begun.count, 1);
    for (int i = 0; i < 5; ++i)
        Tick();
    // The pending end is delivered with the last step although the source is captured again by
    // now.
    EXPECT_FALSE(target.param.IsCaptured());
}

TEST_F(TimeLinkTest, DisablingEndsTheCaptureAndSettlesAPendingEnd)
{
    source.param.BeginCapture();
    source.param.SetValue(1.0);
    source.param.EndCapture();
    // Disabling does not wait for the movement: the held end is delivered at once and forgotten,
    // so the last step later has none left to deliver.
    link.SetEnabled(false);
    EXPECT_FALSE(target.param.IsCaptured());
    EXPECT_FALSE(link.IsEndCapturePending());

    target.param.BeginCapture();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(target.Value(), 1.0) << "the movement finishes on the ticks";
    EXPECT_TRUE(target.param.IsCaptured()) << "a later capture of the target is left alone";
}

TEST_F(TimeLinkTest, AnEqualSourceMovesNothingAndDeliversAPendingEnd)
{
    source.param.BeginCapture();
    source.param.SetValue(1.0);
    source.param.EndCapture();
    Tick();
    Tick();
    const int written = target.written.count;
    // The target is at 0.4, so the source now asks for the value it already has. The movement is
    // dropped and the held end goes out within this write, without a tick.
    source.param.SetValue(target.Value());
    EXPECT_FALSE(target.param.IsCaptured());
    EXPECT_FALSE(link.IsAnimating());
    Tick();
    EXPECT_EQ(target.written.count, written);
}

// The last step lands short of the goal where the target limits itself: the
// movement stops there and the held end of capture is delivered.
TEST_F(TimeLinkTest, AClampedLastStepStillDeliversThePendingEnd)
{
    // The goal of 1.0 lies outside this range, so the target can never equal it. A link that
    // waited for equality would hold the capture for good.
    target.SetRange(0.0, 0.5);
    source.param.BeginCapture();
    source.param.SetValue(1.0);
    source.param.EndCapture();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(target.Value(), 0.5);
    EXPECT_FALSE(link.IsAnimating());
    EXPECT_FALSE(target.param.IsCaptured());
    EXPECT_FALSE(link.IsEndCapturePending());
}

TEST_F(TimeLinkTest, ATargetHoldingANaNGetsTheGoalInOneStep)
{
    // Clamping is turned off before the NaN is written, so that the target really holds one.
    target.param.SetClamp(false);
    target.param.SetValue(OrvexTest::LinkTest::kNaN);
    source.param.SetValue(0.5);
    EXPECT_TRUE(link.IsAnimating());
    Tick();
    // Any step computed from a NaN start would be NaN again, so the first tick writes the goal
    // directly instead of a fifth of the way.
    EXPECT_EQ(target.Value(), 0.5);
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(TimeLinkTest, RefreshTimeRegistersTheTickOnlyWhenItChanges)
{
    ASSERT_EQ(timer.timers.size(), 1u);
    Orvex::Core::ICommand* tick = timer.timers[0].command;
    EXPECT_EQ(timer.PeriodOf(tick), 50);
    // The count is compared before and after: setting the same 50 ms must not start the timer
    // again, while 20 ms starts it once for the same command.
    const int starts = timer.starts;

    link.SetRefreshTime(50);
    EXPECT_EQ(timer.starts, starts);
    link.SetRefreshTime(20);
    EXPECT_EQ(timer.starts, starts + 1);
    EXPECT_EQ(timer.PeriodOf(tick), 20);
    EXPECT_EQ(link.GetRefreshTime(), 20);
}

TEST(TimeLinkLifetimeTest, DestructionWithdrawsTheTick)
{
    SManualTime time;
    {
        // The link registers its tick on construction, even without a source or target. The inner
        // scope destroys it before the timer, which must not keep a command of a destroyed link.
        CCaptureParamTimeLink link(time.timer);
        EXPECT_EQ(time.timer.timers.size(), 1u);
    }
    EXPECT_TRUE(time.timer.timers.empty());
}

} // namespace
