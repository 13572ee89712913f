/*
 * Checks the conversion between parameter values and text in both directions, for plain numbers,
 * numbers with an off text and named enum values. Number text is built in steps: optional rounding
 * to significant digits, optional scaling to an engineering prefix, printf-style formatting,
 * optional removal of zeros, then insertion into a template. Parsing has to leave the caller's
 * value alone when it fails. Clones must act as independent objects even though they may share
 * data with their source, so several tests change one side and read the other.
 */
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CParamValueToTextWithOffThreshold.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
using Orvex::DataModel::Objects::CEnumToText;
using Orvex::DataModel::Objects::CParamValueToText;
using Orvex::DataModel::Objects::CParamValueToTextWithOffThreshold;
using Orvex::DataModel::Objects::IParamValueToText;
using Orvex::DataModel::Objects::IsSafeValueFormat;
using Orvex::DataModel::Objects::IsValidPrecision;

// The converter allocates the text with new[] and the caller must free it with delete[], so the
// text is copied into a string first. Starting from null reveals a converter that writes nothing,
// and the placeholder lets the test carry on instead of reading a null pointer.
std::string Text(const IParamValueToText& converter, double value)
{
    char* out = nullptr;
    converter.ValueToText(value, &out);
    EXPECT_NE(out, nullptr);
    std::string result = out != nullptr ? out : "<null>";
    delete[] out;
    return result;
}

class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

struct FormatCase
{
    const char* format;
    bool prefixes;
    bool addSpace;
    bool dropZeros;
    // A value of -1 turns the rounding off, so 1234.5 with "%.2f" stays 1234.50. With 3, 123456
    // becomes 123000 before it is formatted.
    int significantDigits;
    double value;
    const char* expected;
};

class ParamValueToTextFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ParamValueToTextFormat, FormatsNumber)
{
    const FormatCase& c = GetParam();
    CParamValueToText converter(c.format, c.prefixes);
    converter.SetAddSpaceAfterValue(c.addSpace);
    converter.SetDropTrailingZeros(c.dropZeros);
    converter.SetSignificantDigits(c.significantDigits);
    EXPECT_EQ(Text(converter, c.value), c.expected);
}

// The prefix comes from the decimal exponent in groups of three: 1234.5 has exponent 3, is divided
// by 1000 and prints as 1.23k. For 0.0005 the logarithm is about -3.3, truncated to -3, which
// gives 0.5m. Zero, negative and infinite values, and those beyond the T group, get no prefix.
// Dropping zeros only touches decimals, so 100 stays 100, and it stops at the requested
// significant digits, so 1.2 with three digits prints as 1.20.
INSTANTIATE_TEST_SUITE_P(Cases, ParamValueToTextFormat,
                         ::testing::Values(FormatCase{"%.2f", false, false, false, -1, 1234.5, "1234.50"},
                                           FormatCase{"%.2f", true, false, false, -1, 1234.5, "1.23k"},
                                           FormatCase{"%.2f", true, false, false, -1, 1234.0, "1.23k"},
                                           FormatCase{"%.2f", true, true, false, -1, 1234.5, "1.23 k"},
                                           FormatCase{"%.1f", true, false, false, -1, 0.0005, "0.5m"},
                                           FormatCase{"%.0f", true, false, false, -1, 1000.0, "1k"},
                                           FormatCase{"%.2f", true, false, false, -1, 999.0, "999.00"},
                                           FormatCase{"%.1f", true, false, false, -1, 2.5e6, "2.5M"},
                                           // The exponent is truncated toward zero before grouping, so 3e-9 lands in
                                           // the micro group.
                                           FormatCase{"%.3f", true, false, false, -1, 3e-9, "0.003u"},
                                           FormatCase{"%.1f", true, false, false, -1, 1e-9, "1.0n"},
                                           FormatCase{"%.1f", true, false, false, -1, 1e15, "1000000000000000.0"},
                                           FormatCase{"%.1f", true, false, false, -1, 2e12, "2.0T"},
                                           FormatCase{"%.1f", true, false, false, -1, -1500.0, "-1500.0"},
                                           FormatCase{"%.1f", true, false, false, -1, 0.0, "0.0"},
                                           FormatCase{"%f", true, false, false, -1,
                                                      std::numeric_limits<double>::infinity(), "inf"},
                                           FormatCase{"%.3f", false, false, true, -1, 2.5, "2.5"},
                                           FormatCase{"%.3f", false, false, true, -1, 2.0, "2"},
                                           FormatCase{"%.0f", false, false, true, -1, 100.0, "100"},
                                           FormatCase{"%.3f", false, false, true, 3, 1.2, "1.20"},
                                           FormatCase{"%.2f", false, false, false, 3, 123456.0, "123000.00"},
                                           FormatCase{"%.3f", false, false, false, 3, 0.012345, "0.012"},
                                           // Exponents and literal text after the number keep their zeros.
                                           FormatCase{"%.1e", false, false, true, -1, 2.5e10, "2.5e+10"},
                                           FormatCase{"%.2f dB", false, false, true, -1, 2.0, "2.00 dB"}));

