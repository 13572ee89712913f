/*
 * Pins down the text form of saved values: how numbers, booleans and bytes are written, and what
 * the parsers accept when reading them back. Numbers are parsed from the front of the text, with
 * leading blanks skipped and trailing characters ignored, while Base64 must be valid as a whole.
 * Failed parses are checked against marker values, because they must leave the outputs alone. The
 * last test repeats the decimal cases under a decimal-comma locale, which the fixture sets for the
 * process and restores.
 */
#include "Orvex/Serialization/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{

namespace ValueText = Orvex::Serialization::ValueText;

// Makes a std::string, so that EXPECT_EQ compares characters and prints them on failure.
std::string Str(const Orvex::Core::CCharString& text)
{
    return text.GetString();
}

TEST(ValueTextTest, FormatsNumbersInTheSharedTextForm)
{
    EXPECT_EQ(Str(ValueText::FormatInt(0)), "0");
    EXPECT_EQ(Str(ValueText::FormatInt(-42)), "-42");
    EXPECT_EQ(Str(ValueText::FormatInt(INT32_MIN)), "-2147483648");
    EXPECT_EQ(Str(ValueText::FormatInt64(INT64_MAX)), "9223372036854775807");
    EXPECT_EQ(Str(ValueText::FormatInt64(INT64_MIN)), "-9223372036854775808");

    EXPECT_EQ(Str(ValueText::FormatDouble(0.5)), "0.5");
    EXPECT_EQ(Str(ValueText::FormatDouble(1.0)), "1");
    // Twenty significant digits are written and trailing zeros dropped, which is why 0.5 stays
    // short while 0.1 shows its binary error. Seventeen digits are enough to restore a double
    // exactly.
    EXPECT_EQ(Str(ValueText::FormatDouble(0.1)), "0.10000000000000000555");
    EXPECT_EQ(Str(ValueText::FormatDouble(1e300)), "1.0000000000000000525e+300");
    EXPECT_EQ(Str(ValueText::FormatDouble(-2.5e-7)), "-2.4999999999999998869e-07");

    EXPECT_EQ(Str(ValueText::FormatFloat(0.5f)), "0.5");
    EXPECT_EQ(Str(ValueText::FormatFloat(1.0f)), "1");
    // A float is written with fewer digits than a double, but still more than the nine that
    // restore it exactly.
    EXPECT_EQ(Str(ValueText::FormatFloat(0.1f)), "0.10000000149");

    EXPECT_EQ(Str(ValueText::FormatBool(true)), "1");
    EXPECT_EQ(Str(ValueText::FormatBool(false)), "0");
}

TEST(ValueTextTest, DoublesAndFloatsSurviveTheRoundTrip)
{
    // The list includes the smallest subnormal, the largest finite value and an infinity, where a
    // loss of digits or a wrong range check would show first.
    const double doubles[] = {0.1,
                              -1.0 / 3.0,
                              6.02214076e23,
                              4.9e-324,
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : doubles)
    {
        double read = 0.0;
        ASSERT_TRUE(ValueText::ParseDouble(ValueText::FormatDouble(value).GetString(), read)) << value;
        EXPECT_EQ(read, value);
    }
    // The last two are the largest finite float and the smallest subnormal one.
    const float floats[] = {0.1f, -1.0f / 3.0f, 3.4028235e38f, 1.0e-45f};
    for (float value : floats)
    {
        float read = 0.0f;
        ASSERT_TRUE(ValueText::ParseFloat(ValueText::FormatFloat(value).GetString(), read)) << value;
        EXPECT_EQ(read, value);
    }
    double nan = 0.0;
    ASSERT_TRUE(ValueText::ParseDouble(ValueText::FormatDouble(std::nan("")).GetString(), nan));
    // NaN compares unequal even to itself, so it cannot join the EXPECT_EQ loop above.
    EXPECT_TRUE(std::isnan(nan));
}

// Value written before each parse: a failed parse must leave it.
constexpr std::int64_t kSentinel = 777;

// One text with the outcome for both integer widths. Where an Ok flag is false, the number beside
// it is not used; the sentinel is expected instead.
struct IntegerCase
{
    const char* text;
    bool int32Ok;
    std::int32_t int32;
    bool int64Ok;
    std::int64_t int64;
};

// Digits are taken in base ten up to the first character that does not fit: "1.9" and "1e3" both
// give 1, and "0x10" gives 0. One past the 32-bit maximum, 2147483648, fails as int32 but reads as
// int64; one past the 64-bit maximum fails as both.
const IntegerCase kIntegerCases[] = {
    {"12", true, 12, true, 12},
    {"  -7", true, -7, true, -7},
    {"+5", true, 5, true, 5},
    {"12abc", true, 12, true, 12},
    {"1.9", true, 1, true, 1},
    {"1e3", true, 1, true, 1},
    {"0x10", true, 0, true, 0},
    {"2147483647", true, INT32_MAX, true, INT32_MAX},
    {"-2147483648", true, INT32_MIN, true, INT32_MIN},
    {"2147483648", false, 0, true, 2147483648LL},
    {"-9223372036854775808", false, 0, true, INT64_MIN},
    {"9223372036854775808", false, 0, false, 0},
    {"abc", false, 0, false, 0},
    {"", false, 0, false, 0},
    {"   ", false, 0, false, 0},
    {"-", false, 0, false, 0},
};

