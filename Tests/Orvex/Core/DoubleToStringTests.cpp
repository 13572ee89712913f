/*
 * Checks that doubles are written with a decimal point under a decimal-comma locale, and that the
 * text reads back as exactly the same value. A scope object switches the C and C++ locales and
 * restores both when the test leaves.
 */
#include "Orvex/Core/DoubleToString.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/ClassicLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>

namespace
{

using namespace Orvex::Core;

// A decimal-comma process locale (as a host may set) for the scope.
class CGermanLocaleScope
{
public:
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    CGermanLocaleScope() : m_previous(std::setlocale(LC_ALL, nullptr)), m_previousGlobal(std::locale())
    {
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (active)
            std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~CGermanLocaleScope()
    {
        // The order matters: setting a named global C++ locale also sets the C locale, so the
        // saved C locale has to be restored last.
        std::locale::global(m_previousGlobal);
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    bool active = false;

private:
    std::string m_previous;
    std::locale m_previousGlobal;
};

TEST(DoubleToString, WritesTwentyDigitsWithAPointWhateverTheLocale)
{
    CGermanLocaleScope german;
    if (!german.active)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    struct SCase
    {
        double value;
        int flags;
        const char* text;
    };
    const SCase cases[] = {
        {0.1, 0, "0.10000000000000000555"},
        {1234.5, kDoubleToStringFixed, "1234.50000000000000000000"},
        {1234.5, 0, "1234.5"},
        {-2.0, 0, "-2"},
    };
    for (const SCase& entry : cases)
    {
        // The old text must be replaced, not appended to.
        CCharString text("old");
        DoubleToString(entry.value, text, true, entry.flags);
        EXPECT_STREQ(text.GetString(), entry.text) << entry.value;
        EXPECT_EQ(ClassicLocale::StringToDouble(text.GetString(), nullptr), entry.value) << "reads back exactly";
    }
}

TEST(DoubleToString, RoundTripsEveryDoubleOfASample)
{
    // The limits cover the smallest normal, the largest and the smallest subnormal double.
    // Seventeen significant digits are enough to identify a double, so exact comparison is fair.
    const double samples[] = {std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              1.0 / 3.0,
                              -123456.789e-12,
                              0.0};
    for (double value : samples)
    {
        CCharString text;
        DoubleToString(value, text, false);
        EXPECT_EQ(ClassicLocale::StringToDouble(text.GetString(), nullptr), value) << text.GetString();
    }
}

} // namespace
