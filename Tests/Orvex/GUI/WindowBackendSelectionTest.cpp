/*
 * Checks the name of the window back end installed in the test process, then that of the back ends
 * MakeChosenWindowBackend builds for several settings of HALVANE_WINDOW_BACKEND and DISPLAY. The
 * expected name is headless throughout.
 */
#include "Orvex/GUI/WindowBackendSelection.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Orvex::GUI
{
namespace
{

TEST(WindowBackendSelection, TestsRunHeadless)
{
    Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(backend->Name(), "headless");
}

TEST(WindowBackendSelection, ChoiceByVariableElseByDisplay)
{
    struct Case
    {
        // Null means that the variable is unset, which differs from set but empty.
        const char* variable;
        const char* display;
        const char* expected;
    };
    // No display opens here: an X11 choice falls back to headless.
    const Case cases[] = {
        {"headless", nullptr, "headless"}, {"headless", ":9876", "headless"}, {"x11", ":9876", "headless"},
        {nullptr, ":9876", "headless"},    {nullptr, nullptr, "headless"},    {"other", ":9876", "headless"},
    };
    for (const Case& entry : cases)
    {
        // Each row gets its own object and sets or unsets both variables, so no row depends on the
        // caller's environment or on the row before.
        Halvane::Testing::ScopedEnvironment environment;
        if (entry.variable != nullptr)
            environment.Set("HALVANE_WINDOW_BACKEND", entry.variable);
        else
            environment.Unset("HALVANE_WINDOW_BACKEND");
        if (entry.display != nullptr)
            environment.Set("DISPLAY", entry.display);
        else
            environment.Unset("DISPLAY");
        const std::unique_ptr<Platform::Windowing::IWindowBackend> backend = MakeChosenWindowBackend();
        ASSERT_NE(backend, nullptr);
        EXPECT_STREQ(backend->Name(), entry.expected)
            << (entry.variable ? entry.variable : "(unset)") << " " << (entry.display ? entry.display : "(unset)");
    }
}

} // namespace
} // namespace Orvex::GUI
