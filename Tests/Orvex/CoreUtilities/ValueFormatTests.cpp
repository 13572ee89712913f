/*
 * Checks the conversion between numbers and text for each value type: 0 and 3 are booleans, 1 is
 * an integer, and other numbers, negative ones included, are treated as reals. RoundToValueType
 * snaps a value, FormatValue writes it and ParseValue reads it back. The expected text is taken
 * from printf where possible, which works only while the process runs in the "C" locale. The last
 * fixture switches that locale and must restore it for the other tests.
 */
#include "Orvex/CoreUtilities/ValueFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace
{

using Orvex::CoreUtilities::FormatValue;
using Orvex::CoreUtilities::ParseValue;
using Orvex::CoreUtilities::RoundToValueType;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Format(double value, int type)
{
    std::unique_ptr<char[]> text(FormatValue(value, type));
    return text.get();
}

// printf in the "C" locale, which this test process keeps unless a test
// changes it (and restores it).
std::string Reference(const char* format, double value)
{
    // Large enough for the longest "%.2f" result, 313 characters for -DBL_MAX; a shorter buffer
    // would cut the reference and make correct output fail.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

struct RoundCase
{
    double value;
    double min;
    double max;
    int type;
    double expected;
};

TEST(RoundToValueTypeTest, SnapsByValueType)
{
    // Booleans compare with the middle of the range: for [2, 10] that is 6, so 7 gives 10 and 6
    // itself gives 2. NaN is not above the middle and ends at min. Integers ignore min and max,
    // which is why their rows can pass 0 for both.
    const RoundCase cases[] = {
        {0.5, 0, 1, 0, 0}, // half way gives min
        {0.51, 0, 1, 0, 1},      {0.49, 0, 1, 3, 0},       {0.51, 0, 1, 3, 1},
        {7.0, 2, 10, 0, 10}, // above half of [2, 10]
        {6.0, 2, 10, 3, 2},      {-5.0, 0, 1, 0, 0},       {kNaN, 0, 1, 0, 0},
        {-2.5, 0, 0, 1, -3}, // halves away from zero
        {2.5, 0, 0, 1, 3},       {2.4999, 0, 0, 1, 2},     {-0.5, 0, 0, 1, -1},
        {1e300, 0, 0, 1, 1e300}, {0.123, 0, 1, 2, 0.123}, // other types unchanged
        {0.123, 0, 1, 4, 0.123}, {0.123, 0, 1, -1, 0.123},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundToValueType(c.value, c.min, c.max, c.type), c.expected)
            << c.value << " in [" << c.min << ", " << c.max << "] type " << c.type;

    // NaN is unequal to itself, so EXPECT_EQ in the table cannot express this case.
    EXPECT_TRUE(std::isnan(RoundToValueType(kNaN, 0, 10, 1)));
    EXPECT_EQ(RoundToValueType(kInf, 0, 10, 1), kInf);
    EXPECT_TRUE(std::signbit(RoundToValueType(-0.0, 0, 10, 1))) << "0 is unchanged, sign included";
}

struct FormatCase
{
    double value;
    int type;
    const char* expected;
};

TEST(FormatValueTest, UsesTwoDecimalsForRealsAndNoneForIntegersAndBooleans)
{
    // Ties go to the even digit, as printf does it: 2.5 gives "2" and 3.5 gives "4".
    // RoundToValueType differs, since it turns 2.5 into 3. The sign of a value rounded to zero is
    // kept, as in "-0.00".
    const FormatCase cases[] = {
        {3, 2, "3.00"},   {3, 1, "3"},        {1, 0, "1"},        {0, 3, "0"},
        {3, 4, "3.00"},   {3, -1, "3.00"},    {2.345, 2, "2.35"}, {-0.004, 2, "-0.00"},
        {2.5, 1, "2"},    {3.5, 1, "4"},      {-1.5, 0, "-2"},    {1234567.891, 2, "1234567.89"},
        {kInf, 2, "inf"}, {-kInf, 1, "-inf"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Format(c.value, c.type), c.expected) << c.value << " type " << c.type;
}

TEST(FormatValueTest, FormatsAnyDoubleCompletelyAsPrintfDoes)
{
    // The largest doubles take over 300 characters: the result must be whole,
    // never cut or written past a fixed buffer.
    const double extremes[] = {DBL_MAX, -DBL_MAX, 1e300, -1e200, DBL_MIN, DBL_TRUE_MIN,      -0.0,
                               0.005,   0.015,    0.125, 0.375,  1e22,    4503599627370496.5};
    for (double value : extremes)
    {
        EXPECT_EQ(Format(value, 2), Reference("%.2f", value)) << value;
        EXPECT_EQ(Format(value, 1), Reference("%.0f", value)) << value;
    }
    // 309 digits before the point, the point itself and two decimals.
    EXPECT_EQ(Format(DBL_MAX, 2).size(), 312u);

    // The fixed seed repeats the same values on each run with the same library.
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> exponent(-12, 20);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 5000; ++i)
    {
        // Drawing the exponent separately spreads the values over many magnitudes; one uniform
        // range would hardly yield small ones.
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(Format(value, 2), Reference("%.2f", value));
        ASSERT_EQ(Format(value, 0), Reference("%.0f", value));
    }
    // Exact halves at the precision: both must round the binary value the same way.
    for (int i = -200; i <= 200; ++i)
    {
        const double half = i + 0.5;
        ASSERT_EQ(Format(half, 1), Reference("%.0f", half));
        // Multiples of 0.125 are exact in binary, and an odd i ends in a 5 at the third decimal,
        // so 0.125 and 0.375 are true ties at two decimals.
        const double quarter = i * 0.125;
        ASSERT_EQ(Format(quarter, 2), Reference("%.2f", quarter));
    }
}

struct ParseCase
{
    const char* text;
    int type;
    bool ok;
    double expected;
};

TEST(ParseValueTest, ReadsByValueType)
{
    // Numbers are read from the front and the rest is ignored, so "12abc" gives 12 and an integer
    // read of "2.75" gives 2. Values out of range end at the largest long or at infinity and still
    // succeed. Boolean words must match the whole text, with exact case and no spaces, while a
    // number is passed on unchanged: "5" gives 5, not 1.
    const ParseCase cases[] = {
        {"12abc", 1, true, 12},
        {"  -7", 1, true, -7},
        {"+3", 1, true, 3},
        {"2.75", 1, true, 2},
        {"abc", 1, false, 0},
        {"", 1, false, 0},
        {"99999999999999999999", 1, true, static_cast<double>(std::numeric_limits<long>::max())},
        {"2.75", 2, true, 2.75},
        {" -1e3x", 2, true, -1000},
        {"0x10", 2, true, 16},
        {".5", 2, true, 0.5},
        {"1e400", 2, true, kInf},
        {"nope", 2, false, 0},
        {"1.5", 4, true, 1.5},
        {"1.5", -2, true, 1.5},
        {"false", 0, true, 0},
        {"true", 0, true, 1},
        {"yes", 3, true, 1},
        {"no", 3, true, 0},
        {"1", 0, true, 1},
        {"0", 3, true, 0},
        {"5", 0, true, 5},
        {"maybe", 0, false, 0},
        {"True", 0, false, 0},
        {"true ", 0, false, 0},
        {" true", 0, false, 0},
        {"yesno", 3, false, 0},
    };
    for (const ParseCase& c : cases)
    {
        // The odd start value shows that a failed parse leaves the output untouched.
        double value = -123.0;
        EXPECT_EQ(ParseValue(c.text, &value, c.type), c.ok) << "\"" << c.text << "\" type " << c.type;
        EXPECT_EQ(value, c.ok ? c.expected : -123.0) << "\"" << c.text << "\" type " << c.type;
    }
}

TEST(ParseValueTest, NullArgumentsFail)
{
    double value = 4.0;
    EXPECT_FALSE(ParseValue(nullptr, &value, 2));
    EXPECT_EQ(value, 4.0);
    EXPECT_FALSE(ParseValue("1", nullptr, 2));
}

TEST(ParseValueTest, ReadsBackWhatFormatValueWrote)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> values(-1e6, 1e6);
    for (int i = 0; i < 1000; ++i)
    {
        const double value = values(random);
        double parsed = 0;
        ASSERT_TRUE(ParseValue(Format(value, 2).c_str(), &parsed, 2));
        // Half of the last printed digit is the largest rounding error, 0.005 for two decimals and
        // 0.5 for none; the extra 1e-9 allows for floating-point noise.
        EXPECT_NEAR(parsed, value, 0.005 + 1e-9);
        ASSERT_TRUE(ParseValue(Format(value, 1).c_str(), &parsed, 1));
        EXPECT_NEAR(parsed, value, 0.5 + 1e-9);
    }
}

// Some hosts run with a decimal-comma locale; numbers must still use '.'.
class DecimalCommaLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string because later setlocale calls may overwrite the returned text.
        m_saved = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        {
            // A locale may be installed and still use a point, so the separator is checked as
            // well. Returning here leaves the locale active for the test body.
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',')
                return;
        }
        // The loop may have switched to a locale without a comma, so this is undone before
        // skipping.
        std::setlocale(LC_ALL, m_saved.c_str());
        GTEST_SKIP() << "no decimal-comma locale is installed (de_DE.UTF-8 is the one looked for first)";
    }

    // GoogleTest also runs this after a skip or a failed assertion, so the process-wide locale
    // does not leak into other tests.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

    std::string m_saved;
};

TEST_F(DecimalCommaLocaleTest, FormatsAndParsesWithADecimalPoint)
{
    ASSERT_EQ(Reference("%.2f", 2.5), "2,50") << "the locale really is in effect";

    EXPECT_EQ(Format(3.25, 2), "3.25");
    EXPECT_EQ(Format(-1234.5, 4), "-1234.50");
    EXPECT_EQ(Format(2.5, 1), "2");

    double value = 0;
    EXPECT_TRUE(ParseValue("2.5", &value, 2));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(ParseValue("-0.125e1", &value, 4));
    EXPECT_EQ(value, -1.25);
    // A comma is not a decimal separator here: the number ends before it.
    EXPECT_TRUE(ParseValue("2,5", &value, 2));
    EXPECT_EQ(value, 2.0);
}

} // namespace
