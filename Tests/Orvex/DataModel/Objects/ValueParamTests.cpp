/*
 * Drives value params that evaluate a curve at x, or a surface at x and y, and watches what they
 * report as their inputs change. Until every input is set, a connected curve or surface supplies
 * the default of its output axis. Once linked, the value params pass on value changes, and the
 * curve tests also follow axis descriptions and captures. The fixture connects counting commands
 * before any input is set, so the counts include whatever linking itself would fire.
 */
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCurveValueParam.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceValueParam.h"
#include "Orvex/DataModel/Objects/LinkTestSupport.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"

#include <gtest/gtest.h>

using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureCurveValueParam;
using Orvex::DataModel::Objects::CCaptureSurface;
using Orvex::DataModel::Objects::CCaptureSurfaceValueParam;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;

namespace
{

// y = 3x.
class CTriple : public Orvex::Math::CConstantFunction
{
public:
    double Evaluate(double x) const override { return 3.0 * x; }
    // SetValue receives a temporary, so the curve needs a copy of its own, and that copy has to be
    // a CTriple again to keep the slope.
    Orvex::Math::IFunction* Clone() const override { return new CTriple(); }
};

// z = x - 2y.
class CDifference : public Orvex::Math::CConstantBinaryFunction
{
public:
    // The two arguments weigh differently, so swapping x and y would show: (5, 1) gives 3, but (1,
    // 5) gives -9.
    double Evaluate(double x, double y) const override { return x - 2.0 * y; }
    Orvex::Math::IBinaryFunction* Clone() const override { return new CDifference(); }
};

// A value param over a curve whose Y axis has default 7, and an x parameter.
class CurveValueParamTest : public ::testing::Test
{
protected:
    CurveValueParamTest()
    {
        curve.SetValue(CTriple());
        curve.GetEditableInfo().GetYAxis().SetMax(100.0);
        curve.GetEditableInfo().GetYAxis().SetDefault(7.0);
        valueParam.GetValueChangedEvent().Connect(changed);
        valueParam.GetBeginCaptureEvent().Connect(begun);
        valueParam.GetEndCaptureEvent().Connect(ended);
    }

    // Members are destroyed in reverse order, so valueParam goes before the curve and the x
    // parameter it is linked to.
    CCaptureCurve curve;
    CWatchedParam x{0.0, 10.0, 2.0};
    CCaptureCurveValueParam valueParam;
    CCountingCommand changed;
    CCountingCommand begun;
    CCountingCommand ended;
};

TEST_F(CurveValueParamTest, ReadsTheDefaultUntilCurveAndXAreSetThenTheCurveAtX)
{
    // The value moves from 0 with nothing set, to the axis default 7 with only a curve, to 3 * 2 =
    // 6 once x is there.
    EXPECT_EQ(valueParam.GetValue(), 0.0);
    valueParam.SetCurve(&curve);
    EXPECT_EQ(valueParam.GetValue(), 7.0);
    valueParam.SetX(&x.param);
    EXPECT_EQ(valueParam.GetValue(), 6.0);
    EXPECT_EQ(changed.count, 0) << "connecting fires nothing";

    x.param.SetValue(4.0);
    EXPECT_EQ(valueParam.GetValue(), 12.0);
    EXPECT_EQ(changed.count, 1);
    curve.SetValue(Orvex::Math::CConstantFunction(1.5));
    EXPECT_EQ(valueParam.GetValue(), 1.5);
    EXPECT_EQ(changed.count, 2);
}

TEST_F(CurveValueParamTest, DescriptionFollowsTheCurvesYAxis)
{
    valueParam.SetCurve(&curve);
    EXPECT_EQ(valueParam.GetInfo().GetMax(), 100.0);
    // Edits made after linking must show up too, not just the maximum of 100 that was set
    // beforehand.
    curve.GetEditableInfo().GetYAxis().SetUnit("dB");
    curve.GetEditableInfo().GetYAxis().SetMax(50.0);
    EXPECT_STREQ(valueParam.GetInfo().GetUnit(), "dB");
    EXPECT_EQ(valueParam.GetInfo().GetMax(), 50.0);
}

TEST_F(CurveValueParamTest, CaptureIsTheUnionOfTheInputs)
{
    valueParam.SetCurve(&curve);
    valueParam.SetX(&x.param);
    // The two captures overlap. Only the first begin and the last end are passed on, so each event
    // fires once although two inputs were captured.
    x.param.BeginCapture();
    curve.BeginCapture();
    x.param.EndCapture();
    EXPECT_TRUE(valueParam.IsCaptured());
    curve.EndCapture();
    EXPECT_FALSE(valueParam.IsCaptured());
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(CurveValueParamTest, AReplacedCurveIsNoLongerHeard)
{
    CCaptureCurve other;
    valueParam.SetCurve(&curve);
    valueParam.SetX(&x.param);
    valueParam.SetCurve(&other);
    // The value, capture and unit of the old curve all change here, and none of it may reach
    // valueParam.
    curve.SetValue(Orvex::Math::CConstantFunction(9.0));
    curve.BeginCapture();
    curve.GetEditableInfo().GetYAxis().SetUnit("Hz");
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(begun.count, 0);
    EXPECT_STREQ(valueParam.GetInfo().GetUnit(), "");
    EXPECT_EQ(valueParam.GetValue(), 2.0) << "the new curve is the identity";
    // The local curve dies before the fixture's valueParam, so the link has to be cut first.
    valueParam.SetCurve(nullptr);
}

TEST(SurfaceValueParamTest, NeedsSurfaceXAndY)
{
    CCaptureSurface surface;
    surface.SetValue(CDifference());
    surface.GetEditableInfo().GetZAxis().SetMax(10.0);
    surface.GetEditableInfo().GetZAxis().SetDefault(4.0);
    CWatchedParam x{0.0, 10.0, 5.0};
    CWatchedParam y{0.0, 10.0, 1.0};
    // With y still missing, the surface is not evaluated and the Z axis default 4 is read. Setting
    // y gives 5 - 2 * 1 = 3.
    CCaptureSurfaceValueParam valueParam(&surface, &x.param);
    EXPECT_EQ(valueParam.GetValue(), 4.0);
    valueParam.SetY(&y.param);
    EXPECT_EQ(valueParam.GetValue(), 3.0);

    CCountingCommand changed;
    valueParam.GetValueChangedEvent().Connect(changed);
    // Each input change fires once. The value ends at 6 - 2 * 2 = 2, and disconnecting brings the
    // default 4 back.
    y.param.SetValue(2.0);
    x.param.SetValue(6.0);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(valueParam.GetValue(), 2.0);
    valueParam.Disconnect();
    EXPECT_EQ(valueParam.GetValue(), 4.0);
}

} // namespace
