/*
 * Runs four parsers at once, each on its own thread and each parsing the same include fixture ten
 * times, and checks that all of them report one fixed list of events. ParseRepeatedly compares
 * each later parse with its first and returns either those events or a short description of the
 * failure, so a bad run shows up as a readable mismatch in the main thread's final comparison.
 */
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/ParserTestSupport.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <thread>

namespace
{

using AppEngineTest::CParserFixture;
using Strings = std::vector<std::string>;

const std::string kMain = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/include/main.velum";

// Parses the include fixture a few times on the calling thread; the events of
// the last parse, or a description of the first difference.
Strings ParseRepeatedly(const char* localeName)
{
    locale_t locale = static_cast<locale_t>(nullptr);
    locale_t previous = static_cast<locale_t>(nullptr);
    if (localeName != nullptr)
    {
        // newlocale gives null when the system lacks the named locale. The parse then runs under
        // the locale already in force, so the test does not depend on what is installed.
        locale = newlocale(LC_ALL_MASK, localeName, static_cast<locale_t>(nullptr));
        if (locale != static_cast<locale_t>(nullptr))
            previous = uselocale(locale);
    }
    CParserFixture f;
    f.parser.SetRootElementName("MODEL");
    Strings first;
    for (int i = 0; i < 10; ++i)
    {
        f.recorder.events.clear();
        if (!f.parser.ParseFile(kMain.c_str()))
            return {"parse failed"};
        if (i == 0)
            first = f.recorder.events;
        else if (f.recorder.events != first)
            return {"parse " + std::to_string(i) + " differs"};
    }
    if (locale != static_cast<locale_t>(nullptr))
    {
        // The thread must leave the locale before it is freed, as freeing one still in use is
        // undefined.
        uselocale(previous);
        freelocale(locale);
    }
    return first;
}

TEST(ParserThreads, FourParsersOnFourThreadsGiveEqualResults)
{
    Strings results[4];
    std::vector<std::thread> threads;
    // One thread uses German, which writes decimals with a comma, so number handling that followed
    // the locale could disturb "v=0.5". Each thread writes only its own slot, so no lock is
    // needed.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&results, t] { results[t] = ParseRepeatedly(t == 0 ? "de_DE.UTF-8" : nullptr); });
    for (std::thread& thread : threads)
        thread.join();

    const std::string part = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/include/part.velum";
    const Strings expected{"<MODEL>",
                           "<X once=yes>",
                           "</X>",
                           "<TEXT file=" + part + ">",
                           "</TEXT>",
                           "<ROW n=0>",
                           "<KNOB base_type=KNOB size=1 v=0.5>",
                           "</KNOB>",
                           "</ROW>",
                           "<ROW n=1>",
                           "<KNOB base_type=KNOB size=1 v=0.5>",
                           "</KNOB>",
                           "</ROW>",
                           "<ROW n=2>",
                           "<KNOB base_type=KNOB size=1 v=0.5>",
                           "</KNOB>",
                           "</ROW>",
                           "<TEXT file=" + kMain + ">",
                           "</TEXT>",
                           "</MODEL>"};
    for (const Strings& result : results)
        EXPECT_EQ(result, expected);
}

} // namespace