TEST(ValueTextTest, ParsesIntegersAsFormattedInputAndFailsWithoutANumber)
{
    for (const IntegerCase& c : kIntegerCases)
    {
        // Set anew for each row, so that a value left by an earlier row cannot hide a write.
        std::int32_t int32 = kSentinel;
        EXPECT_EQ(ValueText::ParseInt(c.text, int32), c.int32Ok) << '"' << c.text << '"';
        EXPECT_EQ(int32, c.int32Ok ? c.int32 : kSentinel) << '"' << c.text << '"';
        std::int64_t int64 = kSentinel;
        EXPECT_EQ(ValueText::ParseInt64(c.text, int64), c.int64Ok) << '"' << c.text << '"';
        EXPECT_EQ(int64, c.int64Ok ? c.int64 : kSentinel) << '"' << c.text << '"';
    }
    std::int32_t untouched = 3;
    // A null text is an ordinary failure and not a precondition of the caller.
    EXPECT_FALSE(ValueText::ParseInt(nullptr, untouched));
    EXPECT_EQ(untouched, 3);
}

// Like IntegerCase, but for double and float, whose ranges make the same text pass for one and
// fail for the other.
struct RealCase
{
    const char* text;
    bool doubleOk;
    double doubleValue;
    bool floatOk;
    float floatValue;
};

// Overflow fails but underflow does not: "1e400" is refused, while "1e-400" reads as 0. For floats
// the limit applies after rounding: 3.402823567e38 lies slightly above the largest float but
// rounds down to it and passes, whereas 3.4028236e38 is past the halfway point and fails. "1,5"
// stops at the comma and gives 1.
const RealCase kRealCases[] = {
    {"0.5", true, 0.5, true, 0.5f},
    {" \t2.25xyz", true, 2.25, true, 2.25f},
    {"-1e-3", true, -1e-3, true, -1e-3f},
    {"7", true, 7.0, true, 7.0f},
    {"1e39", true, 1e39, false, 0.0f},
    {"3.4028235e38", true, 3.4028235e38, true, 3.4028234663852886e38f},
    {"-3.402823567e38", true, -3.402823567e38, true, -3.4028234663852886e38f},
    {"3.4028236e38", true, 3.4028236e38, false, 0.0f},
    {"1e400", false, 0.0, false, 0.0f},
    {"-1e400", false, 0.0, false, 0.0f},
    {"1e-400", true, 0.0, true, 0.0f},
    {"inf", true, std::numeric_limits<double>::infinity(), true, std::numeric_limits<float>::infinity()},
    {"1,5", true, 1.0, true, 1.0f},
    {"abc", false, 0.0, false, 0.0f},
    {"", false, 0.0, false, 0.0f},
    {".", false, 0.0, false, 0.0f},
};

TEST(ValueTextTest, ParsesRealsAndRefusesTextsWithoutANumberOrOutOfRange)
{
    for (const RealCase& c : kRealCases)
    {
        double doubleValue = kSentinel;
        EXPECT_EQ(ValueText::ParseDouble(c.text, doubleValue), c.doubleOk) << '"' << c.text << '"';
        // The sentinel 777 is exact as both double and float, so comparing for equality is sound.
        EXPECT_EQ(doubleValue, c.doubleOk ? c.doubleValue : double(kSentinel)) << '"' << c.text << '"';
        float floatValue = kSentinel;
        EXPECT_EQ(ValueText::ParseFloat(c.text, floatValue), c.floatOk) << '"' << c.text << '"';
        EXPECT_EQ(floatValue, c.floatOk ? c.floatValue : float(kSentinel)) << '"' << c.text << '"';
    }
}

