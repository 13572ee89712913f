/*
 * Checks the animator that stands in front of a parameter and turns a write into a glide. A write
 * sets the animator's own value at once, and ticks of a hand-driven timer then move the parameter
 * towards it, so no test waits for real time. Changes made to the parameter from outside travel
 * the other way and reach the animator without a glide.
 */
#include "Orvex/DataModel/Objects/CCaptureParamAnimation.h"

#include "Orvex/DataModel/Objects/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Orvex::DataModel::Objects::CCaptureParamAnimation;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;
using OrvexTest::LinkTest::SManualTime;
using OrvexTest::LinkTest::Text;

namespace
{

// An animator in front of a parameter over [0, 10] holding 3.
class AnimationTest : public ::testing::Test
{
protected:
    // The animator is given the timer and the parameter, so it is declared after both and
    // destroyed before them. The reset makes later counts cover only the test's own steps.
    AnimationTest() : animator(time.timer, &param.param) { param.ResetCounts(); }

    void Tick(int milliseconds = 50) { time.Tick(milliseconds); }

    SManualTime time;
    CWatchedParam param{0.0, 10.0, 3.0};
    CCaptureParamAnimation animator;
};

TEST_F(AnimationTest, ConnectingCopiesTheParametersValueAndDescription)
{
    EXPECT_EQ(animator.GetValue(), 3.0);
    EXPECT_EQ(animator.GetInfo().GetMax(), 10.0);
    EXPECT_EQ(param.written.count, 0) << "nothing moves on connection";
}

TEST_F(AnimationTest, WritesGlideTheParameterWhileTheAnimatorShowsTheGoal)
{
    // With the duration left alone, the glide from 3 to 7 is still short of its goal after four
    // ticks (200 ms) and has arrived after the fifth (250 ms).
    animator.SetValue(7.0);
    EXPECT_EQ(param.Value(), 3.0);
    for (int i = 0; i < 4; ++i)
    {
        Tick();
        EXPECT_GT(param.Value(), 3.0);
        EXPECT_LT(param.Value(), 7.0);
        EXPECT_EQ(animator.GetValue(), 7.0);
    }
    Tick();
    EXPECT_EQ(param.Value(), 7.0);
    EXPECT_EQ(animator.GetValue(), 7.0);
}

TEST_F(AnimationTest, OutsideChangesAreCopiedAtOnceWithoutMovement)
{
    CCountingCommand changed;
    animator.GetValueChangedEvent().Connect(changed);
    param.param.SetValue(4.0);
    EXPECT_EQ(animator.GetValue(), 4.0);
    EXPECT_EQ(changed.count, 1);
    // A glide started by the copy would write the parameter on this tick; the one write counted is
    // the test's own.
    Tick();
    EXPECT_EQ(param.written.count, 1);
}

TEST_F(AnimationTest, DisabledPassesWritesOnAtOnceAndEnablingRestoresTheDuration)
{
    CCountingCommand enabledChanged;
    animator.GetEnabledChangedEvent().Connect(enabledChanged);
    animator.SetEnabled(false);
    animator.SetValue(9.0);
    EXPECT_EQ(param.Value(), 9.0);

    // A duration set while disabled must still hold after enabling. The glide from 9 to 4 then
    // takes 500 ms, and 250 ms cover half of the 5 units, which gives 6.5.
    animator.SetDuration(500);
    animator.SetEnabled(true);
    EXPECT_EQ(enabledChanged.count, 2);
    animator.SetValue(4.0);
    Tick(250);
    EXPECT_NEAR(param.Value(), 9.0 - 5.0 * 0.5, 1e-9);
}

TEST_F(AnimationTest, AValueOutOfRangeIsKeptWhileTheParameterStopsAtItsLimit)
{
    animator.SetValue(15.0);
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_EQ(animator.GetValue(), 15.0);
    EXPECT_EQ(param.Value(), 10.0);
}

TEST_F(AnimationTest, TextFollowsTheParametersDescription)
{
    param.param.GetEditableInfo().SetUnit("dB");
    EXPECT_EQ(Text(animator.GetValueAsString()), "3.00 dB");
    EXPECT_FALSE(animator.SetValueFromString("loud"));
    EXPECT_EQ(animator.GetValue(), 3.0);
    // Typed text is limited, whereas SetValue keeps a number beyond the range as the animator's
    // goal.
    EXPECT_TRUE(animator.SetValueFromString("20"));
    EXPECT_EQ(animator.GetValue(), 10.0) << "typed text is limited to the range";
}

TEST_F(AnimationTest, CapturesReachTheParameterAndEndAfterTheMovement)
{
    animator.BeginCapture();
    EXPECT_TRUE(param.param.IsCaptured());
    animator.SetValue(8.0);
    // The end is held back while the value still moves, so the parameter is released only once the
    // glide to 8 is over.
    animator.EndCapture();
    EXPECT_TRUE(param.param.IsCaptured());
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_FALSE(param.param.IsCaptured());
}

TEST_F(AnimationTest, DisconnectKeepsValueAndDescription)
{
    animator.Disconnect();
    animator.SetValue(6.0);
    // 300 ms would be enough for a whole glide, so an unmoved parameter shows that none was
    // started.
    Tick(300);
    EXPECT_EQ(param.Value(), 3.0);
    param.param.SetValue(1.0);
    EXPECT_EQ(animator.GetValue(), 6.0);
    EXPECT_EQ(animator.GetInfo().GetMax(), 10.0);
}

TEST(AnimationFreshTest, AFreshAnimatorReadsZeroAndAcceptsAnyValue)
{
    SManualTime time;
    CCaptureParamAnimation animator(time.timer);
    EXPECT_EQ(animator.GetValue(), 0.0);
    animator.Disconnect();
    animator.SetValue(-42.0);
    EXPECT_EQ(animator.GetValue(), -42.0);
    animator.SetValue(OrvexTest::LinkTest::kNaN);
    EXPECT_TRUE(std::isnan(animator.GetValue())) << "a NaN over a number is a change";
}

} // namespace
