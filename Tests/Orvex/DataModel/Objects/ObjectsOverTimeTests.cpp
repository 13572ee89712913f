/*
 * Checks two recorders that sample a source on timer ticks, one turning a parameter into a curve
 * over time and the other a curve into a surface over time. Time is read in seconds relative to
 * the newest sample, so 0 is the latest and negative values lie in the past. The fixtures step the
 * clock and timer by hand, which makes sample times exact. Before the first sample the recorders
 * read as the source's default.
 */
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceFromCurveOverTime.h"
#include "Orvex/DataModel/Objects/CCurveFromParamOverTime.h"
#include "Orvex/DataModel/Objects/LinkTestSupport.h"
#include "Orvex/Math/CConstantFunction.h"

#include <gtest/gtest.h>

using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureSurfaceFromCurveOverTime;
using Orvex::DataModel::Objects::CCurveFromParamOverTime;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;
using OrvexTest::LinkTest::SManualTime;

namespace
{

// y = slope * x.
class CSlope : public Orvex::Math::CConstantFunction
{
public:
    explicit CSlope(double slope) : m_slope(slope) {}
    double Evaluate(double x) const override { return m_slope * x; }
    // Passes the slope on, since the surface test tells its recorded copies apart by it.
    Orvex::Math::IFunction* Clone() const override { return new CSlope(m_slope); }

private:
    double m_slope;
};

// A curve object recording a parameter at 0.5 with default 0.2.
class CurveOverTimeTest : public ::testing::Test
{
protected:
    CurveOverTimeTest() : recorder(&param.param, time.timer) { recorder.GetValueChangedEvent().Connect(changed); }

    // The default step of 50 ms equals the refresh time that
    // TheSameRefreshTimeStillEmptiesTheHistory sets again.
    void Tick(int milliseconds = 50) { time.Tick(milliseconds); }

    double At(double seconds) const { return recorder.GetValue().Evaluate(seconds); }

    SManualTime time;
    OrvexTest::CManualTimerProvider& timer = time.timer;
    CWatchedParam param{-1.0, 1.0, 0.5};
    // Has to follow time and param, because its constructor is handed both.
    CCurveFromParamOverTime recorder;
    CCountingCommand changed;

    // Runs after the recorder is connected, so the default of 0.2 reaches it as a change of the
    // description.
    void SetUp() override { param.param.GetEditableInfo().SetDefault(0.2); }
};

// Four ticks put samples at -0.15, -0.1, -0.05 and 0 s, so -0.1 falls inside the recorded span.
TEST_F(CurveOverTimeTest, ReadsTheDefaultBeforeAnySampleThenTheRecordedValue)
{
    EXPECT_EQ(At(0.0), 0.2);
    EXPECT_EQ(At(-3.0), 0.2);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(At(0.0), 0.5);
    EXPECT_EQ(At(-0.1), 0.5);
    EXPECT_EQ(changed.count, 4);
}

// The samples are 0.5 at -0.05 s and 1.0 at 0 s; halfway between them the curve reads 0.75.
TEST_F(CurveOverTimeTest, InterpolatesBetweenSamples)
{
    Tick();
    param.param.SetValue(1.0);
    Tick();
    EXPECT_EQ(At(0.0), 1.0);
    EXPECT_NEAR(At(-0.025), 0.75, 1e-6);
}

TEST_F(CurveOverTimeTest, DefaultSizingAndTheTimeAxis)
{
    EXPECT_EQ(recorder.GetHistory().GetCapacity(), 256);
    // 1000 ms at 50 ms per sample needs 20 places; the expected capacity is the next power of two,
    // 32. The axis then runs from -1 s to 0.
    recorder.SetDuration(1000);
    EXPECT_EQ(recorder.GetHistory().GetCapacity(), 32);
    const auto& axis = recorder.GetInfo().GetXInfo();
    EXPECT_STREQ(axis.GetName(), "time");
    EXPECT_STREQ(axis.GetUnit(), "s");
    EXPECT_EQ(axis.GetMin(), -1.0);
    EXPECT_EQ(axis.GetMax(), 0.0);
    EXPECT_EQ(recorder.GetInfo().GetYInfo().GetMax(), 1.0) << "the Y axis describes the parameter";
}

// The timer gets the 0 as it is, but sizing counts with 1 ms to avoid a division by zero: 1000
// samples, rounded up to 1024.
TEST_F(CurveOverTimeTest, ARefreshTimeOfZeroSizesForOneMillisecond)
{
    recorder.SetDuration(1000);
    recorder.SetRefreshTime(0);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(timer.timers.size(), 1u);
    EXPECT_EQ(timer.timers[0].periodMs, 0);
    EXPECT_EQ(recorder.GetRefreshTime(), 1);
    EXPECT_EQ(recorder.GetHistory().GetCapacity(), 1024);
}

TEST_F(CurveOverTimeTest, TheSameRefreshTimeStillEmptiesTheHistory)
{
    Tick();
    Tick();
    const int starts = timer.starts;
    recorder.SetRefreshTime(50);
    EXPECT_EQ(recorder.GetHistory().GetPointsCount(), 0);
    EXPECT_EQ(timer.starts, starts + 1);
    EXPECT_EQ(timer.timers.size(), 1u) << "the old tick is withdrawn";
}

// At 1 ms this duration would ask for two billion samples, so the limit must apply. A negative
// duration still leaves room for one sample.
TEST_F(CurveOverTimeTest, HugeDurationsAreBounded)
{
    recorder.SetRefreshTime(1);
    recorder.SetDuration(2000000000);
    EXPECT_LE(recorder.GetHistory().GetCapacity(), CCurveFromParamOverTime::kMaxSamples);
    recorder.SetDuration(-5);
    EXPECT_GE(recorder.GetHistory().GetCapacity(), 1);
}

// The clock runs on during the pause, so the second sample is stamped 4 * 50 ms = 0.2 s and the
// gap stays visible in the history.
TEST_F(CurveOverTimeTest, PausedSkipsSamplingAndTimesContinueAfterwards)
{
    Tick();
    recorder.SetPaused(true);
    EXPECT_TRUE(recorder.IsPaused());
    Tick();
    Tick();
    EXPECT_EQ(recorder.GetHistory().GetPointsCount(), 1);
    EXPECT_EQ(changed.count, 1);

    recorder.SetPaused(false);
    Tick();
    const auto& history = recorder.GetHistory();
    EXPECT_EQ(history.GetPointsCount(), 2);
    EXPECT_NEAR(history.GetTimes()[history.GetCurrentIndex()], 0.2, 1e-6);
}

TEST_F(CurveOverTimeTest, DisconnectingKeepsTheHistoryWithADefaultOfZero)
{
    Tick();
    Tick();
    recorder.Disconnect();
    EXPECT_EQ(recorder.GetHistory().GetPointsCount(), 2);
    EXPECT_EQ(At(0.0), 0.5);
    // This lies before the oldest sample, where the default is read. Without a parameter that is
    // 0, no longer 0.2.
    EXPECT_EQ(At(-5.0), 0.0);
    Tick();
    EXPECT_EQ(recorder.GetHistory().GetPointsCount(), 2) << "nothing to sample";
}

// Nothing has been sampled yet, so reading the curve shows the new default directly.
TEST_F(CurveOverTimeTest, FollowsTheParametersDescription)
{
    param.param.GetEditableInfo().SetDefault(-0.5);
    EXPECT_EQ(At(0.0), -0.5);
    EXPECT_EQ(recorder.GetInfo().GetYInfo().GetDefault(), -0.5);
}

class SurfaceOverTimeTest : public ::testing::Test
{
protected:
    SurfaceOverTimeTest() : recorder(&curve, time.timer) { recorder.GetValueChangedEvent().Connect(changed); }

