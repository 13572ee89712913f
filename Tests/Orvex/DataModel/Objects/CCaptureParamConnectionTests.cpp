/*
 * Checks the two-way connection of two parameters: a change at either end is mapped and written to
 * the other, and it comes back only when a constraint asks for it. Outside relative mode, enabling
 * and resuming take the first end's value as the one to spread. A test builds SConnected, sets the
 * options that must hold from the start, calls Bind, then writes one end and reads the other.
 */
#include "Orvex/DataModel/Objects/CCaptureParamConnection.h"

#include "Orvex/DataModel/Objects/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Orvex::DataModel::Objects::CCaptureParamConnection;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;

namespace
{

// Two ends and a connection built as the markup factory builds it: no ends
// at construction, options set, ends bound, then enabled.
struct SConnected
{
    SConnected(double firstMin, double firstMax, double firstValue, double secondMin, double secondMax,
               double secondValue)
        : first(firstMin, firstMax, firstValue), second(secondMin, secondMax, secondValue)
    {
    }

    // Enabling may already write the first end into the second, so the counts are reset last and
    // cover only what the test does afterwards. An option such as relative mode has to be set
    // before this call, or that first write runs without it and the second end loses its starting
    // value.
    void Bind()
    {
        connection.ConnectFirst(&first.param);
        connection.ConnectSecond(&second.param);
        connection.SetEnabled(true);
        first.ResetCounts();
        second.ResetCounts();
    }

