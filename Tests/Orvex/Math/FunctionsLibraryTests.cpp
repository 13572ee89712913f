/*
 * Checks the math library's free functions on doubles, mostly through tables of inputs and
 * expected results. Each row carries a pointer to the function under test; a parameterised test
 * calls it and passes the result to ExpectValue, which picks the right kind of comparison. The
 * tables concentrate on edges such as NaN, infinities, signed zeros, ties and out-of-range values.
 * Separate tests then check pairs of inverse functions against each other and the helpers that map
 * a value into and out of a range.
 */
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/RangeFunctions.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

namespace FunctionsLibraryTests
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IFunction;
using Orvex::Math::TBinaryFunction;
using Orvex::Math::TFunction;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Expected values compare exactly, NaN equal to NaN and infinities by sign;
// a non-zero tolerance allows rounding.
void ExpectValue(double expected, double actual, double tolerance)
{
    // NaN has to be sorted out first because it is unequal even to itself. Infinities go to the
    // exact comparison, since the difference of two equal infinities is NaN. EXPECT_EQ takes 0.0
    // and -0.0 as equal, so a row that expects 0.0 does not fix the sign of the zero.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected) || tolerance == 0.0)
        EXPECT_EQ(expected, actual);
    else
        EXPECT_NEAR(expected, actual, tolerance);
}

// One call of a one-argument function with its expected result. A tolerance of 0 asks for an exact
// match and suits results that floating point can represent.
struct SUnaryCase
{
    const char* name;
    double (*function)(double);
    double x;
    double expected;
    double tolerance;
};

// GoogleTest finds this overload through the namespace of the struct, so it must stay beside it. A
// failing row then prints as Round(2.5) rather than as raw bytes.
void PrintTo(const SUnaryCase& c, std::ostream* os)
{
    *os << c.name << "(" << c.x << ")";
}

