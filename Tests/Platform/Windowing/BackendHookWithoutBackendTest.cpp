/*
 * Checks that a back end hook is accepted when the window system has no back end, but does not
 * run, even when the instance is asked for again afterwards.
 */
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Platform::Windowing
{
namespace
{

std::atomic<int> g_hookWithoutBackendRuns{0};

TEST(WindowBackendHooksWithoutBackEnd, NeverRun)
{
    WindowSystem::Instance();
    ASSERT_EQ(WindowSystem::Instance().Backend(), nullptr);
    EXPECT_TRUE(AddWindowBackendHook([] { ++g_hookWithoutBackendRuns; }));
    WindowSystem::Instance();
    EXPECT_EQ(g_hookWithoutBackendRuns.load(), 0) << "the audio side runs no layer above";
}

} // namespace
} // namespace Platform::Windowing
