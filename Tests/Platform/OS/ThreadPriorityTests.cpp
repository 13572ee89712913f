/*
 * Checks how priority levels become nice values or real-time priorities, and what happens when
 * these are set on live threads by id. The first three tests compare the mappings with fixed
 * tables. The later ones change real threads, read the schedule back and use the same mappings to
 * work out what to expect, so the outcome follows the nice value and limits the test process runs
 * with. Tests that alter the calling thread do it on a short-lived one, because without privilege
 * a thread cannot climb back from a weaker nice value.
 */
#include "Platform/OS/ThreadId.h"
#include "Platform/OS/ThreadPriority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <linux/capability.h>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace Platform::OS;

// Joins before returning, so a body may capture the caller's locals by reference. Whatever the
// body does to its own schedule or capabilities ends with the thread.
void RunOnNewThread(const std::function<void()>& body)
{
    std::thread(body).join();
}

// ASSERT_TRUE does not compile in a function that returns a value, so a failed read is recorded as
// a test failure and the schedule is returned all the same.
SThreadSchedule ReadOwnSchedule()
{
    SThreadSchedule schedule;
    EXPECT_TRUE(GetThreadSchedule(GetCurrentThreadId(), schedule));
    return schedule;
}

// Compares just the number that counts for the expected kind of schedule: the real-time priority
// for real time, the nice value otherwise.
void ExpectSchedule(const SThreadSchedule& actual, const SThreadSchedule& expected)
{
    EXPECT_EQ(actual.realTime, expected.realTime);
    if (expected.realTime)
        EXPECT_EQ(actual.realTimePriority, expected.realTimePriority);
    else
        EXPECT_EQ(actual.niceValue, expected.niceValue);
}

