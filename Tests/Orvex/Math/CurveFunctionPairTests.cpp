/*
 * Checks the table that maps a curve type to a function and its inverse. GetCurveFunctionPair
 * fills two output pointers with shared instances, so the tests compare addresses and delete
 * nothing. One expected table fixes the exact instances, and the other cases check properties of
 * the pairs: symmetry around type 6, inversion on the unit interval and a few sample values.
 */
#include "Orvex/Math/CurveFunctionPair.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TFunction.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
using Orvex::Math::GetCurveFunctionPair;
using Orvex::Math::IFunction;
using Orvex::Math::TFunction;

// Both pointers refer to shared instances and are not owned.
struct SCurvePair
{
    unsigned int type;
    const IFunction* curve;
    const IFunction* inverse;
};

// Types 3, 6, 9 and those above 12 give identity twice. The argument is unsigned, so -1 arrives as
// 4294967295 and INT32_MIN as 2147483648, and both land in the range above 12.
std::vector<SCurvePair> ExpectedPairs()
{
    const IFunction* identity = TFunction<&FL::Identity>::GetInstance();
    return {
        {0, TFunction<&FL::NormLog3>::GetInstance(), TFunction<&FL::NormExp3>::GetInstance()},
        {1, TFunction<&FL::NormLog2>::GetInstance(), TFunction<&FL::NormExp2>::GetInstance()},
        {2, TFunction<&FL::NormLog1>::GetInstance(), TFunction<&FL::NormExp1>::GetInstance()},
        {3, identity, identity},
        {4, TFunction<&FL::SquareRoot>::GetInstance(), TFunction<&FL::Square>::GetInstance()},
        {5, TFunction<&FL::NormLog>::GetInstance(), TFunction<&FL::NormExp>::GetInstance()},
        {6, identity, identity},
        {7, TFunction<&FL::NormExp>::GetInstance(), TFunction<&FL::NormLog>::GetInstance()},
        {8, TFunction<&FL::Square>::GetInstance(), TFunction<&FL::SquareRoot>::GetInstance()},
        {9, identity, identity},
        {10, TFunction<&FL::NormExp1>::GetInstance(), TFunction<&FL::NormLog1>::GetInstance()},
        {11, TFunction<&FL::NormExp2>::GetInstance(), TFunction<&FL::NormLog2>::GetInstance()},
        {12, TFunction<&FL::NormExp3>::GetInstance(), TFunction<&FL::NormLog3>::GetInstance()},
        {13, identity, identity},
        {4294967295u, identity, identity},
        {static_cast<unsigned int>(-1), identity, identity},
        {static_cast<unsigned int>(INT32_MIN), identity, identity},
    };
}

TEST(CurveFunctionPair, GivesTheSharedInstancesOfItsTable)
{
    for (const SCurvePair& expected : ExpectedPairs())
    {
        SCOPED_TRACE(expected.type);
        // Starting from null means a pointer the call failed to fill could not match the table.
        const IFunction* curve = nullptr;
        const IFunction* inverse = nullptr;
        GetCurveFunctionPair(expected.type, curve, inverse);
        EXPECT_EQ(curve, expected.curve);
        EXPECT_EQ(inverse, expected.inverse);
    }
}

// Types k and 12 - k hold the same two functions in opposite roles, for example 4 (SquareRoot,
// Square) and 8 (Square, SquareRoot). Type 6 is its own mirror, which works because both of its
// functions are identity.
TEST(CurveFunctionPair, TypeTwelveMinusKSwapsThePairOfK)
{
    for (unsigned int k = 0; k <= 12; ++k)
    {
        const IFunction* curve = nullptr;
        const IFunction* inverse = nullptr;
        const IFunction* mirroredCurve = nullptr;
        const IFunction* mirroredInverse = nullptr;
        GetCurveFunctionPair(k, curve, inverse);
        GetCurveFunctionPair(12 - k, mirroredCurve, mirroredInverse);
        EXPECT_EQ(curve, mirroredInverse) << k;
        EXPECT_EQ(inverse, mirroredCurve) << k;
    }
    const IFunction* curve5 = nullptr;
    const IFunction* inverse5 = nullptr;
    const IFunction* curve7 = nullptr;
    const IFunction* inverse7 = nullptr;
    GetCurveFunctionPair(5, curve5, inverse5);
    GetCurveFunctionPair(7, curve7, inverse7);
    EXPECT_EQ(curve5, inverse7);
}

// Type 13 is included to cover the identity fallback. The unit interval matters: for type 8,
// SquareRoot undoes Square only where x is not negative.
TEST(CurveFunctionPair, InverseUndoesTheCurveOnTheUnitInterval)
{
    for (unsigned int type = 0; type <= 13; ++type)
    {
        const IFunction* curve = nullptr;
        const IFunction* inverse = nullptr;
        GetCurveFunctionPair(type, curve, inverse);
        EXPECT_NEAR(inverse->Evaluate(curve->Evaluate(0.3)), 0.3, 1e-12) << type;
        for (int i = 0; i <= 20; ++i)
        {
            // Steps of 0.05 that hit both ends, 0 and 1, exactly.
            const double x = i / 20.0;
            EXPECT_NEAR(inverse->Evaluate(curve->Evaluate(x)), x, 1e-12) << type << " at " << x;
            // The small slack absorbs rounding at the ends of the range.
            EXPECT_GE(curve->Evaluate(x), -1e-15);
            EXPECT_LE(curve->Evaluate(x), 1.0 + 1e-15);
        }
        EXPECT_NEAR(curve->Evaluate(0.0), 0.0, 1e-15);
        EXPECT_NEAR(curve->Evaluate(1.0), 1.0, 1e-15);
    }
}

// Type 0 lifts the middle of the range and type 12 presses it down. The two values do not add up
// to 1, because inverse curves mirror each other across the diagonal, not around 0.5.
TEST(CurveFunctionPair, BendsAsListed)
{
    const IFunction* curve = nullptr;
    const IFunction* inverse = nullptr;
    GetCurveFunctionPair(0, curve, inverse);
    EXPECT_NEAR(curve->Evaluate(0.5), 0.89982, 1e-5);
    GetCurveFunctionPair(12, curve, inverse);
    EXPECT_NEAR(curve->Evaluate(0.5), 0.030639, 1e-6);
    GetCurveFunctionPair(6, curve, inverse);
    // Identity returns its argument untouched, so an exact comparison is fine here.
    EXPECT_EQ(curve->Evaluate(0.37), 0.37);
}

} // namespace
