/*
 * Turns a priority level into a Linux schedule and applies it to one thread, named by its kernel
 * id. A request first passes the check that the id belongs to this process, then becomes a
 * schedule computed from the process's nice value, and goes down the real-time or the time-sharing
 * path. Real time that is refused is retried within the resource limit and finally falls back to
 * time-sharing, which has a retry of its own. The process's nice value is the only shared state,
 * read once and then constant.
 */
#include "Platform/OS/ThreadPriority.h"

#include "Platform/OS/ThreadId.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

constexpr int kStrongestNice = -20;
constexpr int kWeakestNice = 19;

int ClampNice(int value)
{
    return std::clamp(value, kStrongestNice, kWeakestNice);
}

bool ReadNice(pid_t threadId, int& niceValue)
{
    // -1 is a valid nice value, so only errno tells a failure.
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (value == -1 && errno != 0)
        return false;
    niceValue = value;
    return true;
}

// Strips the reset-on-fork flag, which the kernel reports together with the policy; with it, a
// thread set by SetRealTime would not compare equal to SCHED_FIFO. A negative result passes
// through unmasked so that callers see the failure.
int ReadPolicy(pid_t threadId)
{
    const int policy = sched_getscheduler(threadId);
    return policy < 0 ? policy : (policy & ~SCHED_RESET_ON_FORK);
}

EThreadPriorityResult FailureFromErrno()
{
    return errno == ESRCH ? EThreadPriorityResult::NoSuchThread : EThreadPriorityResult::Refused;
}

// On Linux the nice value set through a thread id belongs to that thread only.
EThreadPriorityResult SetTimeSharing(pid_t threadId, int niceValue)
{
    const int policy = ReadPolicy(threadId);
    if (policy < 0)
        return FailureFromErrno();
    // Once the policy has changed, the thread no longer runs as before, so a nice value refused
    // later must give Approximated, not Refused.
    bool changed = false;
    if (policy != SCHED_OTHER)
    {
        sched_param param{};
        param.sched_priority = 0;
        if (sched_setscheduler(threadId, SCHED_OTHER, &param) != 0)
            return FailureFromErrno();
        changed = true;
    }
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceValue) == 0)
        return EThreadPriorityResult::Applied;
    if (errno == ESRCH)
        return EThreadPriorityResult::NoSuchThread;
    int current = 0;
    rlimit limit{};
    // errno has to be tested first, since ReadNice resets it.
    if ((errno == EACCES || errno == EPERM) && ReadNice(threadId, current) && getrlimit(RLIMIT_NICE, &limit) == 0)
    {
        const int closest = GetClosestAllowedNiceValue(niceValue, current, limit.rlim_cur);
        if (closest != current && setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), closest) == 0)
            return EThreadPriorityResult::Approximated;
    }
    return changed ? EThreadPriorityResult::Approximated : EThreadPriorityResult::Refused;
}

EThreadPriorityResult SetRealTime(pid_t threadId, const SThreadSchedule& schedule)
{
    // Reset on fork: threads and processes started from a time-critical thread
    // do not inherit real time.
    sched_param param{};
    param.sched_priority = schedule.realTimePriority;
    if (sched_setscheduler(threadId, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return EThreadPriorityResult::Applied;
    if (errno == ESRCH)
        return EThreadPriorityResult::NoSuchThread;

    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0)
    {
        // A limit of 50 turns a wish for 70 into 50. The minimum is taken in rlim_t, so an
        // unlimited value is cut down before the narrowing cast.
        param.sched_priority =
            static_cast<int>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(schedule.realTimePriority)));
        if (sched_setscheduler(threadId, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
            return EThreadPriorityResult::Approximated;
    }

    // No real time at all (no privilege, or a control group without real-time
    // runtime): the strongest time-sharing priority allowed.
    const EThreadPriorityResult fallback = SetTimeSharing(threadId, schedule.niceValue);
    // Even a nice value applied exactly is not the real time asked for.
    return fallback == EThreadPriorityResult::Applied ? EThreadPriorityResult::Approximated : fallback;
}

int ReadProcessNiceValue()
{
    // The main thread's id is the process id.
    int value = 0;
    return ReadNice(getpid(), value) ? value : 0;
}

// Read while the program loads, before any thread changes the main thread's
// priority.
[[maybe_unused]] const int g_processNiceValueAtLoad = GetProcessNiceValue();

} // namespace

