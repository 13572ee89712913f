#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Platform::Windowing
{
namespace
{

const bool g_hookHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

std::atomic<int> g_earlyHookRuns{0};
std::atomic<int> g_lateHookRuns{0};

// Added while the executable starts, before or after the back end is
// installed: it runs once, when the window system is first used.
const bool g_earlyHookAdded = AddWindowBackendHook([] { ++g_earlyHookRuns; });

TEST(WindowBackendHooks, RunOnceWhenTheBackEndIsInUseAndAtOnceWhenAddedLater)
{
    ASSERT_TRUE(g_hookHeadlessInstalled);
    ASSERT_TRUE(g_earlyHookAdded);
    ASSERT_NE(WindowSystem::Instance().Backend(), nullptr);
    EXPECT_EQ(g_earlyHookRuns.load(), 1);
    WindowSystem::Instance();
    EXPECT_EQ(g_earlyHookRuns.load(), 1) << "never again";

    EXPECT_TRUE(AddWindowBackendHook([] { ++g_lateHookRuns; }));
    EXPECT_EQ(g_lateHookRuns.load(), 1) << "the back end is in use: at once";
    EXPECT_FALSE(AddWindowBackendHook(nullptr));
}

} // namespace
} // namespace Platform::Windowing
