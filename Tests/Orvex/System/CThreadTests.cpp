#include "Orvex/System/CThread.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/CWorkerThread.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Platform/OS/ThreadPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CThreadTests
{

using Orvex::System::CEvent;
using Orvex::System::CThread;
namespace OS = Platform::OS;

// Generous, so a loaded machine never fails a test that waits.
constexpr std::int32_t kLongWaitMs = 30000;

// What a test body records about the thread it runs on.
struct SProbe
{
    CThread* thread = nullptr;
    CEvent release{false};
    std::atomic<int> runs{0};
    std::atomic<std::uint32_t> seenId{0};
    std::atomic<bool> wasCurrent{false};
    std::atomic<bool> finished{false};
    bool result = true;
    OS::SThreadSchedule schedule;
    bool scheduleRead = false;
};

bool RecordAndReturn(void* data)
{
    auto* probe = static_cast<SProbe*>(data);
    probe->seenId = CThread::GetCurrentThreadId();
    probe->wasCurrent = probe->thread != nullptr && probe->thread->IsCurrentThread();
    probe->scheduleRead = OS::GetThreadSchedule(probe->seenId, probe->schedule);
    ++probe->runs;
    return probe->result;
}

bool WaitForRelease(void* data)
{
    auto* probe = static_cast<SProbe*>(data);
    probe->seenId = CThread::GetCurrentThreadId();
    ++probe->runs;
    probe->release.Wait(-1);
    probe->finished = true;
    return true;
}

TEST(CThread, PriorityIndexTruncatesTheClampedValueTimesSix)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float priority;
        int index;
    } cases[] = {
        {0.0f, 0},
        {0.16666665f, 0},
        {1.0f / 6.0f, 1},
        {2.0f / 6.0f, 2},
        {0.49999997f, 2},
        {0.5f, 3},
        {4.0f / 6.0f, 4},
        // 0.833333313 times 6 is 4.99999988 exactly, which rounds to 5 in
        // single precision (a double product would give 4).
        {0.833333313f, 5},
        {0.999f, 5},
        {1.0f, 6},
        {7.0f, 6},
        {infinity, 6},
        {-0.0f, 0},
        {-1.0f, 0},
        {-3.0f, 0},
        {-infinity, 0},
        {nan, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CThread::ComputePriorityIndex(c.priority), c.index) << c.priority;
}

TEST(CThread, RunsTheCallbackAndEndsWithItsResult)
{
    for (bool result : {true, false})
    {
        SProbe probe;
        probe.result = result;
        CThread thread(&RecordAndReturn, &probe, true);
        ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        std::uint32_t exitCode = 99;
        ASSERT_TRUE(thread.GetExitCode(exitCode));
        EXPECT_EQ(exitCode, result ? 1u : 0u);
        EXPECT_EQ(probe.runs, 1);
    }
}

