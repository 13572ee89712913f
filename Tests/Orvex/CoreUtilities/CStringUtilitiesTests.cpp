/*
 * Tests small C string helpers: owned copies, changes made in place, and number parsing. The
 * parsers return how many characters they used, with 0 for failure, so a caller can continue from
 * there. ParseDouble is compared with the C library's own conversion and must also keep the
 * decimal point under a locale that uses a comma.
 */
#include "Orvex/CoreUtilities/CStringUtilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::CoreUtilities;

TEST(CStringUtilities, CopyStringMakesAnOwnedCopy)
{
    const char* original = "copy me";
    char* copy = CopyString(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, original);
    // The copy is freed with delete[], so it must come from new[].
    delete[] copy;
    EXPECT_EQ(CopyString(nullptr), nullptr);
}

// The helper frees the old text itself, so the pointer has to be null or an owned array at each
// call. The final null frees the last text, which is why no delete[] follows.
TEST(CStringUtilities, SetStringReplacesAndFreesTheOwnedText)
{
    char* owned = nullptr;
    SetString(&owned, "first");
    EXPECT_STREQ(owned, "first");
    SetString(&owned, "second");
    EXPECT_STREQ(owned, "second");

    // Same pointer: nothing to do (freeing first would lose the text).
    char* before = owned;
    SetString(&owned, owned);
    EXPECT_EQ(owned, before);
    EXPECT_STREQ(owned, "second");

    // A text inside the owned one is copied before the old one is freed.
    SetString(&owned, owned + 3);
    EXPECT_STREQ(owned, "ond");

    SetString(&owned, nullptr);
    EXPECT_EQ(owned, nullptr);
    SetString(nullptr, "ignored");
}

TEST(CStringUtilities, CaseChangesWorkInPlace)
{
    char word[] = "hello world";
    CapitalizeFirst(word);
    EXPECT_STREQ(word, "Hello world");
    ToUpperInPlace(word);
    EXPECT_STREQ(word, "HELLO WORLD");

    char empty[] = "";
    CapitalizeFirst(empty);
    ToUpperInPlace(empty);
    EXPECT_STREQ(empty, "");
    CapitalizeFirst(nullptr);
    ToUpperInPlace(nullptr);

    // Only the ASCII letter changes; the two bytes of each accented letter stay as they are.
    char accented[] = "\xC3\xA9t\xC3\xA9";
    ToUpperInPlace(accented);
    EXPECT_STREQ(accented, "\xC3\xA9T\xC3\xA9");
}

// Letters become lower case, and any byte other than a letter, digit, dash or dot becomes a dash.
// Each byte maps to one byte, so the length stays the same and the work can be done in place: the
// two-byte letter at the end of "caf\xC3\xA9" gives two dashes.
TEST(CStringUtilities, MakeFileNameTokenKeepsLowerLettersDigitsDashesAndDots)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"My Plug-in_v2", "my-plug-in-v2"},
        {"Preset.V1.2", "preset.v1.2"},
        {"a/b\\c", "a-b-c"},
        {"caf\xC3\xA9", "caf--"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        std::string text(c.text);
        MakeFileNameToken(&text[0]);
        EXPECT_EQ(text, c.expected);
    }
    MakeFileNameToken(nullptr);
}

TEST(CStringUtilities, ParseReturnsTheNumberOfCharactersUsed)
{
    int integer = -1;
    EXPECT_EQ(ParseInt("12abc", &integer, 10), 2);
    EXPECT_EQ(integer, 12);
    // The count includes leading blanks and the sign: two blanks, '-' and '7' make 4.
    EXPECT_EQ(ParseInt("  -7", &integer, 10), 4);
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(ParseInt("0x1F", &integer, 16), 4);
    EXPECT_EQ(integer, 31);
    EXPECT_EQ(ParseInt("abc", &integer, 10), 0);
    // On overflow all eleven digits are still used, and the value stops at the largest 32-bit
    // integer.
    EXPECT_EQ(ParseInt("99999999999", &integer, 10), 11);
    EXPECT_EQ(integer, INT32_MAX);
    // A known value shows that a null text or an invalid base leaves the output untouched.
    integer = 5;
    EXPECT_EQ(ParseInt(nullptr, &integer, 10), 0);
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(ParseInt("12", &integer, 99), 0);
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(ParseInt("12", nullptr, 10), 0);

    double number = -1.0;
    EXPECT_EQ(ParseDouble("0.5s", &number), 3);
    EXPECT_EQ(number, 0.5);
    EXPECT_EQ(ParseDouble("-1e-3", &number), 5);
    EXPECT_EQ(number, -0.001);
    EXPECT_EQ(ParseDouble("x", &number), 0);
    number = 2.0;
    EXPECT_EQ(ParseDouble(nullptr, &number), 0);
    EXPECT_EQ(number, 2.0);
    EXPECT_EQ(ParseDouble("1", nullptr), 0);
}

// Plain decimals take a shorter way than the C library's conversion: both
// must give the same double and use the same characters, on the plain forms
// and on those next to them that the short way leaves alone.
TEST(CStringUtilities, ParseDoubleReadsAsTheCLibraryDoes)
{
    std::vector<std::string> texts = {"0", "-0", "1", "0.5", "-12.25", ".5", "-.5", "1.", "7.", "0.1", "0.3", "2.675",
                                      "123456789012345", "1234567890123456", "0.000000000000001",
                                      "9.99999999999999", "1.5x", "0x1A", "0X10", "1e3", "1E-2", "1e", "+1", " 2",
                                      "-", ".", "-.", "inf", "nan", "1.2.3", "5;6", "00000000000000000001",
                                      "4503599627370497", "0.1234567890123456789"};
    std::mt19937 random(93);
    for (int i = 0; i < 2000; ++i)
    {
        std::string text = std::to_string(random() % 1000000000000ULL);
        const std::size_t point = random() % (text.size() + 1);
        // The point may land anywhere, ends included: "123" can become ".123", "1.23" or "123.".
        text.insert(point, ".");
        if (random() % 2 == 0)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        char* end = nullptr;
        // strtod follows the process locale, so this comparison relies on a decimal point being in
        // force; the locale test below has to restore what it changes.
        const double expected = std::strtod(text.c_str(), &end);
        double number = 0.0;
        const std::int32_t used = ParseDouble(text.c_str(), &number);
        EXPECT_EQ(used, static_cast<std::int32_t>(end - text.c_str())) << text;
        // Without a parsed number there is no value to compare, and two NaNs may differ in their
        // bits.
        if (used > 0 && !std::isnan(expected))
        {
            // Comparing bytes is stricter than ==, which would accept 0 for "-0".
            EXPECT_EQ(std::memcmp(&number, &expected, sizeof number), 0) << text << ": " << number;
        }
    }
}

TEST(CStringUtilities, ParseDoubleUsesTheCLocaleWhateverTheProcessLocale)
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because later setlocale calls may overwrite the text that `current` points
    // to.
    const std::string previous = current != nullptr ? current : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
    {
        // A locale counts only if it is installed and really uses a comma.
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale)
    {
        // Restored before the skip, which returns from the test; a name tried above may have
        // changed the locale even without a comma.
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }

    double number = 0.0;
    const std::int32_t used = ParseDouble("2.75", &number);
    double commaNumber = 0.0;
    const std::int32_t commaUsed = ParseDouble("2,75", &commaNumber);
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_EQ(used, 4);
    EXPECT_EQ(number, 2.75);
    // The comma ends the number even in this locale, so only the "2" is used.
    EXPECT_EQ(commaUsed, 1);
    EXPECT_EQ(commaNumber, 2.0);
}

} // namespace
