#include "Orvex/DataModel/Objects/ParamPositionMapping.h"

#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::IParamPositionMapper;
using Orvex::DataModel::Objects::kParamReal;
using Orvex::DataModel::Objects::MapPositionToValue;
using Orvex::DataModel::Objects::MapValueToPosition;
using Orvex::DataModel::Objects::ParamMappingRange;

// The response curves written out from their definitions, independently of
// the math library: code 6 - k bends like log(b x + 1) / log(b + 1), code
// 6 + k like its inverse, with b = 1000, 100, 10, (3: linear), square root
// / square, 1.
double LogCurve(double x, double b)
{
    return std::log(b * x + 1.0) / std::log(b + 1.0);
}
double ExpCurve(double x, double b)
{
    return (std::pow(b + 1.0, x) - 1.0) / b;
}

double ReferenceCurve(int code, double x)
{
    switch (code)
    {
    case 0: return LogCurve(x, 1000.0);
    case 1: return LogCurve(x, 100.0);
    case 2: return LogCurve(x, 10.0);
    case 4: return std::sqrt(x);
    case 5: return LogCurve(x, 1.0);
    case 7: return ExpCurve(x, 1.0);
    case 8: return x * x;
    case 10: return ExpCurve(x, 10.0);
    case 11: return ExpCurve(x, 100.0);
    case 12: return ExpCurve(x, 1000.0);
    default: return x;
    }
}

// The mirror code: the curve's inverse.
double ReferenceInverse(int code, double x)
{
    return code >= 0 && code <= 12 ? ReferenceCurve(12 - code, x) : x;
}

CParamInfo RealParam(double min, double max)
{
    return CParamInfo(kParamReal, min, max, min);
}

class AllCurves : public testing::TestWithParam<int>
{
};

TEST_P(AllCurves, PositionToValueFollowsTheCurveInsideTheRange)
{
    const int code = GetParam();
    const CParamInfo info = RealParam(0.0, 10.0);
    const ParamMappingRange range{2.0, 6.0, code};
    for (double p : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0})
    {
        SCOPED_TRACE(p);
        EXPECT_NEAR(MapPositionToValue(info, range, p), 2.0 + 4.0 * ReferenceCurve(code, p), 1e-9);
    }
}

TEST_P(AllCurves, ValueToPositionInvertsAndClamps)
{
    const int code = GetParam();
    const CParamInfo info = RealParam(0.0, 10.0);
    const ParamMappingRange range{2.0, 6.0, code};
    for (double p : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0})
    {
        SCOPED_TRACE(p);
        EXPECT_NEAR(MapValueToPosition(info, range, MapPositionToValue(info, range, p)), p, 1e-9);
        EXPECT_NEAR(MapValueToPosition(info, range, 2.0 + 4.0 * p), ReferenceInverse(code, p), 1e-9);
    }
    // Outside the range the position stops at the curve's ends.
    EXPECT_NEAR(MapValueToPosition(info, range, -50.0), ReferenceInverse(code, 0.0), 1e-12);
    EXPECT_NEAR(MapValueToPosition(info, range, 50.0), ReferenceInverse(code, 1.0), 1e-12);
    const double nanPosition = MapValueToPosition(info, range, std::numeric_limits<double>::quiet_NaN());
    EXPECT_GE(nanPosition, 0.0);
    EXPECT_LE(nanPosition, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Codes, AllCurves, testing::Range(0, 13));

TEST(ParamPositionMapping, FastCurvesRiseEarlySlowOnesLate)
{
    // 0..5 are the "fast" codes, 7..12 the "slow" ones; 3, 6 and 9 are linear.
    const CParamInfo info = RealParam(0.0, 1.0);
    for (int code = 0; code <= 12; ++code)
    {
        SCOPED_TRACE(code);
        const double mid = MapPositionToValue(info, ParamMappingRange{0.0, 1.0, code}, 0.5);
        if (code == 3 || code == 6 || code == 9)
            EXPECT_DOUBLE_EQ(mid, 0.5);
        else if (code < 6)
            EXPECT_GT(mid, 0.5);
        else
            EXPECT_LT(mid, 0.5);
    }
}

TEST(ParamPositionMapping, RangeCanBePartInvertedOrEmpty)
{
    const CParamInfo info = RealParam(0.0, 10.0);
    struct Case
    {
        ParamMappingRange range;
        double position;
        double value;
    };
    const Case cases[] = {
        {{0.0, 1.0, 6}, 1.0, 1.0},   // a CC range 0..1 on a 0..10 parameter
        {{0.0, 10.0, 6}, 0.5, 5.0},  // the whole range, linear
        {{10.0, 0.0, 6}, 0.25, 7.5}, // inverted
        {{3.0, 3.0, 6}, 0.7, 3.0},   // empty: every position gives the one value
        {{0.0, 10.0, -4}, 0.3, 3.0}, // unknown codes stay linear
        {{0.0, 10.0, 99}, 0.3, 3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(MapPositionToValue(info, c.range, c.position), c.value, 1e-12);
    }
    // Inverted: the value's place is measured from the range's minimum end.
    EXPECT_NEAR(MapValueToPosition(info, ParamMappingRange{10.0, 0.0, 6}, 7.5), 0.25, 1e-12);
    // Empty: not divided, just the distance from the one position, clamped.
    EXPECT_NEAR(MapValueToPosition(info, ParamMappingRange{3.0, 3.0, 6}, 8.0), 0.5, 1e-12);
    EXPECT_EQ(MapValueToPosition(info, ParamMappingRange{3.0, 3.0, 6}, 1.0), 0.0);
}

// Positions are the parameter's own: a mapper that squares positions turns
// the halfway position of a full range into a quarter of the value range.
class SquaredPositions : public IParamPositionMapper
{
public:
    double ValueToPosition(double value) const override { return std::sqrt(value / 100.0); }
    double PositionToValue(double position) const override { return position * position * 100.0; }
    IParamPositionMapper* Clone() const override { return new SquaredPositions(); }
};

TEST(ParamPositionMapping, GoesThroughTheParameterPositionMapper)
{
    const CParamInfo info(kParamReal, 0.0, 100.0, 0.0, nullptr, nullptr, nullptr, nullptr, new SquaredPositions());
    const ParamMappingRange range{0.0, 100.0, 6};
    EXPECT_NEAR(MapPositionToValue(info, range, 0.5), 25.0, 1e-9);
    EXPECT_NEAR(MapValueToPosition(info, range, 25.0), 0.5, 1e-9);
    // A sub-range is placed between the positions of its ends, not its values.
    EXPECT_NEAR(MapPositionToValue(info, ParamMappingRange{25.0, 100.0, 6}, 0.5), 56.25, 1e-9);
}

} // namespace