    CWatchedParam first;
    CWatchedParam second;
    // Declared last, so it is destroyed first, while the two ends it was given still exist.
    CCaptureParamConnection connection;
};

TEST(ParamConnectionTest, AChangeTravelsOnceToTheOtherSide)
{
    SConnected c(0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    c.Bind();
    c.first.param.SetValue(0.3);
    EXPECT_EQ(c.second.Value(), 0.3);
    EXPECT_EQ(c.first.written.count, 1) << "nothing is written back";
    EXPECT_EQ(c.connection.GetLastFirstValue(), 0.3);
    EXPECT_EQ(c.connection.GetLastSecondValue(), 0.3);

    c.second.param.SetValue(0.6);
    EXPECT_EQ(c.first.Value(), 0.6);
}

TEST(ParamConnectionTest, EnablingWritesTheFirstEndIntoTheSecond)
{
    SConnected c(0.0, 1.0, 0.2, 0.0, 1.0, 0.7);
    c.Bind();
    EXPECT_EQ(c.second.Value(), 0.2);
    EXPECT_EQ(c.first.Value(), 0.2);
}

TEST(ParamConnectionTest, NormalizedMapsBetweenTheRangesBothWays)
{
    SConnected c(0.0, 10.0, 0.0, 100.0, 200.0, 100.0);
    c.connection.SetNormalized(true);
    c.Bind();
    // 5 is half of [0, 10] and lands half way into [100, 200], at 150. On the way back 120 is a
    // fifth of its range, which is 2 in the first one.
    c.first.param.SetValue(5.0);
    EXPECT_EQ(c.second.Value(), 150.0);
    c.second.param.SetValue(120.0);
    EXPECT_EQ(c.first.Value(), 2.0);
}

// The second end limits 8 to 5; only a constraint writes that back.
TEST(ParamConnectionTest, OnlyAConstraintWritesALimitedValueBack)
{
    const struct
    {
        bool constraint;
        double expectedFirst;
    } cases[] = {{true, 5.0}, {false, 8.0}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.constraint ? "constraint" : "no constraint");
        SConnected c(0.0, 10.0, 0.0, 0.0, 5.0, 0.0);
        c.connection.SetConstraint(testCase.constraint);
        c.Bind();
        c.first.param.SetValue(8.0);
        EXPECT_EQ(c.second.Value(), 5.0);
        EXPECT_EQ(c.first.Value(), testCase.expectedFirst);
    }
}

TEST(ParamConnectionTest, RelativeMovesByTheDifferenceWithinTheRange)
{
    SConnected c(0.0, 100.0, 40.0, 0.0, 100.0, 95.0);
    c.connection.SetRelative(true);
    c.Bind();
    EXPECT_EQ(c.second.Value(), 95.0) << "enabling a relative connection adds nothing";
    // The step of +10 would lead from 95 to 105 and stops at 100. The 5 cut off are not
    // remembered, so the following step of -10 ends at 90 and not at 95.
    c.first.param.SetValue(50.0);
    EXPECT_EQ(c.second.Value(), 100.0);
    c.first.param.SetValue(40.0);
    EXPECT_EQ(c.second.Value(), 90.0);
}

TEST(ParamConnectionTest, SwitchingRelativeOffPropagatesTheFirstEnd)
{
    SConnected c(0.0, 100.0, 40.0, 0.0, 100.0, 95.0);
    c.connection.SetRelative(true);
    c.Bind();
    // Setting the mode it already has must write nothing. Only leaving the mode does, and then the
    // absolute 40 replaces the 95 that relative mode had left alone.
    c.connection.SetRelative(true);
    EXPECT_EQ(c.second.written.count, 0);
    c.connection.SetRelative(false);
    EXPECT_EQ(c.second.Value(), 40.0);
}

TEST(ParamConnectionTest, PausedPassesCapturesButNoValues)
{
    SConnected c(0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    c.Bind();
    CCountingCommand enabledChanged;
    c.connection.GetEnabledChangedEvent().Connect(enabledChanged);
    c.connection.Pause(true);

    // The value stays behind during the pause while the capture still crosses, here from the
    // second end to the first.
    c.first.param.SetValue(0.4);
    c.second.param.BeginCapture();
    EXPECT_EQ(c.second.Value(), 0.0);
    EXPECT_TRUE(c.first.param.IsCaptured());

    // Pausing and resuming raise two enabled events between them, whereas a paused
    // CCaptureParamLink raises none and also holds captures back.
    c.connection.Pause(false);
    EXPECT_EQ(c.second.Value(), 0.4) << "resuming re-synchronises from the first end";
    EXPECT_EQ(enabledChanged.count, 2);
}

TEST(ParamConnectionTest, DisablingEndsPassedCaptures)
{
    SConnected c(0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    c.Bind();
    c.first.param.BeginCapture();
    EXPECT_TRUE(c.second.param.IsCaptured());
    // The capture on the first end is still running and its end will no longer be passed on, so
    // disabling has to release the second end itself.
    c.connection.SetEnabled(false);
    EXPECT_FALSE(c.second.param.IsCaptured());
    c.first.param.SetValue(0.9);
    EXPECT_EQ(c.second.Value(), 0.0);
}

TEST(ParamConnectionTest, DisconnectKeepsTheFlagButNothingIsConnected)
{
    SConnected c(0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    c.Bind();
    // The enabled flag outlives the ends, so IsEnabled alone does not tell whether values flow;
    // GetFirst has to be asked as well.
    c.connection.Disconnect();
    EXPECT_TRUE(c.connection.IsEnabled());
    EXPECT_EQ(c.connection.GetFirst(), nullptr);
    c.first.param.SetValue(0.5);
    EXPECT_EQ(c.second.Value(), 0.0);
}

// A response curve applied both ways steps towards its fixed point; in
// constraint mode the write-back chain must still end, with both ends inside
// their ranges and in step.
TEST(ParamConnectionTest, ConstraintWithACurveEnds)
{
    for (int code : {0, 2, 10, 12})
    {
        SCOPED_TRACE(code);
        SConnected c(0.0, 1.0, 0.0, 0.0, 0.8, 0.0);
        c.connection.SetConstraint(true);
        c.connection.SetResponseCurve(code);
        c.Bind();
        // Bind has reset the count, so the limit checked below covers this write together with the
        // write-backs it sets off.
        c.first.param.SetValue(0.9);
        EXPECT_GE(c.first.Value(), 0.0);
        EXPECT_LE(c.first.Value(), 1.0);
        EXPECT_GE(c.second.Value(), 0.0);
        EXPECT_LE(c.second.Value(), 0.8);
        EXPECT_LE(c.first.written.count, CCaptureParamConnection::kMaxConstraintDepth);
    }
}

TEST(ParamConnectionTest, ReverseMirrorsAndNotifies)
{
    SConnected c(0.0, 10.0, 2.0, 0.0, 10.0, 0.0);
    c.Bind();
    CCountingCommand reverseChanged;
    c.connection.GetReverseChangedEvent().Connect(reverseChanged);
    // The mirrored value is 0 + 10 - 2 = 8. It arrives with the switch itself, without a new write
    // to the first end.
    c.connection.SetReverse(true);
    EXPECT_EQ(c.second.Value(), 8.0);
    EXPECT_EQ(reverseChanged.count, 1);
}

} // namespace
