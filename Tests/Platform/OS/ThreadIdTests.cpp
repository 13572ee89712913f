#include "Platform/OS/ProcessorCount.h"
#include "Platform/OS/ThreadId.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <unistd.h>

namespace
{

using namespace Platform::OS;

TEST(ThreadId, IsTheKernelIdOfEachThread)
{
    const std::uint32_t mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);

    std::uint32_t other = 0;
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);

    // Tests run on the main thread, whose id is the process id.
    EXPECT_EQ(mine, static_cast<std::uint32_t>(getpid()));
}

TEST(ThreadId, OnlyLiveThreadsOfThisProcessAreFound)
{
    EXPECT_TRUE(IsThreadOfThisProcess(GetCurrentThreadId()));

    std::uint32_t ended = 0;
    std::thread([&ended] { ended = GetCurrentThreadId(); }).join();
    // join returns once the thread has cleared its id, a moment before the
    // kernel takes it off the process's task list.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IsThreadOfThisProcess(ended) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::uint32_t cases[] = {
        0u, ended, static_cast<std::uint32_t>(getppid()), static_cast<std::uint32_t>(INT_MAX) + 1u, 0xFFFFFFFFu,
    };
    for (std::uint32_t id : cases)
        EXPECT_FALSE(IsThreadOfThisProcess(id)) << id;
}

TEST(ProcessorCount, IsTheNumberOfOnlineProcessors)
{
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_EQ(GetProcessorCount(), static_cast<std::int32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace
