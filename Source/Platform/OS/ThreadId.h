#pragma once

#include <cstdint>

namespace Platform::OS
{

// The calling thread's kernel thread id (never 0). Ids are unique among the
// threads alive in the system; the kernel may reuse the id of a thread that
// has ended.
std::uint32_t GetCurrentThreadId();

// Whether a thread with this id is alive in this process. Ids of other
// processes are never reported, so callers cannot reach beyond the process.
bool IsThreadOfThisProcess(std::uint32_t threadId);

} // namespace Platform::OS