TEST(ParamValueToText, ExpandsTemplate)
{
    struct Case
    {
        const char* templateText;
        const char* expected;
    };
    // A doubled opening brace yields one literal brace and is consumed first, so the "value}"
    // after it is no longer a placeholder. Unknown, unclosed or differently cased names are copied
    // through as they stand.
    const Case cases[] = {
        {"Gain: {value} dB", "Gain: 1.50 dB"},
        {"{{value}", "{value}"},
        {"{other} {value}", "{other} 1.50"},
        {"{value", "{value"},
        {"{Value}", "{Value}"},
        {"a{{b}", "a{b}"},
        {"", ""},
        {"{value}{value}", "1.501.50"},
    };
    for (const Case& c : cases)
    {
        CParamValueToText converter("%.2f", false, c.templateText);
        EXPECT_EQ(Text(converter, 1.5), c.expected) << c.templateText;
    }
}

TEST(ParamValueToText, RejectsUnsafeFormats)
{
    // A usable format has exactly one conversion, and it must take a double. "%s", "%n" or "%d"
    // would read the argument as another type, "*" would fetch an argument that is not passed, and
    // a second conversion would have no value. Width and precision are bounded too: 64 is
    // accepted, 99 and 100 are not, and a digit run too long for an integer must not wrap into the
    // accepted range.
    const char* const unsafe[] = {
        "%s",
        "%n",
        "%d",
        "%.2f %f",
        "no conversion",
        "%",
        "%.2",
        "%99f",
        "%.100f",
        "%*f",
        "%lf",
        "%.2f%",
        "%1000000000000000000000f",
        "%.2f %n",
        "%x",
        nullptr,
    };
    for (const char* format : unsafe)
    {
        EXPECT_FALSE(IsSafeValueFormat(format)) << (format ? format : "null");
        // A refused format, null included, is replaced by "%.2f", so the converter remains usable.
        CParamValueToText converter(format);
        EXPECT_STREQ(converter.GetFormat(), "%.2f");
        EXPECT_EQ(Text(converter, 1.0), "1.00");
    }
    const char* const safe[] = {"%.2f", "%f", "%e", "%g", "%-+ #08.3f", "%64.64f", "%% %.1f %%", "x%.f"};
    for (const char* format : safe)
        EXPECT_TRUE(IsSafeValueFormat(format)) << format;
}

TEST(ParamValueToText, WidestFormatFitsWholeText)
{
    CParamValueToText converter("%64.64f");
    const std::string text = Text(converter, std::numeric_limits<double>::max());
    // The largest double has 309 digits before the point. With the point and 64 decimals that
    // makes 374 characters, far more than the width of 64 suggests, and none may be cut off.
    EXPECT_EQ(text.size(), 309u + 1u + 64u);
    EXPECT_EQ(Text(CParamValueToText("%% %.1f %%"), 2.0), "% 2.0 %");
}

TEST(ParamValueToText, ParsesWithEngineeringPrefixes)
{
    CParamValueToText converter("%.2f", true);
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // A space may precede the prefix. An unknown letter after the number is ignored, so "7 x"
    // reads as 7, but a prefix without a number fails. The "e" in "1e3" belongs to the number.
    const Case cases[] = {
        {"1.5k", true, 1500.0}, {"2 M", true, 2e6}, {"3n", true, 3e-9}, {"1e3", true, 1000.0},
        {"4u", true, 4e-6},     {"5m", true, 5e-3}, {"1G", true, 1e9},  {"2T", true, 2e12},
        {"7 x", true, 7.0},     {"k", false, 0.0},  {"", false, 0.0},   {"-2k", true, -2000.0},
    };
    for (const Case& c : cases)
    {
        // The odd starting value shows whether a failed parse wrote to the output.
        double value = -42.0;
        EXPECT_EQ(converter.TextToValue(c.text, &value), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, -42.0) << c.text;
    }
    double value = 0.0;
    EXPECT_FALSE(converter.TextToValue(nullptr, &value));

    // With prefixes turned off, the "k" is just trailing text, so the result is 1.5 and not 1500.
    CParamValueToText plain("%.2f", false);
    ASSERT_TRUE(plain.TextToValue("1.5k", &value));
    EXPECT_EQ(value, 1.5);
}

