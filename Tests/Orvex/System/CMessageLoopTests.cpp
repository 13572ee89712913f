#include "Orvex/System/CMessageLoop.h"

#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoopThread.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/PausePointControl.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Support/TestSync.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CMessageLoopTests
{

using Orvex::System::CEvent;
using Orvex::System::CMessageLoop;
using Orvex::System::CMessageLoopThread;
using Orvex::System::CThread;
using Orvex::System::EPausePoint;
using Orvex::Testing::CPausePointControl;
using OrvexTest::CCallBackCommand;
using OrvexTest::CFakeClock;
using OrvexTest::CFunctionCommand;
using OrvexTest::CGate;
using OrvexTest::kLongWaitMs;

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns once the loop has scanned its timers after this call and run every
// timer that scan found due: a period-0 probe runs on every pass, and its
// second run comes after the pass that served the first scan.
void Settle(CMessageLoop& loop)
{
    CFunctionCommand probe;
    loop.StartTimer(0, &probe);
    EXPECT_TRUE(WaitUntil([&] { return probe.runs >= 3; }));
    loop.StopTimer(&probe, false);
}

// ---------------------------------------------------------------------------
// Queued commands

TEST(CMessageLoop, RunsAsynchronousCommandsInOrderOnItsOwnThread)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    EXPECT_TRUE(loop.IsStarted());
    EXPECT_FALSE(loop.IsCurrentThread());

    std::mutex logMutex;
    std::vector<int> log;
    std::atomic<int> offLoopThread{0};
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_TRUE(loop.InvokeAsync(new CFunctionCommand([&, i] {
                                         if (!loop.IsCurrentThread())
                                             ++offLoopThread;
                                         std::lock_guard<std::mutex> lock(logMutex);
                                         log.push_back(i);
                                     }),
                                     true));
    }
    CFunctionCommand last;
    ASSERT_TRUE(loop.Invoke(&last, false));

    std::lock_guard<std::mutex> lock(logMutex);
    ASSERT_EQ(log.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(log[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(offLoopThread, 0);
}

TEST(CMessageLoop, InvokeBlocksUntilTheCommandRanAndWasDeleted)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::atomic<int> deletions{0};
    std::atomic<std::uint32_t> ranOn{0};
    auto* command = new CFunctionCommand([&] { ranOn = CThread::GetCurrentThreadId(); }, &deletions);
    ASSERT_TRUE(loop.Invoke(command, true));
    EXPECT_NE(ranOn.load(), 0u);
    EXPECT_NE(ranOn.load(), CThread::GetCurrentThreadId());
    EXPECT_EQ(deletions, 1);

    EXPECT_FALSE(loop.Invoke(nullptr, true));
    EXPECT_FALSE(loop.InvokeAsync(nullptr, true));
}

TEST(CMessageLoop, OnItsThreadInvokeRunsAtOnceAndInvokeAsyncQueues)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::vector<std::string> log; // touched on the loop thread only
    CFunctionCommand outer([&] {
        loop.InvokeAsync(new CFunctionCommand([&] { log.push_back("async"); }), true);
        loop.Invoke(new CFunctionCommand([&] { log.push_back("sync"); }), true);
        log.push_back("outer end");
    });
    ASSERT_TRUE(loop.Invoke(&outer, false));
    CFunctionCommand flush;
    ASSERT_TRUE(loop.Invoke(&flush, false));
    EXPECT_EQ(log, (std::vector<std::string>{"sync", "outer end", "async"}));
}

TEST(CMessageLoop, RunsWorkQueuedBeforeStart)
{
    CMessageLoop loop;
    EXPECT_FALSE(loop.IsStarted());
    CEvent commandRan(false);
    CEvent timerRan(false);
    CFunctionCommand command([&] { commandRan.Set(); });
    CFunctionCommand timer([&] { timerRan.Set(); });
    loop.InvokeAsync(&command, false);
    loop.StartTimer(10, &timer);
    EXPECT_FALSE(commandRan.Wait(0));
    ASSERT_TRUE(loop.Start(-1.0f));
    EXPECT_TRUE(commandRan.Wait(kLongWaitMs));
    EXPECT_TRUE(timerRan.Wait(kLongWaitMs));
    loop.StopTimer(&timer, false);
}