int GetProcessNiceValue()
{
    // Fixed by the first call, so later changes to the main thread's priority do not shift the
    // levels.
    static const int value = ReadProcessNiceValue();
    return value;
}

// With a process nice value of 15, Lowest would be 25 and BelowNormal 20; both clamp to 19 and
// coincide with Idle.
SThreadSchedule GetScheduleForPriority(EThreadPriority priority, int processNiceValue)
{
    SThreadSchedule schedule;
    switch (priority)
    {
    case EThreadPriority::Idle: schedule.niceValue = kWeakestNice; break;
    case EThreadPriority::Lowest: schedule.niceValue = ClampNice(processNiceValue + 10); break;
    case EThreadPriority::BelowNormal: schedule.niceValue = ClampNice(processNiceValue + 5); break;
    case EThreadPriority::Normal: schedule.niceValue = ClampNice(processNiceValue); break;
    case EThreadPriority::AboveNormal: schedule.niceValue = ClampNice(processNiceValue - 5); break;
    case EThreadPriority::Highest: schedule.niceValue = ClampNice(processNiceValue - 10); break;
    case EThreadPriority::TimeCritical:
        schedule.realTime = true;
        schedule.niceValue = kStrongestNice;
        schedule.realTimePriority = kTimeCriticalRealTimePriority;
        break;
    }
    return schedule;
}

// A limit of 25 allows -5 at best, so going from 0 towards -10 yields -5. A limit of 0 gives 20,
// weaker than any nice value, and current is returned.
int GetClosestAllowedNiceValue(int wanted, int current, std::uint64_t niceLimit)
{
    if (wanted >= current)
        return wanted;
    // Capping at 40 before the cast keeps an unlimited value from overflowing int; it then gives
    // -20.
    const int strongestAllowed = 20 - static_cast<int>(std::min<std::uint64_t>(niceLimit, 40));
    const int closest = std::max(wanted, strongestAllowed);
    return closest < current ? closest : current;
}

EThreadPriorityResult SetThreadPriority(std::uint32_t threadId, EThreadPriority priority)
{
    // Has to come first: the scheduling calls below take id 0 as the calling thread and would also
    // accept ids of other processes.
    if (!IsThreadOfThisProcess(threadId))
        return EThreadPriorityResult::NoSuchThread;
    const SThreadSchedule schedule = GetScheduleForPriority(priority, GetProcessNiceValue());
    const pid_t id = static_cast<pid_t>(threadId);
    return schedule.realTime ? SetRealTime(id, schedule) : SetTimeSharing(id, schedule.niceValue);
}

EThreadPriorityResult SetThreadDefaultPriority(std::uint32_t threadId)
{
    SThreadSchedule current;
    if (!GetThreadSchedule(threadId, current))
        return EThreadPriorityResult::NoSuchThread;
    const int niceValue = GetScheduleForPriority(EThreadPriority::Normal, GetProcessNiceValue()).niceValue;
    // A real-time thread keeps a nice value too, so a matching one alone does not prove the
    // default schedule.
    if (!current.realTime && current.niceValue == niceValue)
        return EThreadPriorityResult::Applied;
    return SetTimeSharing(static_cast<pid_t>(threadId), niceValue);
}

bool GetThreadSchedule(std::uint32_t threadId, SThreadSchedule& schedule)
{
    if (!IsThreadOfThisProcess(threadId))
        return false;
    const pid_t id = static_cast<pid_t>(threadId);
    const int policy = ReadPolicy(id);
    sched_param param{};
    int niceValue = 0;
    // Every read must succeed before the first field is stored, which leaves schedule untouched on
    // failure.
    if (policy < 0 || sched_getparam(id, &param) != 0 || !ReadNice(id, niceValue))
        return false;
    schedule.realTime = policy == SCHED_FIFO || policy == SCHED_RR;
    schedule.realTimePriority = schedule.realTime ? param.sched_priority : 0;
    schedule.niceValue = niceValue;
    return true;
}

} // namespace Platform::OS