// Capabilities are per thread on Linux: this takes CAP_SYS_NICE from the
// calling thread only, as an unprivileged user runs.
void DropNicePrivilegeOfThisThread()
{
    // Pid 0 means the calling thread. Version 3 splits the capability sets over two 32-bit halves,
    // hence the two data elements and the index and mask macros.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The present sets are read first because capset replaces them whole: starting from zeroes
    // would drop every other capability as well.
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    // Both bits have to go. The kernel refuses an effective set that exceeds the permitted one,
    // and a bit left in permitted could be made effective again.
    data[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

std::uint64_t SoftLimit(int resource)
{
    rlimit limit{};
    EXPECT_EQ(getrlimit(resource, &limit), 0);
    return limit.rlim_cur;
}

TEST(ThreadPriority, LevelsMapToNiceOffsetsAroundTheProcessDefault)
{
    // Most levels add an offset to the process's value and the sum is held to -20..19: Lowest at
    // 15 would be 25 and gives 19, Highest at -15 would be -25 and gives -20. Idle is 19 whatever
    // the base, as the row with -10 shows.
    const struct
    {
        EThreadPriority level;
        int processNice;
        int expectedNice;
    } cases[] = {
        {EThreadPriority::Idle, 0, 19},        {EThreadPriority::Lowest, 0, 10},
        {EThreadPriority::BelowNormal, 0, 5},  {EThreadPriority::Normal, 0, 0},
        {EThreadPriority::AboveNormal, 0, -5}, {EThreadPriority::Highest, 0, -10},
        {EThreadPriority::Idle, -10, 19},      {EThreadPriority::Normal, 7, 7},
        {EThreadPriority::Lowest, 15, 19},     {EThreadPriority::Highest, -15, -20},
        {EThreadPriority::AboveNormal, 10, 5},
    };
    for (const auto& c : cases)
    {
        const SThreadSchedule schedule = GetScheduleForPriority(c.level, c.processNice);
        EXPECT_FALSE(schedule.realTime) << static_cast<int>(c.level);
        EXPECT_EQ(schedule.niceValue, c.expectedNice) << static_cast<int>(c.level) << " at " << c.processNice;
    }
}

TEST(ThreadPriority, TimeCriticalIsRealTimeWithTheStrongestNiceAsFallback)
{
    // The nice value is expected to be filled in beside the real-time priority, and to be -20 for
    // each process value, with no offset from it.
    for (int processNice : {-20, 0, 19})
    {
        const SThreadSchedule schedule = GetScheduleForPriority(EThreadPriority::TimeCritical, processNice);
        EXPECT_TRUE(schedule.realTime);
        EXPECT_EQ(schedule.realTimePriority, kTimeCriticalRealTimePriority);
        EXPECT_EQ(schedule.niceValue, -20);
    }
}

TEST(ThreadPriority, ClosestAllowedNiceFollowsTheNiceLimit)
{
    // The limit is in the form of RLIMIT_NICE, where a limit of n lets a thread go down to nice 20
    // - n. With a limit of 0 that gives 20, weaker than the current 10, so the thread keeps its
    // 10. With 1000 it gives -980, and the wanted -20 is reached.
    const struct
    {
        int wanted;
        int current;
        std::uint64_t limit;
        int expected;
    } cases[] = {
        {5, 0, 0, 5},                         // lowering is always allowed
        {0, 10, 0, 10},                       // no room to raise at all
        {-10, 10, 25, -5},                    // 20 - 25
        {0, 10, 15, 5},                       // 20 - 15
        {-10, 10, 40, -10},                   // the whole range
        {-20, 10, 1000, -20}, {-5, 0, 20, 0}, // the limit allows nothing above the current value
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetClosestAllowedNiceValue(c.wanted, c.current, c.limit), c.expected)
            << c.wanted << " from " << c.current << " with limit " << c.limit;
}

TEST(ThreadPriority, EachLevelIsAppliedOrReportedAsNot)
{
    const EThreadPriority levels[] = {
        EThreadPriority::Idle,        EThreadPriority::Lowest,  EThreadPriority::BelowNormal, EThreadPriority::Normal,
        EThreadPriority::AboveNormal, EThreadPriority::Highest, EThreadPriority::TimeCritical};
    for (EThreadPriority level : levels)
    {
        // Each level gets a fresh thread that starts from the inherited schedule. On a single
        // thread, Idle would come first and every later level would be a raise from 19.
        RunOnNewThread([level] {
            SCOPED_TRACE(static_cast<int>(level));
            const SThreadSchedule before = ReadOwnSchedule();
            const EThreadPriorityResult result = SetThreadPriority(GetCurrentThreadId(), level);
            const SThreadSchedule after = ReadOwnSchedule();
            // Which result comes back depends on the privileges of the test run, so each is held
            // to what it promises: Applied to the exact mapping, Refused to an unchanged schedule.
            // Anything else has to be Approximated, so NoSuchThread fails here.
            if (result == EThreadPriorityResult::Applied)
                ExpectSchedule(after, GetScheduleForPriority(level, GetProcessNiceValue()));
            else if (result == EThreadPriorityResult::Refused)
                ExpectSchedule(after, before);
            else
                EXPECT_EQ(result, EThreadPriorityResult::Approximated);
        });
    }
}

TEST(ThreadPriority, IsSetOnAnotherThreadById)
{
    std::uint32_t target = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(mutex);
        target = GetCurrentThreadId();
        changed.notify_all();
        // The wait gives up the mutex, which lets the test read target, and keeps the worker alive
        // so that its id stays valid while its priority is changed.
        changed.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // If the worker notified before this point, target is already non-zero and the wait ends
        // at once.
        changed.wait(lock, [&] { return target != 0; });
    }
    // Lowering is allowed to everyone, so this one always applies.
    EXPECT_EQ(SetThreadPriority(target, EThreadPriority::Idle), EThreadPriorityResult::Applied);
    SThreadSchedule schedule;
    ASSERT_TRUE(GetThreadSchedule(target, schedule));
    EXPECT_EQ(schedule.niceValue, 19);
    // The caller's own value must not have moved, which shows that the change reached one thread
    // and not the caller or the whole process.
    EXPECT_EQ(ReadOwnSchedule().niceValue, GetProcessNiceValue());
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that the change cannot fall between the worker's check of release
        // and its going to sleep, where the notification would be lost.
        release = true;
    }
    changed.notify_all();
    worker.join();
}