TEST(CMessageLoop, DestructionDeletesOwnedQueuedCommandsWithoutRunningThem)
{
    std::atomic<int> deletions{0};
    CFunctionCommand borrowed;
    std::vector<CFunctionCommand*> owned;
    {
        CMessageLoop loop;
        for (int i = 0; i < 3; ++i)
        {
            owned.push_back(new CFunctionCommand({}, &deletions));
            loop.InvokeAsync(owned.back(), true);
        }
        loop.InvokeAsync(&borrowed, false);
    }
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(borrowed.runs, 0);
}

// True while the thread of that kernel id sleeps (blocked on a lock, an event
// or a condition), as the kernel reports its state.
bool IsThreadSleeping(std::uint32_t threadId)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // "tid (name) S ...": the state follows the name, which may hold spaces.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

TEST(CMessageLoop, DestructionReleasesAWaitingInvokeWithoutRunningItsCommand)
{
    for (const bool startedAndStopped : {false, true})
    {
        SCOPED_TRACE(startedAndStopped ? "stopped loop" : "loop never started");
        HalvaneTests::CWatchdog watchdog;
        std::atomic<int> deletions{0};
        std::atomic<int> runs{0};
        auto* command = new CFunctionCommand([&] { ++runs; }, &deletions);
        std::atomic<std::uint32_t> callerId{0};
        std::atomic<bool> result{true};
        auto loop = std::make_unique<CMessageLoop>();
        if (startedAndStopped)
        {
            ASSERT_TRUE(loop->Start(-1.0f));
            loop->Stop();
        }
        // The caller gets the loop itself: it is still inside Invoke when the
        // owner resets its pointer.
        CMessageLoop* const shared = loop.get();
        std::thread caller([&, shared] {
            callerId = CThread::GetCurrentThreadId();
            result = shared->Invoke(command, true);
        });
        // Nothing else blocks the caller: once it sleeps it waits in Invoke,
        // with its command queued.
        ASSERT_TRUE(WaitUntil([&] { return callerId != 0 && IsThreadSleeping(callerId); }));
        ASSERT_TRUE(WaitUntil([&] { return IsThreadSleeping(callerId); }));
        loop.reset();
        caller.join();
        EXPECT_FALSE(result);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(deletions, 1);
    }
}

TEST(CMessageLoop, StopsAndRestartsKeepingItsWork)
{
    CMessageLoop loop;
    loop.Stop(); // never started: nothing happens
    ASSERT_TRUE(loop.Start(-1.0f));
    CFunctionCommand first;
    ASSERT_TRUE(loop.Invoke(&first, false));
    loop.Stop();
    EXPECT_FALSE(loop.IsStarted());

    CEvent ran(false);
    CFunctionCommand queuedWhileStopped([&] { ran.Set(); });
    loop.InvokeAsync(&queuedWhileStopped, false);
    EXPECT_FALSE(ran.Wait(20));
    ASSERT_TRUE(loop.Start(-1.0f));
    EXPECT_TRUE(ran.Wait(kLongWaitMs));
}

TEST(CMessageLoop, StopFromACommandEndsTheLoopAfterIt)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::atomic<bool> finished{false};
    CFunctionCommand stopper([&] {
        loop.Stop();
        finished = true;
    });
    CFunctionCommand afterStop;
    loop.InvokeAsync(&stopper, false);
    loop.InvokeAsync(&afterStop, false);
    ASSERT_TRUE(WaitUntil([&] { return !loop.IsStarted(); }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(afterStop.runs, 0);

    ASSERT_TRUE(loop.Start(-1.0f));
    CFunctionCommand sync;
    ASSERT_TRUE(loop.Invoke(&sync, false));
    EXPECT_EQ(afterStop.runs, 1);
}

TEST(CMessageLoop, AnIdleLoopWakesForANewCommand)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    // No timers: the loop waits without limit, so only the command wakes it.
    for (int i = 0; i < 3; ++i)
    {
        CEvent ran(false);
        CFunctionCommand command([&] { ran.Set(); });
        loop.InvokeAsync(&command, false);
        ASSERT_TRUE(ran.Wait(kLongWaitMs)) << "round " << i;
    }
}