    void Tick(int milliseconds = 100) { time.Tick(milliseconds); }

    double At(double seconds, double x) const { return recorder.GetValue().Evaluate(seconds, x); }

    SManualTime time;
    OrvexTest::CManualTimerProvider& timer = time.timer;
    CCaptureCurve curve;
    CCaptureSurfaceFromCurveOverTime recorder;
    CCountingCommand changed;
};

// At x = 2 the recorded slopes 1 and 3 give 2 and 6, so halfway between the samples the surface
// reads 4. The slope of 100 is set without a tick and must not appear.
TEST_F(SurfaceOverTimeTest, RecordsCopiesOfTheCurve)
{
    EXPECT_EQ(recorder.GetHistory().GetCapacity(), 128);
    curve.SetValue(CSlope(1.0));
    Tick();
    curve.SetValue(CSlope(3.0));
    Tick();
    curve.SetValue(CSlope(100.0));
    EXPECT_EQ(At(0.0, 2.0), 6.0) << "the newest recorded curve, not the live one";
    EXPECT_NEAR(At(-0.05, 2.0), 4.0, 1e-6);
    EXPECT_EQ(changed.count, 2);
}

// The surface uses X for time, so the curve's axes move up by one: its X becomes Y and its Y
// becomes Z.
TEST_F(SurfaceOverTimeTest, AxesFollowTheCurve)
{
    curve.GetEditableInfo().GetXAxis().SetMax(20.0);
    curve.GetEditableInfo().GetYAxis().SetMax(5.0);
    curve.GetEditableInfo().GetYAxis().SetDefault(2.0);
    EXPECT_EQ(recorder.GetInfo().GetYInfo().GetMax(), 20.0);
    EXPECT_EQ(recorder.GetInfo().GetZInfo().GetMax(), 5.0);
    EXPECT_EQ(At(0.0, 1.0), 2.0) << "empty: the constant default of the curve's Y axis";
    EXPECT_STREQ(recorder.GetInfo().GetXInfo().GetName(), "time");
}

TEST_F(SurfaceOverTimeTest, DisconnectingAnnouncesAConstantZeroDefault)
{
    curve.GetEditableInfo().GetYAxis().SetDefault(2.0);
    // Drops whatever the change of default announced, so that only the disconnect is counted.
    changed.count = 0;
    recorder.Disconnect();
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(At(0.0, 1.0), 0.0);
}

} // namespace