TEST(ThreadPriority, UnprivilegedRaisesAreRefusedAndTheThreadRunsOn)
{
    RunOnNewThread([] {
        DropNicePrivilegeOfThisThread();
        const std::uint32_t self = GetCurrentThreadId();
        // Starting from 19, the weakest value, turns the step to Normal below into a raise
        // whenever Normal is stronger than 19.
        ASSERT_EQ(SetThreadPriority(self, EThreadPriority::Idle), EThreadPriorityResult::Applied);

        const std::uint64_t niceLimit = SoftLimit(RLIMIT_NICE);
        // A process started at nice 19 has Normal at 19 too: no raise at all.
        const int normal = GetScheduleForPriority(EThreadPriority::Normal, GetProcessNiceValue()).niceValue;
        // With Normal at 0, a limit of 0 leaves the thread at 19 and the raise is Refused, a limit
        // of 15 reaches 5 and is Approximated, and a limit of 20 reaches 0 and is Applied.
        const int reachable = GetClosestAllowedNiceValue(normal, 19, niceLimit);
        EThreadPriorityResult expected = EThreadPriorityResult::Approximated;
        if (reachable == normal)
            expected = EThreadPriorityResult::Applied;
        else if (reachable == 19)
            expected = EThreadPriorityResult::Refused;
        EXPECT_EQ(SetThreadPriority(self, EThreadPriority::Normal), expected);
        EXPECT_EQ(ReadOwnSchedule().niceValue, reachable);

        // A soft limit of 0 without the capability rules real time out. The result may still be
        // Approximated or Refused, depending on the nice limit, so only Applied is excluded.
        if (SoftLimit(RLIMIT_RTPRIO) == 0)
        {
            EXPECT_NE(SetThreadPriority(self, EThreadPriority::TimeCritical), EThreadPriorityResult::Applied);
            EXPECT_FALSE(ReadOwnSchedule().realTime);
        }
    });
}

TEST(ThreadPriority, DefaultPriorityLeavesRealTime)
{
    RunOnNewThread([] {
        const std::uint32_t self = GetCurrentThreadId();
        if (SetThreadPriority(self, EThreadPriority::TimeCritical) != EThreadPriorityResult::Applied)
            GTEST_SKIP() << "real time is not allowed here";
        ASSERT_TRUE(ReadOwnSchedule().realTime);

        // Threads made by a real-time thread do not inherit real time.
        bool childRealTime = true;
        // By default a new thread takes over its creator's scheduling policy, so a false here has
        // to come from the way real time was set. The flag starts true so that a value never
        // written would fail.
        std::thread([&childRealTime] { childRealTime = ReadOwnSchedule().realTime; }).join();
        EXPECT_FALSE(childRealTime);

        EXPECT_EQ(SetThreadDefaultPriority(self), EThreadPriorityResult::Applied);
        const SThreadSchedule schedule = ReadOwnSchedule();
        EXPECT_FALSE(schedule.realTime);
        EXPECT_EQ(schedule.niceValue, GetProcessNiceValue());
    });
}

TEST(ThreadPriority, ThreadsOutsideThisProcessAreNeverTouched)
{
    std::uint32_t ended = 0;
    RunOnNewThread([&ended] { ended = GetCurrentThreadId(); });
    // A joined thread may still be finishing its exit in the kernel, where it
    // stays a member of the process for a moment.
    const std::string task = "/proc/self/task/" + std::to_string(ended);
    // Polls for up to 5000 steps of at least 1 ms, about five seconds, so a thread that never
    // leaves fails the assertion below instead of hanging the test.
    for (int i = 0; i < 5000 && access(task.c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(access(task.c_str(), F_OK), 0) << "the ended thread never left";
    // Three ways of being outside: no thread id at all, a thread that has ended, and the parent
    // process, which is alive but not ours.
    const std::uint32_t ids[] = {0u, ended, static_cast<std::uint32_t>(getppid())};
    for (std::uint32_t id : ids)
    {
        EXPECT_EQ(SetThreadPriority(id, EThreadPriority::Idle), EThreadPriorityResult::NoSuchThread) << id;
        EXPECT_EQ(SetThreadDefaultPriority(id), EThreadPriorityResult::NoSuchThread) << id;
        SThreadSchedule schedule;
        EXPECT_FALSE(GetThreadSchedule(id, schedule)) << id;
    }
    // Id 0 names the calling thread for the system calls: it must not have
    // been taken for this one.
    EXPECT_EQ(ReadOwnSchedule().niceValue, GetProcessNiceValue());
}

} // namespace