// ---------------------------------------------------------------------------
// Timers on a clock stepped by hand

class CMessageLoopTimers : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loop->Start(-1.0f)); }

    CFakeClock clock;
    std::unique_ptr<CMessageLoop> loop = std::make_unique<CMessageLoop>();
};

TEST_F(CMessageLoopTimers, APeriodCountsFromTheStartOfThePreviousRun)
{
    // A 100 ms timer whose command takes 30 ms.
    CFunctionCommand timer([] { CFakeClock::AdvanceMs(30); });
    loop->StartTimer(100, &timer);
    Settle(*loop);
    EXPECT_EQ(timer.runs, 0);

    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return timer.runs == 1; }));
    // The run began at 100 and ended at 130: next due at 200, not 230.
    CFakeClock::AdvanceMs(69);
    Settle(*loop);
    EXPECT_EQ(timer.runs, 1);
    CFakeClock::AdvanceMs(1);
    ASSERT_TRUE(WaitUntil([&] { return timer.runs == 2; }));
    Settle(*loop);
    EXPECT_EQ(timer.runs, 2);
    loop->StopTimer(&timer, false);
}

// Timers of one period started apart share one wake-up per period: the later
// one runs early once, with the first, and stays in step.
TEST_F(CMessageLoopTimers, TimersOfOnePeriodFallIntoStep)
{
    CFunctionCommand first;
    CFunctionCommand second;
    loop->StartTimer(100, &first);
    CFakeClock::AdvanceMs(40);
    loop->StartTimer(100, &second);
    Settle(*loop);
    CFakeClock::AdvanceMs(60);
    ASSERT_TRUE(WaitUntil([&] { return first.runs == 1 && second.runs == 1; }));
    for (int period = 2; period <= 3; ++period)
    {
        CFakeClock::AdvanceMs(99);
        Settle(*loop);
        EXPECT_EQ(first.runs + second.runs, 2 * (period - 1));
        CFakeClock::AdvanceMs(1);
        ASSERT_TRUE(WaitUntil([&] { return first.runs == period && second.runs == period; }));
    }
    loop->StopTimer(&first, false);
    loop->StopTimer(&second, false);
}

// A timer of twice the period joins the shorter one's runs; one of an
// unrelated period keeps its own time.
TEST_F(CMessageLoopTimers, OnlyTimersOfMultiplePeriodsRunEarly)
{
    CFunctionCommand fast;
    CFunctionCommand twice;
    CFunctionCommand unrelated;
    loop->StartTimer(100, &fast);
    CFakeClock::AdvanceMs(30);
    loop->StartTimer(200, &twice);
    loop->StartTimer(250, &unrelated);
    Settle(*loop);
    // At 100 the fast one is due: the 200 ms one (130 away) is not pulled.
    CFakeClock::AdvanceMs(70);
    ASSERT_TRUE(WaitUntil([&] { return fast.runs == 1; }));
    Settle(*loop);
    EXPECT_EQ(twice.runs + unrelated.runs, 0);
    // At 200 it is 30 ms away and joins; the 250 ms one, 80 ms away, waits.
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return fast.runs == 2 && twice.runs == 1; }));
    Settle(*loop);
    EXPECT_EQ(unrelated.runs, 0);
    CFakeClock::AdvanceMs(80);
    ASSERT_TRUE(WaitUntil([&] { return unrelated.runs == 1; }));
    // From now on the 200 ms one runs with every second fast run.
    CFakeClock::AdvanceMs(20);
    ASSERT_TRUE(WaitUntil([&] { return fast.runs == 3; }));
    Settle(*loop);
    EXPECT_EQ(twice.runs, 1);
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return fast.runs == 4 && twice.runs == 2; }));
    for (CFunctionCommand* timer : {&fast, &twice, &unrelated})
        loop->StopTimer(timer, false);
}