// Round takes halves away from zero, and whatever does not fit a 32-bit integer, NaN included,
// becomes -2147483648: 2147483646.6 still rounds to 2147483647, while 2147483647.5 would need one
// more. SquareRoot gives 0 for negative input but passes NaN on. TodB follows 20 * log10(x), so 10
// gives 20 and 0 gives minus infinity. NormExp is 2^x - 1, so 2 gives 3, and NormLog is log2(1 +
// x), so -1 gives minus infinity and -2 gives NaN. Not gives 0 for NaN because NaN is not equal to
// 0.
const SUnaryCase kUnaryCases[] = {
    {"Round", &FL::Round, 2.5, 3.0, 0.0},
    {"Round", &FL::Round, -2.5, -3.0, 0.0},
    {"Round", &FL::Round, 0.0, 0.0, 0.0},
    {"Round", &FL::Round, 2.4999, 2.0, 0.0},
    {"Round", &FL::Round, -0.4, 0.0, 0.0},
    {"Round", &FL::Round, 3e9, -2147483648.0, 0.0},
    {"Round", &FL::Round, -3e9, -2147483648.0, 0.0},
    {"Round", &FL::Round, 2147483646.6, 2147483647.0, 0.0},
    {"Round", &FL::Round, 2147483647.5, -2147483648.0, 0.0},
    {"Round", &FL::Round, -2147483648.4, -2147483648.0, 0.0},
    {"Round", &FL::Round, kInf, -2147483648.0, 0.0},
    {"Round", &FL::Round, -kInf, -2147483648.0, 0.0},
    {"Round", &FL::Round, kNaN, -2147483648.0, 0.0},
    {"Ceil", &FL::Ceil, -0.5, 0.0, 0.0},
    {"Ceil", &FL::Ceil, 2.0, 2.0, 0.0},
    {"Floor", &FL::Floor, -0.5, -1.0, 0.0},
    {"Floor", &FL::Floor, 2.0, 2.0, 0.0},
    {"Abs", &FL::Abs, -3.5, 3.5, 0.0},
    {"Negate", &FL::Negate, 3.5, -3.5, 0.0},
    {"Identity", &FL::Identity, -7.25, -7.25, 0.0},
    {"Square", &FL::Square, -3.0, 9.0, 0.0},
    {"SquareRoot", &FL::SquareRoot, -4.0, 0.0, 0.0},
    {"SquareRoot", &FL::SquareRoot, 9.0, 3.0, 0.0},
    {"SquareRoot", &FL::SquareRoot, kNaN, kNaN, 0.0},
    {"SignedSquareRoot", &FL::SignedSquareRoot, -4.0, -2.0, 0.0},
    {"SignedSquareRoot", &FL::SignedSquareRoot, 4.0, 2.0, 0.0},
    {"SignedSquare", &FL::SignedSquare, -3.0, -9.0, 0.0},
    {"SignedSquare", &FL::SignedSquare, 3.0, 9.0, 0.0},
    {"Log", &FL::Log, 0.0, -kInf, 0.0},
    {"Log", &FL::Log, std::exp(2.0), 2.0, 1e-15},
    {"Exp", &FL::Exp, 1.0, std::exp(1.0), 0.0},
    {"TodB", &FL::TodB, 0.0, -kInf, 0.0},
    {"TodB", &FL::TodB, 0.5, -6.0206, 1e-4},
    {"TodB", &FL::TodB, 10.0, 20.0, 1e-12},
    {"FromdB", &FL::FromdB, 20.0, 10.0, 1e-12},
    {"FromdB", &FL::FromdB, -6.0, 0.50119, 1e-5},
    {"FromdB", &FL::FromdB, -kInf, 0.0, 0.0},
    {"NormExp", &FL::NormExp, 0.5, 0.41421, 1e-5},
    {"NormExp1", &FL::NormExp1, 0.5, 0.23166, 1e-5},
    {"NormExp2", &FL::NormExp2, 0.5, 0.090499, 1e-6},
    {"NormExp3", &FL::NormExp3, 0.5, 0.030639, 1e-6},
    {"NormLog", &FL::NormLog, 0.5, 0.58496, 1e-5},
    {"NormLog1", &FL::NormLog1, 0.5, 0.74722, 1e-5},
    {"NormLog2", &FL::NormLog2, 0.5, 0.85194, 1e-5},
    {"NormLog3", &FL::NormLog3, 0.5, 0.89982, 1e-5},
    {"NormLog", &FL::NormLog, -1.0, -kInf, 0.0},
    {"NormLog1", &FL::NormLog1, -0.1, -kInf, 0.0},
    {"NormLog2", &FL::NormLog2, -0.01, -kInf, 0.0},
    {"NormLog3", &FL::NormLog3, -0.001, -kInf, 0.0},
    {"NormLog", &FL::NormLog, -2.0, kNaN, 0.0},
    {"NormExp", &FL::NormExp, 2.0, 3.0, 1e-12},
    {"NormSymSquare", &FL::NormSymSquare, 0.25, 0.375, 1e-15},
    {"NormSymSquare", &FL::NormSymSquare, 0.5, 0.5, 0.0},
    {"NormSymSquare", &FL::NormSymSquare, 1.0, 1.0, 0.0},
    {"NormSymSquare", &FL::NormSymSquare, 0.0, 0.0, 0.0},
    {"NormSymSquareRoot", &FL::NormSymSquareRoot, 0.375, 0.25, 1e-15},
    {"NormSymSquareRoot", &FL::NormSymSquareRoot, 0.5, 0.5, 0.0},
    {"Not", &FL::Not, 0.0, 1.0, 0.0},
    {"Not", &FL::Not, -0.0, 1.0, 0.0},
    {"Not", &FL::Not, 0.001, 0.0, 0.0},
    {"Not", &FL::Not, kNaN, 0.0, 0.0},
    {"Cos", &FL::Cos, 0.0, 1.0, 0.0},
    {"Sin", &FL::Sin, kPi / 2.0, 1.0, 1e-15},
    {"Tan", &FL::Tan, kPi / 4.0, 1.0, 1e-15},
    {"Cosh", &FL::Cosh, 0.0, 1.0, 0.0},
    {"Sinh", &FL::Sinh, 0.0, 0.0, 0.0},
    {"Tanh", &FL::Tanh, 100.0, 1.0, 0.0},
};

class UnaryLibraryValues : public testing::TestWithParam<SUnaryCase>
{
};

