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

// The calling thread's CPU-time clock, which any thread of the process can
// read while the clock's thread lives. Taking it makes no system call.
using ThreadCpuClock = std::int32_t;
ThreadCpuClock GetCurrentThreadCpuClock();
// The CPU time the clock's thread has used so far, in nanoseconds; -1 when
// the clock cannot be read (its thread has ended). Never allocates.
std::int64_t ReadThreadCpuNanoseconds(ThreadCpuClock clock);

// The monotonic clock that std::chrono::steady_clock reads, as the kernel
// last updated it, in nanoseconds: never ahead of that clock and behind it by
// about one CoarseMonotonicTick() at most. A few loads, no system call and
// no time-stamp counter read; 0 when the clock cannot be read.
std::int64_t ReadCoarseMonotonicNanoseconds();
// The coarse clock's step, in nanoseconds (INT64_MAX when unknown).
std::int64_t CoarseMonotonicTick();

} // namespace Platform::OS