TEST_F(CMessageLoopTimers, ALateTimerRunsOnceAtOnceWithoutCatchingUp)
{
    // A 100 ms timer whose first run blocks for 350 ms.
    CFunctionCommand* self = nullptr;
    CFunctionCommand timer([&] {
        if (self->runs == 1)
            CFakeClock::AdvanceMs(350);
    });
    self = &timer;
    loop->StartTimer(100, &timer);
    CFakeClock::AdvanceMs(100);
    // The second run needs no more time to pass: it is due when the first
    // returns.
    ASSERT_TRUE(WaitUntil([&] { return timer.runs == 2; }));
    Settle(*loop);
    EXPECT_EQ(timer.runs, 2) << "missed periods must not be caught up";
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return timer.runs == 3; }));
    loop->StopTimer(&timer, false);
}

TEST_F(CMessageLoopTimers, PeriodZeroRunsOnEveryPass)
{
    CFunctionCommand timer;
    loop->StartTimer(0, &timer);
    EXPECT_TRUE(WaitUntil([&] { return timer.runs >= 20; }));
    loop->StopTimer(&timer, false);
}

TEST_F(CMessageLoopTimers, RestartingATimerRestartsItsCountdownAndCancelsADueRun)
{
    // Two timers fall due in the same scan; the first to run holds the loop
    // while the other waits in the due list, and the other is restarted.
    CGate release;
    CEvent firstRunning(false);
    std::atomic<int> firstRunner{-1};
    std::unique_ptr<CFunctionCommand> timers[2];
    for (int i = 0; i < 2; ++i)
    {
        timers[i] = std::make_unique<CFunctionCommand>([&, i] {
            int expected = -1;
            if (firstRunner.compare_exchange_strong(expected, i))
            {
                firstRunning.Set();
                release.Pass();
            }
        });
        loop->StartTimer(100, timers[i].get());
    }
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(firstRunning.Wait(kLongWaitMs));
    CFunctionCommand& waiting = *timers[1 - firstRunner.load()];
    ASSERT_EQ(waiting.runs, 0);
    loop->StartTimer(150, &waiting);
    release.Open();
    Settle(*loop);
    EXPECT_EQ(waiting.runs, 0) << "the due run was cancelled";
    CFakeClock::AdvanceMs(149);
    Settle(*loop);
    EXPECT_EQ(waiting.runs, 0);
    CFakeClock::AdvanceMs(1);
    EXPECT_TRUE(WaitUntil([&] { return waiting.runs == 1; }));
    for (auto& timer : timers)
        loop->StopTimer(timer.get(), false);
}

TEST_F(CMessageLoopTimers, ATimerStoppedFromItsOwnCommandIsDeletedAfterItReturns)
{
    std::atomic<int> deletions{0};
    std::atomic<bool> touchedAfterStop{false};
    CFunctionCommand* self = nullptr;
    self = new CFunctionCommand(
        [&] {
            loop->StopTimer(self, true);
            // Still alive: the deletion waits for this run to return.
            touchedAfterStop = self->runs.load() == 1;
        },
        &deletions);
    loop->StartTimer(100, self);
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return deletions == 1; }));
    EXPECT_TRUE(touchedAfterStop);
    CFakeClock::AdvanceMs(500);
    Settle(*loop);
    EXPECT_EQ(deletions, 1);
}

TEST_F(CMessageLoopTimers, StopTimerFromAnotherThreadWaitsForTheRunInProgress)
{
    std::atomic<int> deletions{0};
    std::atomic<bool> runFinished{false};
    CEvent running(false);
    CGate release;
    auto* timer = new CFunctionCommand(
        [&] {
            running.Set();
            release.Pass();
            runFinished = true;
        },
        &deletions);
    loop->StartTimer(100, timer);
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(running.Wait(kLongWaitMs));

    std::atomic<bool> stopReturned{false};
    std::thread stopper([&] {
        loop->StopTimer(timer, true);
        stopReturned = true;
    });
    CEvent(false).Wait(30);
    EXPECT_FALSE(stopReturned) << "returned during the run";
    release.Open();
    stopper.join();
    EXPECT_TRUE(runFinished);
    EXPECT_EQ(deletions, 1);
}