TEST(CThread, NullCallbackEndsAtOnceWithExitCodeZero)
{
    CThread thread(nullptr, nullptr, true);
    EXPECT_NE(thread.GetThreadId(), 0u);
    ASSERT_EQ(thread.Wait(kLongWaitMs), CThread::kWaitEnded);
    std::uint32_t exitCode = 99;
    ASSERT_TRUE(thread.GetExitCode(exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(CThread, HasNoIdAndCannotBeWaitedForBeforeTheFirstStart)
{
    SProbe probe;
    CThread thread(&RecordAndReturn, &probe, false);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_EQ(thread.Wait(0), CThread::kWaitFailed);
    std::uint32_t exitCode = 0;
    EXPECT_FALSE(thread.GetExitCode(exitCode));
    EXPECT_EQ(probe.runs, 0);
}

TEST(CThread, KnowsItsIdFromTheFirstInstructionOfTheBody)
{
    SProbe probe;
    CThread thread(&RecordAndReturn, &probe, false);
    probe.thread = &thread;
    ASSERT_TRUE(thread.Start(-1.0f));
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_TRUE(probe.wasCurrent);
    EXPECT_EQ(thread.GetThreadId(), probe.seenId.load());
    EXPECT_NE(thread.GetThreadId(), CThread::GetCurrentThreadId());
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_TRUE(CThread::IsSameThreadId(thread.GetThreadId(), probe.seenId));
}

TEST(CThread, WaitTimesOutWhileTheBodyRunsAndEndsAfterIt)
{
    SProbe probe;
    CThread thread(&WaitForRelease, &probe, true);
    EXPECT_EQ(thread.Wait(0), CThread::kWaitTimeout);
    EXPECT_EQ(thread.Wait(20), CThread::kWaitTimeout);
    std::uint32_t exitCode = 0;
    EXPECT_FALSE(thread.GetExitCode(exitCode));

    probe.release.Set();
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_EQ(thread.Wait(0), CThread::kWaitEnded);
    EXPECT_TRUE(probe.finished);
}

TEST(CThread, OtherNegativeWaitsLastUntilTheThreadEnds)
{
    SProbe probe;
    CThread thread(&WaitForRelease, &probe, true);
    CThread releaser(
        [](void* data) {
            static_cast<SProbe*>(data)->release.Wait(50);
            static_cast<SProbe*>(data)->release.Set();
            return true;
        },
        &probe, true);
    EXPECT_EQ(thread.Wait(-5), CThread::kWaitEnded);
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(releaser.Wait(-1), CThread::kWaitEnded);
}

TEST(CThread, CanBeStartedAgainAfterItEnded)
{
    SProbe probe;
    CThread thread(&RecordAndReturn, &probe, true);
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    ASSERT_TRUE(thread.Start(-1.0f));
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_EQ(probe.runs, 2);
    EXPECT_EQ(thread.GetThreadId(), probe.seenId.load());
}

// Wait, GetExitCode, IsPriorityApplied and IsCurrentThread read the run that
// Start replaces (the sanitizers see a race or a freed run otherwise).
TEST(CThread, ItsRunCanBeReadFromAnotherThreadWhileTheOwnerRestartsIt)
{
    SProbe probe;
    CThread thread(&RecordAndReturn, &probe, false);
    ASSERT_TRUE(thread.Start(-1.0f));
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
        {
            std::uint32_t exitCode = 0;
            thread.Wait(0);
            thread.GetExitCode(exitCode);
            thread.IsPriorityApplied();
            EXPECT_FALSE(thread.IsCurrentThread());
        }
    });
    constexpr int kRestarts = 300;
    for (int i = 0; i < kRestarts; ++i)
    {
        ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        ASSERT_TRUE(thread.Start(-1.0f));
    }
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    done = true;
    reader.join();
    EXPECT_EQ(probe.runs, kRestarts + 1);
}

// The largest thread id plus one, when the ids come round quickly enough for a
// test; 0 otherwise.
long SmallThreadIdLimit()
{
    std::ifstream file("/proc/sys/kernel/pid_max");
    long limit = 0;
    if (!(file >> limit) || limit > 70000)
        return 0;
    return limit;
}

// Makes the kernel hand out one id, to a process that ends at once: a
// vfork-like clone, far cheaper than a thread under the sanitizers, and made
// by hand so that no sanitizer takes the process for a forked one. The child
// shares the suspended parent's memory and stack, so it touches neither: it
// only makes its exit call. Returns that id, or -1.
pid_t BurnOneId()
{
#if defined(__x86_64__)
    long result = 0;
    register long tls asm("r10") = 0;
    register long unused asm("r8") = 0;
    asm volatile("syscall\n\t"
                 "test %%rax, %%rax\n\t"
                 "jnz 1f\n\t"
                 "mov %[exitCall], %%eax\n\t"
                 "xor %%edi, %%edi\n\t"
                 "syscall\n\t"
                 "1:\n\t"
                 : "=a"(result)
                 : "a"(static_cast<long>(SYS_clone)), "D"(static_cast<long>(CLONE_VM | CLONE_VFORK | SIGCHLD)), "S"(0L),
                   "d"(0L), "r"(tls), "r"(unused), [exitCall] "i"(SYS_exit)
                 : "rcx", "r11", "memory");
    if (result <= 0)
        return -1;
    const auto child = static_cast<pid_t>(result);
    waitpid(child, nullptr, 0);
    return child;
#else
    return -1;
#endif
}

// Runs each probe on a new thread whose kernel id is the probe's: ids are
// handed out in a cycle, so ids are burnt until the cycle is just below a
// wanted one. False when other processes took an id each time round (four
// times).
bool RunOnThreadsWithIds(std::vector<std::pair<std::uint32_t, std::function<void()>>> probes, long idLimit)
{
    // Whether a wanted id comes within the next few ids after `id`.
    const auto nearWanted = [&probes](std::uint32_t id) {
        for (const auto& probe : probes)
            if (probe.first > id && probe.first <= id + 4)
                return true;
        return false;
    };
    for (long burnt = 0; burnt < 4 * idLimit && !probes.empty(); ++burnt)
    {
        const pid_t last = BurnOneId();
        if (last < 0)
            return false;
        // Near a wanted id the next ids go to threads instead, until they
        // pass it.
        for (std::uint32_t got = static_cast<std::uint32_t>(last); nearWanted(got);)
        {
            std::thread candidate([&] {
                got = CThread::GetCurrentThreadId();
                for (auto probe = probes.begin(); probe != probes.end(); ++probe)
                {
                    if (probe->first == got)
                    {
                        probe->second();
                        probes.erase(probe);
                        break;
                    }
                }
            });
            candidate.join();
        }
    }
    return probes.empty();
}

// Linux hands the id of an ended thread to a later one: that thread is not
// the object's, whose run has ended.
TEST(CThread, ALaterThreadWithTheIdOfAnEndedRunIsNotTheObjectsThread)
{
    const long idLimit = SmallThreadIdLimit();
    if (idLimit == 0)
        GTEST_SKIP() << "thread ids come round too slowly here";

    // The loop's thread is made first: its id comes round first, and its
    // probe makes no thread that could take the worker's id.
    Orvex::System::CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    const std::uint32_t loopId = loop.GetLoopThreadId();
    loop.Stop();

    std::atomic<std::uint32_t> workerId{0};
    Orvex::System::CEvent ran(false);
    OrvexTest::CFunctionCommand task([&] {
        workerId = CThread::GetCurrentThreadId();
        ran.Set();
    });
    Orvex::System::CWorkerThread worker(-1.0f, false);
    worker.SetTask(&task, false);
    ASSERT_TRUE(worker.Start());
    worker.Trigger();
    ASSERT_TRUE(ran.Wait(kLongWaitMs));
    worker.Stop();
    ran.Reset();

    bool workerRanAgain = false;
    bool loopTookTheThreadForItsOwn = true;
    const bool found = RunOnThreadsWithIds({{loopId, [&] { loopTookTheThreadForItsOwn = loop.IsCurrentThread(); }},
                                            {workerId.load(),
                                             [&] {
                                                 // A worker taking this thread for its own would start
                                                 // nothing.
                                                 EXPECT_TRUE(worker.Start());
                                                 worker.Trigger();
                                                 workerRanAgain = ran.Wait(kLongWaitMs);
                                             }}},
                                           idLimit);
    if (!found)
    {
        worker.Stop();
        GTEST_SKIP() << "the ids did not come round";
    }
    EXPECT_TRUE(workerRanAgain);
    EXPECT_FALSE(loopTookTheThreadForItsOwn);
    worker.Stop();
}

TEST(CThread, DestroyingItLetsARunningThreadFinishOnItsOwn)
{
    auto probe = std::make_unique<SProbe>();
    std::uint32_t threadId = 0;
    {
        CThread thread(&WaitForRelease, probe.get(), true);
        threadId = thread.GetThreadId();
        EXPECT_EQ(thread.Wait(0), CThread::kWaitTimeout);
    }
    EXPECT_FALSE(probe->finished);
    probe->release.Set();
    CThread::WaitForThread(threadId);
    EXPECT_TRUE(probe->finished);
}

TEST(CThread, WaitForThreadReturnsWhenTheThreadEnds)
{
    SProbe probe;
    CThread thread(&WaitForRelease, &probe, true);
    CThread releaser(
        [](void* data) {
            static_cast<SProbe*>(data)->release.Wait(50);
            static_cast<SProbe*>(data)->release.Set();
            return true;
        },
        &probe, true);
    CThread::WaitForThread(thread.GetThreadId());
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(releaser.Wait(-1), CThread::kWaitEnded);
}

TEST(CThread, WaitingForItselfOrForUnknownThreadsReturnsAtOnce)
{
    CThread::WaitForThread(0);
    CThread::WaitForThread(CThread::GetCurrentThreadId());

    struct SSelf
    {
        CThread* thread = nullptr;
        std::uint32_t ownWait = 0;
    } self;
    CThread thread(
        [](void* data) {
            auto* s = static_cast<SSelf*>(data);
            CThread::WaitForThread(CThread::GetCurrentThreadId());
            s->ownWait = s->thread->Wait(-1);
            return true;
        },
        &self, false);
    self.thread = &thread;
    ASSERT_TRUE(thread.Start(-1.0f));
    ASSERT_EQ(thread.Wait(kLongWaitMs), CThread::kWaitEnded);
    EXPECT_EQ(self.ownWait, CThread::kWaitFailed);
}

TEST(CThread, ACallbackThatThrowsEndsItsThreadOnly)
{
    CThread thread([](void*) -> bool { throw std::runtime_error("body failed"); }, nullptr, true);
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    std::uint32_t exitCode = 0;
    ASSERT_TRUE(thread.GetExitCode(exitCode));
    EXPECT_EQ(exitCode, CThread::kExitCodeException);
}

TEST(CThread, StartAppliesThePriorityLevelBeforeTheBody)
{
    const struct
    {
        float priority;
        OS::EThreadPriority level;
    } cases[] = {
        {0.0f, OS::EThreadPriority::Idle},         {0.2f, OS::EThreadPriority::Lowest},
        {0.5f, OS::EThreadPriority::Normal},       {0.999f, OS::EThreadPriority::Highest},
        {1.0f, OS::EThreadPriority::TimeCritical}, {7.0f, OS::EThreadPriority::TimeCritical},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.priority);
        SProbe probe;
        CThread thread(&RecordAndReturn, &probe, false);
        // Started even where Linux refuses a raised priority.
        ASSERT_TRUE(thread.Start(c.priority));
        ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        EXPECT_EQ(probe.runs, 1);
        ASSERT_TRUE(probe.scheduleRead);
        if (!thread.IsPriorityApplied())
            continue;
        const OS::SThreadSchedule expected = OS::GetScheduleForPriority(c.level, OS::GetProcessNiceValue());
        EXPECT_EQ(probe.schedule.realTime, expected.realTime);
        if (expected.realTime)
            EXPECT_EQ(probe.schedule.realTimePriority, expected.realTimePriority);
        else
            EXPECT_EQ(probe.schedule.niceValue, expected.niceValue);
    }
}

