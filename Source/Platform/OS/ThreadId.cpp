#include "Platform/OS/ThreadId.h"

#include <cerrno>
#include <climits>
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

} // namespace Platform::OS