TEST_F(CMessageLoopTimers, StopTimerWithoutATimerOnlyDeletesWhenAsked)
{
    std::atomic<int> deletions{0};
    auto* command = new CFunctionCommand({}, &deletions);
    loop->StopTimer(command, false);
    EXPECT_EQ(deletions, 0);
    loop->StopTimer(command, true);
    EXPECT_EQ(deletions, 1);
    loop->StopTimer(nullptr, true);
}

TEST_F(CMessageLoopTimers, TimersAndCommandsMayStartAndStopOtherTimers)
{
    CFunctionCommand other;
    CFunctionCommand starter([&] { loop->StartTimer(50, &other); });
    CFunctionCommand stopper([&] { loop->StopTimer(&other, false); });
    loop->StartTimer(100, &starter);
    CFakeClock::AdvanceMs(100);
    ASSERT_TRUE(WaitUntil([&] { return starter.runs == 1; }));
    loop->StopTimer(&starter, false);
    CFakeClock::AdvanceMs(50);
    ASSERT_TRUE(WaitUntil([&] { return other.runs == 1; }));
    ASSERT_TRUE(loop->Invoke(&stopper, false));
    CFakeClock::AdvanceMs(500);
    Settle(*loop);
    EXPECT_EQ(other.runs, 1);
}

TEST_F(CMessageLoopTimers, TheTimerSerializerTicksOnTheLoop)
{
    CFunctionCommand timer;
    std::atomic<bool> onLoopThread{true};
    CFunctionCommand checker([&] {
        if (!loop->IsCurrentThread())
            onLoopThread = false;
    });
    CFunctionCommand start([&] {
        loop->GetTimerSerializer().StartTimer(20, &timer);
        loop->GetTimerSerializer().StartTimer(20, &checker);
    });
    ASSERT_TRUE(loop->Invoke(&start, false));
    for (int i = 0; i < 3; ++i)
    {
        CFakeClock::AdvanceMs(10);
        Settle(*loop);
    }
    // 30 ms on entries of 20 ms (so a 20 ms base timer): one run each.
    EXPECT_EQ(timer.runs, 1);
    EXPECT_TRUE(onLoopThread);
    CFunctionCommand stop([&] {
        loop->GetTimerSerializer().StopTimer(&timer, false);
        loop->GetTimerSerializer().StopTimer(&checker, false);
    });
    ASSERT_TRUE(loop->Invoke(&stop, false));
}

// ---------------------------------------------------------------------------
// Real time

