/*
 * Checks the two strategies that turn a current capacity and a requested count into a new
 * capacity. Tables cover growing, keeping and shrinking, and separate tests push the arithmetic to
 * the limits of a 32-bit integer.
 */
#include "Orvex/Core/CExpGrowthStrategy.h"
#include "Orvex/Core/CStepGrowthStrategy.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using Orvex::Core::CExpGrowthStrategy;
using Orvex::Core::CStepGrowthStrategy;

struct CapacityCase
{
    std::int32_t capacity;
    std::int32_t request;
    std::int32_t expected;
};

TEST(ExpGrowthStrategy, GrowsByHalfInMultiplesOfFourAndShrinksWellBelowTwoThirds)
{
    // Growth takes the larger of the request and one and a half times the capacity, then rounds up
    // to a multiple of four: 12 with request 13 gives 18, then 20. At capacity 100, request 66
    // keeps the storage and 65 shrinks it to 68.
    const CapacityCase cases[] = {
        {0, 0, 0},       {0, 5, 8},     {8, 9, 12},     {12, 8, 12}, {12, 7, 8}, {12, 13, 20},
        {0, 1, 4},       {4, 0, 0},     {4, 3, 4},      {4, 2, 4},   {4, 1, 4},  {100, 101, 152},
        {100, 200, 200}, {100, 65, 68}, {100, 66, 100}, {3, 4, 4},   {0, 4, 4},  {0, 12, 12},
    };
    const CExpGrowthStrategy strategy;
    for (const CapacityCase& c : cases)
        EXPECT_EQ(strategy.GetCapacity(c.capacity, c.request), c.expected)
            << "capacity " << c.capacity << ", request " << c.request;
}

TEST(ExpGrowthStrategy, HugeValuesClampInsteadOfOverflowing)
{
    const CExpGrowthStrategy strategy;
    EXPECT_EQ(strategy.GetCapacity(INT32_MAX - 1, INT32_MAX), INT32_MAX);
    // Half as much again would be 3000000000, beyond the 32-bit range.
    EXPECT_EQ(strategy.GetCapacity(2000000000, 2000000001), INT32_MAX);
    EXPECT_EQ(strategy.GetCapacity(0, INT32_MAX), INT32_MAX);
    EXPECT_EQ(strategy.GetCapacity(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(strategy.GetCapacity(INT32_MAX, 5), 8);
    EXPECT_EQ(strategy.GetCapacity(8, -3), 0);
}

TEST(StepGrowthStrategy, GrowsByTheStepAndShrinksToTheExactRequest)
{
    const CapacityCase stepOne[] = {
        {0, 0, 0}, {0, 1, 1}, {1, 2, 2}, {5, 9, 9}, {5, 4, 5}, {5, 3, 3}, {5, 0, 0}, {5, 5, 5},
    };
    const CStepGrowthStrategy one;
    EXPECT_EQ(one.GetStep(), 1);
    for (const CapacityCase& c : stepOne)
        EXPECT_EQ(one.GetCapacity(c.capacity, c.request), c.expected)
            << "step 1, capacity " << c.capacity << ", request " << c.request;

    // Shrinking needs a gap larger than the step: from 20, request 10 keeps the capacity, while 9
    // gives exactly 9.
    const CapacityCase stepTen[] = {
        {0, 1, 10}, {10, 11, 20}, {10, 35, 35}, {20, 9, 9}, {20, 10, 20}, {20, 15, 20},
    };
    const CStepGrowthStrategy ten(10);
    for (const CapacityCase& c : stepTen)
        EXPECT_EQ(ten.GetCapacity(c.capacity, c.request), c.expected)
            << "step 10, capacity " << c.capacity << ", request " << c.request;
}

TEST(StepGrowthStrategy, HugeValuesAndNegativeStepsStayInRange)
{
    const CStepGrowthStrategy big(INT32_MAX);
    EXPECT_EQ(big.GetCapacity(INT32_MAX - 1, INT32_MAX), INT32_MAX);
    EXPECT_EQ(big.GetCapacity(1000, 1001), INT32_MAX);
    // The gap equals the step here, so even a request of 0 keeps the capacity.
    EXPECT_EQ(big.GetCapacity(INT32_MAX, 0), INT32_MAX);

    CStepGrowthStrategy negative;
    // A negative step becomes 0, which makes the capacity follow the request exactly.
    negative.SetStep(-5);
    EXPECT_EQ(negative.GetStep(), 0);
    EXPECT_EQ(negative.GetCapacity(10, 11), 11);
    EXPECT_EQ(negative.GetCapacity(10, 9), 9);
}

} // namespace
