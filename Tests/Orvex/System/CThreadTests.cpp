#include "Orvex/System/CThread.h"

#include "Orvex/System/CEvent.h"
#include "Platform/OS/ThreadPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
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
        {0.0f, OS::EThreadPriority::Idle},
        {0.2f, OS::EThreadPriority::Lowest},
        {0.5f, OS::EThreadPriority::Normal},
        {0.999f, OS::EThreadPriority::Highest},
        {1.0f, OS::EThreadPriority::TimeCritical},
        {7.0f, OS::EThreadPriority::TimeCritical},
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

} // namespace
