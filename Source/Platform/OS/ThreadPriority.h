#pragma once

#include <cstdint>

namespace Platform::OS
{

// The seven levels at which a framework thread can run, lowest first.
enum class EThreadPriority
{
    Idle,
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest,
    TimeCritical
};

// How Linux schedules a thread: time-sharing at a nice value (-20 strongest,
// 19 weakest), or first-in-first-out real time at a priority (1 to 99).
struct SThreadSchedule
{
    bool realTime = false;
    int niceValue = 0;
    int realTimePriority = 0;
};

// The schedule a level asks for, for a process whose threads start at
// processNiceValue. Idle is always the weakest nice value and TimeCritical is
// real time; the levels between are offsets from the process's nice value, so
// Normal is the process default. niceValue of TimeCritical is its fallback
// when real time is refused.
SThreadSchedule GetScheduleForPriority(EThreadPriority priority, int processNiceValue);

// The real-time priority of TimeCritical: above every time-sharing thread,
// leaving headroom above it for the system's own audio and interrupt threads.
constexpr int kTimeCriticalRealTimePriority = 70;

enum class EThreadPriorityResult
{
    Applied,      // the thread runs at the level's schedule
    Approximated, // Linux refused it; the closest schedule allowed is in place
    Refused,      // Linux refused any change; the thread runs as before
    NoSuchThread  // no thread of this process has that id
};

// Raising a priority needs CAP_SYS_NICE or room in RLIMIT_NICE / RLIMIT_RTPRIO;
// without them Linux refuses, and the thread simply keeps running. Lowering is
// always allowed. Safe to call from any thread, on any thread of the process.
EThreadPriorityResult SetThreadPriority(std::uint32_t threadId, EThreadPriority priority);

// Puts a thread at the process default (Normal): a new thread otherwise
// inherits the schedule of the thread that created it, real time included.
EThreadPriorityResult SetThreadDefaultPriority(std::uint32_t threadId);

// The thread's current schedule; false when no thread of this process has the
// id.
bool GetThreadSchedule(std::uint32_t threadId, SThreadSchedule& schedule);

// The nice value of the process's main thread when the program loaded.
int GetProcessNiceValue();

// The strongest nice value at or above `current` that an unprivileged thread
// may take towards `wanted` under the RLIMIT_NICE soft limit `niceLimit`
// (Linux allows 20 - niceLimit at best).
int GetClosestAllowedNiceValue(int wanted, int current, std::uint64_t niceLimit);

} // namespace Platform::OS