TEST_P(UnaryLibraryValues, GiveTheListedValue)
{
    const SUnaryCase& c = GetParam();
    ExpectValue(c.expected, c.function(c.x), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, UnaryLibraryValues, testing::ValuesIn(kUnaryCases));

// One call of a two-argument function. There is no tolerance, so expected values must be exactly
// representable or computed the same way.
struct SBinaryCase
{
    const char* name;
    double (*function)(double, double);
    double x;
    double y;
    double expected;
};

void PrintTo(const SBinaryCase& c, std::ostream* os)
{
    *os << c.name << "(" << c.x << ", " << c.y << ")";
}

const SBinaryCase kBinaryCases[] = {
    {"And", &FL::And, 0.0, 5.0, 0.0},
    {"And", &FL::And, -2.0, 0.5, 1.0},
    {"And", &FL::And, kNaN, 1.0, 1.0},
    {"Or", &FL::Or, 0.0, -0.0, 0.0},
    {"Or", &FL::Or, 0.0, 3.0, 1.0},
    {"Equality", &FL::Equality, 0.1 + 0.2, 0.3, 0.0},
    {"Equality", &FL::Equality, 0.0, -0.0, 1.0},
    {"Equality", &FL::Equality, kNaN, kNaN, 0.0},
    {"NotEqual", &FL::NotEqual, 0.1 + 0.2, 0.3, 1.0},
    {"NotEqual", &FL::NotEqual, 0.0, -0.0, 0.0},
    {"LowerThanEqual", &FL::LowerThanEqual, 2.0, 2.0, 1.0},
    {"GreaterThanEqual", &FL::GreaterThanEqual, 2.0, 2.0, 1.0},
    {"LowerThan", &FL::LowerThan, 2.0, 2.0, 0.0},
    {"GreaterThan", &FL::GreaterThan, 2.0, 2.0, 0.0},
    {"LowerThan", &FL::LowerThan, 1.0, 2.0, 1.0},
    {"GreaterThan", &FL::GreaterThan, 3.0, 2.0, 1.0},
    {"BitValue", &FL::BitValue, 5.0, 2.0, 1.0},
    {"BitValue", &FL::BitValue, 5.0, 1.0, 0.0},
    {"BitValue", &FL::BitValue, 5.0, 0.0, 0.0},
    {"BitValue", &FL::BitValue, 6.0, 3.0, 1.0},
    {"BitValue", &FL::BitValue, 8.0, 4.0, 1.0},
    {"BitValue", &FL::BitValue, -1.0, 1.0, 1.0},
    {"BitValue", &FL::BitValue, 5.9, 2.7, 1.0},
    // Out of range and NaN: saturate, NaN counts as 0; the doubled mask wraps.
    {"BitValue", &FL::BitValue, kNaN, 1.0, 0.0},
    {"BitValue", &FL::BitValue, 5.0, kNaN, 0.0},
    {"BitValue", &FL::BitValue, kInf, 1.0, 1.0},
    {"BitValue", &FL::BitValue, -kInf, 1.0, 0.0},
    {"BitValue", &FL::BitValue, 1e300, 1.0, 1.0},
    {"BitValue", &FL::BitValue, -1.0, kInf, 1.0},
    {"BitValue", &FL::BitValue, 2.0, 1e20, 1.0},
    {"BitValue", &FL::BitValue, 4294967296.0, 1073741824.0, 1.0},
    {"BitValue", &FL::BitValue, 2147483648.0, 1073741824.0, 1.0},
    {"BitValue", &FL::BitValue, 1073741824.0, 1073741824.0, 0.0},
    {"Division", &FL::Division, 1.0, 0.0, kInf},
    {"Division", &FL::Division, -1.0, 0.0, -kInf},
    {"Division", &FL::Division, 0.0, 0.0, kNaN},
    {"Modulo", &FL::Modulo, -5.0, 3.0, -2.0},
    {"Modulo", &FL::Modulo, 5.0, -3.0, 2.0},
    {"Modulo", &FL::Modulo, 5.0, 0.0, kNaN},
    {"Max", &FL::Max, kNaN, 1.0, 1.0},
    {"Max", &FL::Max, 1.0, kNaN, kNaN},
    {"Max", &FL::Max, 2.0, 1.0, 2.0},
    {"Min", &FL::Min, kNaN, 1.0, 1.0},
    {"Min", &FL::Min, 1.0, kNaN, kNaN},
    {"Min", &FL::Min, 2.0, 1.0, 1.0},
    {"Module", &FL::Module, 3.0, 4.0, 5.0},
    {"Module", &FL::Module, -3.0, -4.0, 5.0},
    {"Module", &FL::Module, 1e200, 1e200, kInf},
    {"Module", &FL::Module, 1e-200, 1e-200, 0.0},
    {"Distance", &FL::Distance, -3.0, 4.0, 7.0},
    {"Distance", &FL::Distance, 4.0, -3.0, 7.0},
    {"Average", &FL::Average, -1.0, 1.0, 0.0},
    {"Power", &FL::Power, 2.0, 3.0, 8.0},
    {"Power", &FL::Power, -8.0, 1.0 / 3.0, kNaN},
    {"Sum", &FL::Sum, 2.0, 3.5, 5.5},
    {"Difference", &FL::Difference, 2.0, 3.5, -1.5},
    {"Product", &FL::Product, 2.0, 3.5, 7.0},
    {"X", &FL::X, 3.0, 4.0, 3.0},
    {"X", &FL::X, 3.0, kNaN, 3.0},
    {"Y", &FL::Y, 3.0, 4.0, 4.0},
    {"Y", &FL::Y, kNaN, 4.0, 4.0},
};

class BinaryLibraryValues : public testing::TestWithParam<SBinaryCase>
{
};

TEST_P(BinaryLibraryValues, GiveTheListedValue)
{
    const SBinaryCase& c = GetParam();
    ExpectValue(c.expected, c.function(c.x, c.y), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, BinaryLibraryValues, testing::ValuesIn(kBinaryCases));

TEST(UnaryLibrary, NormLogFunctionsInvertTheirNormExpOnTheUnitInterval)
{
    // In each pair the second function undoes the first for inputs from 0 to 1.
    const std::pair<double (*)(double), double (*)(double)> pairs[] = {
        {&FL::NormExp, &FL::NormLog},
        {&FL::NormExp1, &FL::NormLog1},
        {&FL::NormExp2, &FL::NormLog2},
        {&FL::NormExp3, &FL::NormLog3},
        {&FL::NormSymSquare, &FL::NormSymSquareRoot},
        {&FL::SignedSquare, &FL::SignedSquareRoot},
        {&FL::Square, &FL::SquareRoot},
    };
    for (const auto& pair : pairs)
    {
        // Both ends of the interval must map to themselves, so these curves can reshape a
        // normalised value without moving its limits.
        EXPECT_NEAR(pair.first(0.0), 0.0, 1e-15);
        EXPECT_NEAR(pair.first(1.0), 1.0, 1e-15);
        for (int i = 0; i <= 100; ++i)
        {
            // Dividing the counter, rather than adding 0.01 each time, keeps rounding errors from
            // piling up and hits 0, 0.5 and 1 exactly.
            const double x = i / 100.0;
            // Both orders are checked, because one function undoing the other does not by itself
            // prove the reverse.
            EXPECT_NEAR(pair.second(pair.first(x)), x, 1e-12) << x;
            EXPECT_NEAR(pair.first(pair.second(x)), x, 1e-12) << x;
        }
    }
}

TEST(UnaryLibrary, SignedSquareAndRootAreOddInversesEverywhere)
{
    for (double x : {-1e6, -12.5, -1.0, -0.3, 0.0, 0.3, 1.0, 12.5, 1e6})
    {
        // Flipping the sign of the input flips the sign of the result and changes nothing else, so
        // an exact comparison holds.
        EXPECT_EQ(FL::SignedSquare(-x), -FL::SignedSquare(x));
        // The tolerance grows with x: 1e-3 at 1e6, but 0 at x = 0, where the round trip has to be
        // exact.
        EXPECT_NEAR(FL::SignedSquareRoot(FL::SignedSquare(x)), x, 1e-9 * std::fabs(x));
    }
}

TEST(RangeFunctions, NormaliseAndDenormalise)
{
    // Equal bounds leave a width of 0 to divide by; the result is then the plain distance from the
    // lower bound, 5 - 2 = 3.
    EXPECT_EQ(Orvex::Math::NormaliseInRange(5.0, 2.0, 2.0), 3.0);
    EXPECT_EQ(Orvex::Math::NormaliseInRange(3.0, 2.0, 4.0), 0.5);
    // Reversed bounds work too, since both signs flip: (3 - 4) / (2 - 4) = 0.5.
    EXPECT_EQ(Orvex::Math::NormaliseInRange(3.0, 4.0, 2.0), 0.5);
    // The fraction is scaled by the width and moved to the start: 10 + 0.25 * 10 = 12.5.
    EXPECT_EQ(Orvex::Math::DenormaliseInRange(0.25, 10.0, 20.0), 12.5);
    EXPECT_EQ(Orvex::Math::DenormaliseInRange(Orvex::Math::NormaliseInRange(17.0, 10.0, 20.0), 10.0, 20.0), 17.0);
}

} // namespace FunctionsLibraryTests