// The text is read as an integer that must be 0 or 1: "0.9" stops at the point and gives false, 2
// and -1 are refused, and the word "true" holds no number.
TEST(ValueTextTest, ParsesBooleansAsZeroOrOne)
{
    const struct
    {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {{"1", true, true},   {"0", true, false},   {" 1 ", true, true},    {"0.9", true, false},
                 {"2", false, false}, {"-1", false, false}, {"true", false, false}, {"", false, false}};
    for (const auto& c : cases)
    {
        // Starts as true, so a refused text that wrongly stored false would be noticed.
        bool value = true;
        EXPECT_EQ(ValueText::ParseBool(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : true) << '"' << c.text << '"';
    }
}

TEST(ValueTextTest, BytesRoundTripAndEmptyBytesGiveAnEmptyArray)
{
    const unsigned char bytes[] = {0x00, 0xff, 0x10, 'a', 'b'};
    // Base64 turns each three bytes into four characters, so five bytes give eight, the last one
    // padding. The zero byte shows that the length comes from the size and not from a terminator.
    const Orvex::Core::CCharString text = ValueText::FormatBytes(bytes, sizeof(bytes));
    EXPECT_EQ(Str(text), "AP8QYWI=");

    unsigned char* data = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(ValueText::ParseBytes(text.GetString(), data, size));
    // Takes ownership before the next assertion, which would otherwise leave the test with the
    // array unreleased.
    std::unique_ptr<unsigned char[]> owned(data);
    ASSERT_EQ(size, sizeof(bytes));
    EXPECT_EQ(0, std::memcmp(data, bytes, size));

    EXPECT_EQ(Str(ValueText::FormatBytes(nullptr, 0)), "");
    unsigned char* empty = nullptr;
    int emptySize = -1;
    // An empty text is a valid value of no bytes: the parse succeeds and still returns a non-null
    // array that has to be released. This call uses the overload with an int size.
    ASSERT_TRUE(ValueText::ParseBytes("", empty, emptySize));
    std::unique_ptr<unsigned char[]> ownedEmpty(empty);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(emptySize, 0);
}

TEST(ValueTextTest, InvalidBase64FailsAndLeavesTheOutputsUntouched)
{
    // In turn: a length of three, a length of five, a character outside the alphabet, padding
    // before the last character, padding in the middle of the text, a leading blank, and null.
    const char* invalid[] = {"abc", "Zm9vY", "Zm9v!A==", "Zm=v", "Zg==Zg==", " Zg==", nullptr};
    for (const char* text : invalid)
    {
        unsigned char sentinel = 0;
        // Points at a local, so that both a new array and a reset to null would be seen.
        unsigned char* data = &sentinel;
        std::size_t size = 99;
        EXPECT_FALSE(ValueText::ParseBytes(text, data, size)) << (text ? text : "<null>");
        EXPECT_EQ(data, &sentinel);
        EXPECT_EQ(size, 99u);

        unsigned char buffer[8];
        std::size_t capacity = sizeof(buffer);
        EXPECT_FALSE(ValueText::ParseBytes(text, buffer, capacity));
        EXPECT_EQ(capacity, sizeof(buffer));
        // The size query with a null buffer must also leave the number alone when the text is
        // invalid.
        capacity = 5;
        EXPECT_FALSE(ValueText::ParseBytes(text, nullptr, capacity));
        EXPECT_EQ(capacity, 5u);
    }
}

TEST(ValueTextTest, TwoCallBytesFormReportsTheCountAndCopiesOnlyIntoARoomyBuffer)
{
    const char* text = "Zm9vYmE="; // "fooba"
    std::size_t size = 0;
    // With a null buffer the call only asks for the size: eight characters with one padding sign
    // decode to 6 - 1 = 5 bytes.
    EXPECT_TRUE(ValueText::ParseBytes(text, nullptr, size));
    EXPECT_EQ(size, 5u);

    unsigned char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    size = 4;
    // Four bytes of room are too few, so the call fails, but size still receives the 5 that a
    // second call needs.
    EXPECT_FALSE(ValueText::ParseBytes(text, buffer, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[0], 'x') << "nothing is copied into a buffer that is too small";

    size = sizeof(buffer);
    EXPECT_TRUE(ValueText::ParseBytes(text, buffer, size));
    EXPECT_EQ(size, 5u);
    // Six bytes are compared: the five decoded ones and the first 'x' behind them.
    EXPECT_EQ(0, std::memcmp(buffer, "foobax", 6)) << "bytes after the value stay as they were";
}

// Some hosts run with a decimal-comma locale; the text form must not change.
class ValueTextDecimalCommaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called with null, setlocale only reports the current locale. The text is copied at once,
        // since later calls may overwrite the returned string.
        m_saved = std::setlocale(LC_ALL, nullptr);
        // Names and spellings differ between systems, so several are tried, and each must really
        // use a comma before it is accepted.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        {
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',')
                return;
        }
        // An attempt may have set a locale without a comma, so the saved one is put back before
        // the test is skipped.
        std::setlocale(LC_ALL, m_saved.c_str());
        GTEST_SKIP() << "no decimal-comma locale is installed";
    }

    // The locale belongs to the whole process; without this the tests that run later would inherit
    // the comma.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_F(ValueTextDecimalCommaTest, WritesAndReadsADecimalPoint)
{
    EXPECT_EQ(Str(ValueText::FormatDouble(0.5)), "0.5");
    EXPECT_EQ(Str(ValueText::FormatFloat(2.25f)), "2.25");
    double value = 0.0;
    ASSERT_TRUE(ValueText::ParseDouble("2.5", value));
    EXPECT_EQ(value, 2.5);
    float floatValue = 0.0f;
    // A parser that followed the locale would read 1.5 here. The comma must end the number as it
    // does elsewhere, which leaves 1.
    ASSERT_TRUE(ValueText::ParseFloat("1,5", floatValue));
    EXPECT_EQ(floatValue, 1.0f);
}

} // namespace