TEST(CThread, IdlePriorityIsAlwaysApplied)
{
    // Lowering a priority needs no privilege.
    SProbe probe;
    CThread thread(&RecordAndReturn, &probe, false);
    ASSERT_TRUE(thread.Start(0.0f));
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_TRUE(thread.IsPriorityApplied());
    EXPECT_EQ(probe.schedule.niceValue, 19);
}

// A thread started without a priority from a time-critical one runs at the
// process default, not at its creator's.
TEST(CThread, NegativePriorityStartsAtTheProcessDefault)
{
    struct SNested
    {
        SProbe inner;
    } nested;
    CThread outer(
        [](void* data) {
            auto* n = static_cast<SNested*>(data);
            CThread inner(&RecordAndReturn, &n->inner, true);
            return inner.Wait(-1) == CThread::kWaitEnded;
        },
        &nested, false);
    ASSERT_TRUE(outer.Start(1.0f));
    ASSERT_EQ(outer.Wait(-1), CThread::kWaitEnded);
    if (!outer.IsPriorityApplied())
        GTEST_SKIP() << "real time is not allowed here";
    ASSERT_TRUE(nested.inner.scheduleRead);
    EXPECT_FALSE(nested.inner.schedule.realTime);
    EXPECT_EQ(nested.inner.schedule.niceValue, OS::GetProcessNiceValue());
}

TEST(CThread, SetPriorityByIdClampsNegativesToIdleAndRefusesNaN)
{
    SProbe probe;
    CThread thread(&WaitForRelease, &probe, true);
    const std::uint32_t id = thread.GetThreadId();

    EXPECT_TRUE(CThread::SetPriority(id, -3.0f));
    OS::SThreadSchedule schedule;
    ASSERT_TRUE(OS::GetThreadSchedule(id, schedule));
    EXPECT_EQ(schedule.niceValue, 19);

    EXPECT_FALSE(CThread::SetPriority(id, std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(OS::GetThreadSchedule(id, schedule));
    EXPECT_EQ(schedule.niceValue, 19);

    probe.release.Set();
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_FALSE(CThread::SetPriority(0, 0.5f));
}

TEST(GetProcessorCount, ReportsAtLeastOneProcessor)
{
    EXPECT_GE(Orvex::System::GetProcessorCount(), 1);
}

} // namespace CThreadTests