TEST(ParamValueToText, RoundTripsInClassicLocaleWhateverTheProcessLocale)
{
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // The French locale is tried only if the German one is not installed. Both write a decimal
    // comma, which would turn the expected 1.234k into 1,234k.
    const bool switched =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    CParamValueToText converter("%.3f", true);
    const std::string text = Text(converter, 1234.0);
    double value = 0.0;
    const bool parsed = converter.TextToValue(text.c_str(), &value);
    // Restored before the checks, since a failing ASSERT leaves the function and the other tests
    // would then run in the wrong locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "1.234k");
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(value, 1234.0);
    if (!switched)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(ParamValueToText, SetPrecisionAndSetFormat)
{
    CParamValueToText converter;
    CCountingCommand changes;
    converter.GetEventProvider().Connect(changes);
    EXPECT_STREQ(converter.GetPrecision(), "");

    converter.SetPrecision(".3");
    EXPECT_STREQ(converter.GetFormat(), "%.3f");
    EXPECT_EQ(changes.count, 1);
    converter.SetPrecision(".3");
    EXPECT_EQ(changes.count, 1);

    // Letters are not allowed in a precision. It is cleared and the format falls back to "%.1f",
    // which counts as a change.
    converter.SetPrecision("abc");
    EXPECT_STREQ(converter.GetPrecision(), "");
    EXPECT_STREQ(converter.GetFormat(), "%.1f");
    EXPECT_EQ(changes.count, 2);

    // The precision is read back from the format as the part between "%" and the conversion
    // letter. With text after the letter, as in "%.2f dB", no precision is reported.
    converter.SetFormat("%+.4f");
    EXPECT_STREQ(converter.GetPrecision(), "+.4");
    EXPECT_EQ(changes.count, 3);
    converter.SetFormat("%+.4f");
    EXPECT_EQ(changes.count, 3);
    converter.SetFormat("%.2e");
    EXPECT_STREQ(converter.GetPrecision(), ".2");
    converter.SetFormat("%.2f dB");
    EXPECT_STREQ(converter.GetPrecision(), "");
    EXPECT_EQ(changes.count, 5);

    // A precision of valid characters can still make an unusable format.
    converter.SetPrecision("..3");
    EXPECT_STREQ(converter.GetFormat(), "%.2f");

    converter.SetSignificantDigits(3);
    converter.SetSignificantDigits(3);
    converter.SetValueSuffix(true);
    converter.SetDropTrailingZeros(true);
    converter.SetAddSpaceAfterValue(true);
    // The count rises from 5 to 10: one for the "..3" precision and one for each of the four
    // options, as the repeated digit count fires nothing.
    EXPECT_EQ(changes.count, 10);
    // The command is declared after the converter and so is destroyed first. It is detached here
    // so that the converter does not keep a link to it.
    converter.GetEventProvider().DisconnectAll(&changes);

    EXPECT_TRUE(IsValidPrecision(""));
    EXPECT_TRUE(IsValidPrecision("-+ #.0123456789"));
    EXPECT_FALSE(IsValidPrecision("2f"));
}

TEST(ParamValueToText, CloneCopiesOptionsNotConnections)
{
    CParamValueToText converter("%.3f", true, "[{value}]");
    converter.SetDropTrailingZeros(true);
    converter.SetAddSpaceAfterValue(true);
    CCountingCommand changes;
    converter.GetEventProvider().Connect(changes);
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // 1500 is scaled to 1.500, loses its zeros, gains a space and the prefix, and is then put into
    // the brackets of the template, so every copied option shows in the result.
    EXPECT_EQ(Text(*clone, 1500.0), "[1.5 k]");
    static_cast<CParamValueToText&>(*clone).SetValueSuffix(false);
    EXPECT_EQ(changes.count, 0);
    converter.GetEventProvider().DisconnectAll(&changes);
}

// Copies share their options until one changes: a change on either side,
// through any setter, stays on that side.
TEST(ParamValueToText, AChangeAfterACopyStaysWithTheConverterChanged)
{
    struct Case
    {
        const char* what;
        std::function<void(CParamValueToText&)> change;
        const char* changedText;
        // The template is not an option of the markup: it fires nothing.
        int events = 1;
    };
    // Each change must alter the text "[1500.000]". One significant digit rounds 1500 up to 2000,
    // and the space is added even when no prefix follows it.
    const Case cases[] = {
        {"precision", [](CParamValueToText& c) { c.SetPrecision(".1"); }, "[1500.0]"},
        {"format", [](CParamValueToText& c) { c.SetFormat("%.0f"); }, "[1500]"},
        {"significant digits", [](CParamValueToText& c) { c.SetSignificantDigits(1); }, "[2000.000]"},
        {"engineering prefixes", [](CParamValueToText& c) { c.SetValueSuffix(true); }, "[1.500k]"},
        {"trailing zeros", [](CParamValueToText& c) { c.SetDropTrailingZeros(true); }, "[1500]"},
        {"space after the value", [](CParamValueToText& c) { c.SetAddSpaceAfterValue(true); }, "[1500.000 ]"},
        {"template", [](CParamValueToText& c) { c.SetTemplate("<{value}>"); }, "<1500.000>", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const bool changeTheCopy : {true, false})
        {
            // A new pair is built for each direction, because the change under test stays in the
            // converter.
            CParamValueToText original("%.3f", false, "[{value}]");
            std::unique_ptr<IParamValueToText> copy(original.Clone());
            CParamValueToText& changed = changeTheCopy ? static_cast<CParamValueToText&>(*copy) : original;
            const IParamValueToText& other = changeTheCopy ? static_cast<const IParamValueToText&>(original) : *copy;
            CCountingCommand changes;
            changed.GetEventProvider().Connect(changes);
            c.change(changed);
            EXPECT_EQ(Text(changed, 1500.0), c.changedText);
            EXPECT_EQ(Text(other, 1500.0), "[1500.000]");
            EXPECT_EQ(changes.count, c.events);
            changed.GetEventProvider().DisconnectAll(&changes);
        }
    }
}

TEST(ParamValueToTextWithOffThreshold, ShowsAndReadsOffText)
{
    // The threshold itself, anything below it and NaN show the off text. Only values above 0 are
    // formatted as numbers.
    CParamValueToTextWithOffThreshold converter(0.0, "%.1f", "auto");
    EXPECT_EQ(Text(converter, 0.0), "auto");
    EXPECT_EQ(Text(converter, -1.0), "auto");
    EXPECT_EQ(Text(converter, std::nan("")), "auto");
    EXPECT_EQ(Text(converter, 0.5), "0.5");

    double value = -1.0;
    ASSERT_TRUE(converter.TextToValue("auto", &value));
    EXPECT_EQ(value, 0.0);
    // The off text must match in case. "Auto" is neither that text nor a number, so parsing fails,
    // while "12" goes on to the number parser.
    EXPECT_FALSE(converter.TextToValue("Auto", &value));
    ASSERT_TRUE(converter.TextToValue("12", &value));
    EXPECT_EQ(value, 12.0);

    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    EXPECT_EQ(Text(*clone, 0.0), "auto");
    EXPECT_EQ(Text(*clone, 2.0), "2.0");
}

TEST(EnumToText, MapsValuesToNames)
{
    CEnumToText converter("Off;On", 0);
    struct Case
    {
        double value;
        const char* expected;
    };
    // Values are rounded to the nearest integer with halves away from zero, so 0.5 is On and -0.4
    // is still Off. NaN and 1e300 fit no integer type, and converting them would be undefined
    // behavior, so they have to be caught before the conversion.
    const Case cases[] = {
        {0.4, "Off"},
        {0.5, "On"},
        {2.0, "Out Of Bounds"},
        {-0.6, "Out Of Bounds"},
        {-0.4, "Off"},
        {std::nan(""), "Out Of Bounds"},
        {1e300, "Out Of Bounds"},
        {-1e300, "Out Of Bounds"},
        {2147483647.0, "Out Of Bounds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(converter, c.value), c.expected) << c.value;

    // The second argument is the value of the first name. With -1, the value 1 lands on index 1 -
    // (-1) = 2, which is "C".
    CEnumToText shifted("A;B;C", -1);
    EXPECT_EQ(Text(shifted, -1.0), "A");
    EXPECT_EQ(Text(shifted, 1.0), "C");
    shifted.SetOutOfBoundsText("?");
    EXPECT_EQ(Text(shifted, 2.0), "?");

    // The distance from the smallest to the largest 32-bit integer is 4294967295, which overflows
    // a 32-bit subtraction. The index has to be computed in a wider type.
    CEnumToText extreme("A", INT32_MIN);
    EXPECT_EQ(Text(extreme, -2147483648.0), "A");
    EXPECT_EQ(Text(extreme, 2147483647.0), "Out Of Bounds");
}

TEST(EnumToText, ParsesNamesThenIntegers)
{
    CEnumToText converter("Off;On", 0);
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // Names are compared first, ignoring case by default, and then the text is read as an integer.
    // That integer need not belong to a name, so "3" is accepted.
    const Case cases[] = {
        {"on", true, 1.0}, {"OFF", true, 0.0},    {"1", true, 1.0},
        {"3", true, 3.0},  {"maybe", false, 0.0}, {"", false, 0.0},
    };
    for (const Case& c : cases)
    {
        double value = -7.0;
        EXPECT_EQ(converter.TextToValue(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7.0) << c.text;
    }

    double value = 0.0;
    converter.SetCaseSensitive(true);
    EXPECT_FALSE(converter.TextToValue("on", &value));
    ASSERT_TRUE(converter.TextToValue("On", &value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(converter.TextToValue(nullptr, &value));

    // A null list means no names at all: integers can still be parsed, but every value is out of
    // bounds when shown.
    CEnumToText none(nullptr, 0);
    EXPECT_EQ(none.GetNames().GetCount(), 0);
    ASSERT_TRUE(none.TextToValue("5", &value));
    EXPECT_EQ(value, 5.0);
    EXPECT_EQ(Text(none, 0.0), "Out Of Bounds");
}

TEST(EnumToText, SplitsAtEverySeparator)
{
    // Two separators in a row enclose an entry without text, which still takes up a value, so "B"
    // is 2 and not 1.
    CEnumToText converter("A;;B", 0);
    ASSERT_EQ(converter.GetNames().GetCount(), 3);
    EXPECT_EQ(Text(converter, 1.0), "");
    EXPECT_EQ(Text(converter, 2.0), "B");
    double value = -1.0;
    ASSERT_TRUE(converter.TextToValue("", &value));
    EXPECT_EQ(value, 1.0);

    // A trailing separator adds a last entry as well, hence the count of 3. Counting starts at 10,
    // so 11 is "Y".
    converter.SetNames("X;Y;", 10);
    ASSERT_EQ(converter.GetNames().GetCount(), 3);
    EXPECT_EQ(Text(converter, 11.0), "Y");
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    EXPECT_EQ(Text(*clone, 10.0), "X");
}

// Copies share the names and the out-of-bounds text; a setter on one side
// leaves the other as it was, whichever side sets.
TEST(EnumToText, ACopyKeepsItsTextsWhenEitherSideSets)
{
    struct Case
    {
        bool setOnCopy;
        bool names;
    };
    // All four combinations of the side that is set and the setter used.
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.setOnCopy ? "copy" : "source") + (c.names ? " names" : " out of bounds"));
        CEnumToText source("Off;On", 0);
        source.SetOutOfBoundsText("None");
        std::unique_ptr<IParamValueToText> copy(source.Clone());
        CEnumToText& changed = c.setOnCopy ? static_cast<CEnumToText&>(*copy) : source;
        const IParamValueToText& kept = c.setOnCopy ? static_cast<const IParamValueToText&>(source) : *copy;
        if (c.names)
            changed.SetNames("A;B;C", 5);
        else
            changed.SetOutOfBoundsText("Far");
        EXPECT_EQ(Text(kept, 1.0), "On");
        // 7 lies outside Off and On on the untouched side, yet is "C" once the names start at 5,
        // which tells the two lists apart.
        EXPECT_EQ(Text(kept, 7.0), "None");
        EXPECT_EQ(Text(changed, c.names ? 7.0 : 1.0), c.names ? "C" : "On");
        // 9 is out of bounds either way. Setting new names keeps the earlier text "None"; only the
        // other setter replaces it.
        EXPECT_EQ(Text(changed, 9.0), c.names ? "None" : "Far");
        double value = -1.0;
        ASSERT_TRUE(kept.TextToValue("on", &value));
        EXPECT_EQ(value, 1.0);
    }
}

} // namespace
