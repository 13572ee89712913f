#include "Orvex/CoreUtilities/CStringUtilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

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
    delete[] copy;
    EXPECT_EQ(CopyString(nullptr), nullptr);
}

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

    char accented[] = "\xC3\xA9t\xC3\xA9";
    ToUpperInPlace(accented);
    EXPECT_STREQ(accented, "\xC3\xA9T\xC3\xA9");
}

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
    EXPECT_EQ(ParseInt("  -7", &integer, 10), 4);
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(ParseInt("0x1F", &integer, 16), 4);
    EXPECT_EQ(integer, 31);
    EXPECT_EQ(ParseInt("abc", &integer, 10), 0);
    EXPECT_EQ(ParseInt("99999999999", &integer, 10), 11);
    EXPECT_EQ(integer, INT32_MAX);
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

TEST(CStringUtilities, ParseDoubleUsesTheCLocaleWhateverTheProcessLocale)
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
    {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale)
    {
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
    EXPECT_EQ(commaUsed, 1);
    EXPECT_EQ(commaNumber, 2.0);
}

} // namespace