TEST(CMessageLoopRealTime, RepeatsATimerNoSoonerThanItsPeriod)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::atomic<std::int64_t> fifthRunNs{0};
    CFunctionCommand* self = nullptr;
    CFunctionCommand timer([&] {
        if (self->runs == 5)
            fifthRunNs = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    self = &timer;
    const std::int64_t startNs = std::chrono::steady_clock::now().time_since_epoch().count();
    loop.StartTimer(20, &timer);
    // The fifth run's time, not its count: the count goes up before the run
    // records its time.
    ASSERT_TRUE(WaitUntil([&] { return fifthRunNs.load() != 0; }));
    loop.StopTimer(&timer, false);
    // Each run starts at least one period after the previous one's start.
    EXPECT_GE(fifthRunNs.load() - startNs, std::int64_t{100000000});
}

// ---------------------------------------------------------------------------
// Starting, stopping and destroying across threads

// The body may end before Start looks: its first command stops the loop.
TEST(CMessageLoop, StartReturnsWhenTheFirstCommandStopsTheLoop)
{
    HalvaneTests::CWatchdog watchdog;
    CPausePointControl control;
    CMessageLoop loop;
    CEvent stopped(false);
    CFunctionCommand stop([&] {
        loop.Stop();
        stopped.Set();
    });
    loop.InvokeAsync(&stop, false);
    // Start is held until that body has ended.
    control.OnReach(EPausePoint::LoopStartWaitsForBegin, [&] {
        ASSERT_TRUE(stopped.Wait(kLongWaitMs));
        EXPECT_TRUE(WaitUntil([&] { return !loop.IsStarted(); }));
    });
    EXPECT_TRUE(loop.Start(-1.0f)) << "returned at all: a hang aborts through the watchdog";
    EXPECT_EQ(stop.runs, 1);

    // And it starts again.
    CFunctionCommand command;
    ASSERT_TRUE(loop.Start(-1.0f));
    EXPECT_TRUE(loop.Invoke(&command, false));
    EXPECT_EQ(command.runs, 1);
}

// A loop stopped by its own command and started again from another thread
// before its body has left.
TEST(CMessageLoop, ARestartWaitsForTheBodyThatStoppedItself)
{
    HalvaneTests::CWatchdog watchdog;
    CPausePointControl control;
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    CFunctionCommand stop([&] { loop.Stop(); });
    control.HoldAt(EPausePoint::LoopBodyAfterCommand);
    loop.InvokeAsync(&stop, false);
    ASSERT_TRUE(control.WaitReached(EPausePoint::LoopBodyAfterCommand));
    // The body goes on only once the restart is on its way.
    control.OnReach(EPausePoint::LoopStartWaitsForBody, [&] { control.Release(EPausePoint::LoopBodyAfterCommand); });

    ASSERT_TRUE(loop.Start(-1.0f)) << "returned at all: a hang aborts through the watchdog";
    EXPECT_TRUE(loop.IsStarted());
    CFunctionCommand command;
    EXPECT_TRUE(loop.Invoke(&command, false));
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(stop.runs, 1);
}

// The destructor may free the loop as soon as a caller's item is queued:
// nothing of the loop may be touched after that. The second point, one step
// later, is the control.
TEST(CMessageLoop, AnInvokeOvertakenByTheDestructorTouchesNothingOfTheLoop)
{
    for (const EPausePoint point : {EPausePoint::LoopInvokeQueued, EPausePoint::LoopInvokeWaiting})
    {
        HalvaneTests::CWatchdog watchdog;
        CPausePointControl control;
        control.HoldAt(point);
        // Never started, so the item stays queued until the destructor drops
        // it.
        auto loop = std::make_unique<CMessageLoop>();
        CMessageLoop* raw = loop.get();
        CFunctionCommand command;
        std::atomic<bool> result{true};
        std::thread caller([&] { result = raw->Invoke(&command, false); });
        ASSERT_TRUE(control.WaitReached(point));
        loop.reset();
        control.Release(point);
        caller.join();
        EXPECT_FALSE(result.load());
        EXPECT_EQ(command.runs, 0);
    }
}

// A timer's command calls the loop thread that is stopping that timer.
TEST(CMessageLoop, StopTimerServesTheCallsOfTheRunItWaitsFor)
{
    HalvaneTests::CWatchdog watchdog;
    CMessageLoop timers;
    CMessageLoop stopper;
    ASSERT_TRUE(timers.Start(-1.0f));
    ASSERT_TRUE(stopper.Start(-1.0f));
    CCallBackCommand timer(stopper);
    CEvent stopped(false);
    CFunctionCommand stop([&] {
        ASSERT_TRUE(timer.started.Wait(kLongWaitMs));
        timers.StopTimer(&timer, false);
        // The run it waited for is over.
        EXPECT_TRUE(timer.finished.Wait(0));
        stopped.Set();
    });
    stopper.InvokeAsync(&stop, false);
    timers.StartTimer(0, &timer);
    EXPECT_TRUE(stopped.Wait(kLongWaitMs));
    EXPECT_TRUE(timer.finished.Wait(kLongWaitMs));
}

// ---------------------------------------------------------------------------
// Shared loop thread

struct SOwnerA
{
};

TEST(CMessageLoopThread, RunsFromConstructionAndIsSharedPerOwnerClass)
{
    using SharedLoop = Orvex::Core::TSingletonInstance<CMessageLoopThread, SOwnerA, Orvex::System::CCriticalSection>;
    {
        SharedLoop first;
        SharedLoop second;
        CMessageLoopThread* loop = first.Get();
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(second.Get(), loop);
        EXPECT_TRUE(loop->IsStarted());
        CFunctionCommand command;
        ASSERT_TRUE(loop->Invoke(&command, false));
        EXPECT_EQ(command.runs, 1);
    }
    EXPECT_EQ(SharedLoop::GetUserCount(), 0);
}

} // namespace CMessageLoopTests
