/*
 * Runs CheckProgramDisplay in a child process for each case and judges it by exit code and stderr
 * text: the test sets the environment, the child inherits it, and ExitWithCheck turns the answer
 * into code 0 or 1.
 */
#include "Filters/App/HalvaneDisplayCheck.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// The back end is chosen once per process: each case runs in a process of
// its own, started afresh with the environment it sets.
class DisplayCheckTest : public ::testing::Test
{
protected:
    // This style runs the test binary anew for the child instead of only forking it.
    DisplayCheckTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void ExitWithCheck()
    {
        const bool passed = PluginsFilters::CheckProgramDisplay();
        // _Exit runs no exit handlers and need not flush streams, so the message is flushed first.
        std::fflush(stderr);
        std::_Exit(passed ? 0 : 1);
    }

    Halvane::Testing::ScopedEnvironment environment;
};

TEST_F(DisplayCheckTest, WithoutADisplayTheProgramStopsWithTheMessage)
{
    environment.Unset("HALVANE_WINDOW_BACKEND");
    environment.Unset("DISPLAY");
    EXPECT_EXIT(ExitWithCheck(), ::testing::ExitedWithCode(1),
                "Halvane: cannot open the X display \\(DISPLAY is not set or not reachable\\)");
}

TEST_F(DisplayCheckTest, AnUnreachableDisplayStopsItToo)
{
    environment.Unset("HALVANE_WINDOW_BACKEND");
    environment.Set("DISPLAY", ":987");
    EXPECT_EXIT(ExitWithCheck(), ::testing::ExitedWithCode(1), "cannot open the X display");
}

TEST_F(DisplayCheckTest, TheHeadlessBackEndRunsWhenAskedFor)
{
    environment.Set("HALVANE_WINDOW_BACKEND", "headless");
    environment.Unset("DISPLAY");
    EXPECT_EXIT(ExitWithCheck(), ::testing::ExitedWithCode(0), "");
}

} // namespace
