/*
 * Pins down how a linear mapper turns a value into a position, as (value - min) times the inverse
 * range, and back again, with the value quantized on both paths according to a type number. Direct
 * calls to the two rounding functions add inputs the mapper cases leave out, such as infinities
 * and unknown types. Each test builds its own objects.
 */
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"
#include "Orvex/DataModel/Objects/ValueQuantization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using Orvex::DataModel::Objects::CLinearPositionMapper;
using Orvex::DataModel::Objects::IParamPositionMapper;
using Orvex::DataModel::Objects::QuantizeValue;
using Orvex::DataModel::Objects::RoundToSignificantDigits;

TEST(LinearPositionMapper, QuantizesByValueType)
{
    // Type 1 rounds to a whole number on both paths: 2.5 becomes 3 and then 0.3, while position
    // 0.26 gives 2.6 and then 3.
    CLinearPositionMapper integer(1, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(integer.ValueToPosition(2.5), 0.3);
    EXPECT_DOUBLE_EQ(integer.PositionToValue(0.26), 3.0);
    EXPECT_DOUBLE_EQ(integer.PositionToValue(0.24), 2.0);

    // Type 0 snaps to one end of the range. The midpoint goes to the minimum, so 0.5 gives 0 but
    // 0.51 gives 10.
    CLinearPositionMapper boolean(0, 0.0, 10.0);
    EXPECT_EQ(boolean.PositionToValue(0.5), 0.0);
    EXPECT_EQ(boolean.PositionToValue(0.51), 10.0);
    EXPECT_EQ(boolean.ValueToPosition(7.0), 1.0);
    EXPECT_EQ(boolean.ValueToPosition(-30.0), 0.0);

    CLinearPositionMapper trigger(3, 0.0, 1.0);
    EXPECT_EQ(trigger.PositionToValue(0.9), 1.0);

    // Type 2 neither rounds nor clamps, so values outside the range map outside 0 to 1.
    CLinearPositionMapper real(2, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(real.ValueToPosition(15.0), 1.5);
    EXPECT_DOUBLE_EQ(real.PositionToValue(-0.5), -5.0);
    EXPECT_DOUBLE_EQ(real.ValueToPosition(2.5), 0.25);
}

TEST(LinearPositionMapper, DegenerateRangeUsesUnitInverse)
{
    CLinearPositionMapper equal(2, 4.0, 4.0);
    EXPECT_EQ(equal.GetInverseRange(), 1.0);
    EXPECT_EQ(equal.ValueToPosition(6.0), 2.0);

    CLinearPositionMapper nan(2, 0.0, std::nan(""));
    EXPECT_EQ(nan.GetInverseRange(), 1.0);

    CLinearPositionMapper mapper(2, 0.0, 4.0);
    EXPECT_EQ(mapper.GetInverseRange(), 0.25);
    // Both setters must refresh the inverse: an empty range falls back to 1, then -2 to 0 gives
    // 1/2. The last check computes -2 + 0.3 * 2 = -1.4, rounded to -1.
    mapper.SetMax(0.0);
    EXPECT_EQ(mapper.GetInverseRange(), 1.0);
    mapper.SetMin(-2.0);
    EXPECT_EQ(mapper.GetInverseRange(), 0.5);
    mapper.SetValueType(1);
    EXPECT_EQ(mapper.PositionToValue(0.3), -1.0);
}

TEST(LinearPositionMapper, CloneCopiesEverything)
{
    CLinearPositionMapper mapper(1, -10.0, 10.0);
    std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
    auto& copy = static_cast<CLinearPositionMapper&>(*clone);
    EXPECT_EQ(copy.GetValueType(), 1);
    EXPECT_EQ(copy.GetMin(), -10.0);
    EXPECT_EQ(copy.GetMax(), 10.0);
    EXPECT_EQ(copy.GetInverseRange(), 0.05);
    EXPECT_EQ(clone->PositionToValue(0.52), 0.0);
}

TEST(RoundToSignificantDigits, RoundsAndStaysFinite)
{
    struct Case
    {
        double x;
        int digits;
        double expected;
    };
    // Zero or negative digit counts round to a whole number, and halves move away from zero.
    const Case cases[] = {
        {123456.0, 3, 123000.0}, {0.012345, 3, 0.012}, {-123456.0, 3, -123000.0},
        {2.5, 0, 3.0},           {-2.5, 0, -3.0},      {2.4, -1, 2.0},
        {0.0, 3, 0.0},           {1.25, 2, 1.3},       {9.99, 2, 10.0},
    };
    // The tolerance is relative, so the case expecting 0 must match exactly.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToSignificantDigits(c.x, c.digits), c.expected, std::fabs(c.expected) * 1e-12)
            << c.x << " " << c.digits;

    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RoundToSignificantDigits(inf, 3), inf);
    EXPECT_TRUE(std::isnan(RoundToSignificantDigits(std::nan(""), 3)));
    // A scale factor that would overflow leaves the value alone instead of NaN.
    EXPECT_EQ(RoundToSignificantDigits(1e-320, 17), 1e-320);
    EXPECT_EQ(RoundToSignificantDigits(1.5, INT32_MAX), 1.5);
    EXPECT_EQ(RoundToSignificantDigits(1e300, 3), 1e300);
}

TEST(QuantizeValue, IntegerBeyondInt64StaysAndHalvesGoAway)
{
    // 1e30 does not fit a 64-bit integer and comes back unchanged, as does a value with the
    // unknown type 7.
    EXPECT_EQ(QuantizeValue(1e30, 0.0, 1.0, 1), 1e30);
    EXPECT_EQ(QuantizeValue(-0.5, 0.0, 1.0, 1), -1.0);
    EXPECT_EQ(QuantizeValue(0.5, 0.0, 1.0, 0), 0.0);
    EXPECT_EQ(QuantizeValue(0.7, 0.0, 1.0, 7), 0.7);
}

} // namespace
