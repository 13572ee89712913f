#include "Platform/OS/ThreadId.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform::OS
{

std::uint32_t GetCurrentThreadId()
{
    return static_cast<std::uint32_t>(gettid());
}

bool IsThreadOfThisProcess(std::uint32_t threadId)
{
    if (threadId == 0 || threadId > static_cast<std::uint32_t>(INT_MAX))
        return false;
    // Signal 0 only checks that the thread exists in the given thread group.
    return syscall(SYS_tgkill, getpid(), static_cast<pid_t>(threadId), 0) == 0;
}

ThreadCpuClock GetCurrentThreadCpuClock()
{
    clockid_t clock = CLOCK_MONOTONIC;
    // Should the clock be unavailable, real time stands in: it never runs
    // slower than the thread's CPU time.
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        clock = CLOCK_MONOTONIC;
    return static_cast<ThreadCpuClock>(clock);
}

std::int64_t ReadCoarseMonotonicNanoseconds()
{
    timespec time{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &time) != 0)
        return 0;
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t CoarseMonotonicTick()
{
    static const std::int64_t tick = [] {
        timespec resolution{};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0)
            return static_cast<std::int64_t>(INT64_MAX);
        return static_cast<std::int64_t>(resolution.tv_sec) * 1'000'000'000 + resolution.tv_nsec;
    }();
    return tick;
}

std::int64_t ReadThreadCpuNanoseconds(ThreadCpuClock clock)
{
    timespec time{};
    if (clock_gettime(static_cast<clockid_t>(clock), &time) != 0)
        return -1;
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace Platform::OS
