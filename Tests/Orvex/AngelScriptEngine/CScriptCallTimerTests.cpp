#include "Orvex/AngelScriptEngine/CScriptCallTimer.h"

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/System/PausePointControl.h"
#include "Platform/OS/ThreadId.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::CScriptCallTimer;
using Clock = std::chrono::steady_clock;

// A script engine (on the JIT unless HALVANE_SCRIPT_JIT=0) with an endless
// loop, a short loop, and a function that suspends its own call; its context
// is guarded by a timer of its own.
class CGuardedEngine
{
public:
    CGuardedEngine()
    {
        EXPECT_TRUE(m_engine.Init(&m_log));
        EXPECT_TRUE(m_engine.AddSectionFromMemory("guarded",
                                                  "double x; int turns;\n"
                                                  "void spin() { while (true) { x = x * 0.5 + 1.0; } }\n"
                                                  "void count() { for (int i = 0; i < 1000; ++i) turns += 1; }\n",
                                                  &m_log));
        EXPECT_TRUE(m_engine.Build(&m_log));
        m_timer.SetContext(m_engine.GetContext());
    }
    ~CGuardedEngine() { m_timer.SetContext(nullptr); }

    CScriptCallTimer& Timer() { return m_timer; }
    AngelScript::asIScriptContext* Context() { return m_engine.GetContext(); }

    AngelScript::asIScriptFunction* Function(const char* declaration)
    {
        return m_engine.GetModule()->GetFunctionByDecl(declaration);
    }

    // The function's run result, under the timer.
    int Run(const char* declaration) { return Run(Function(declaration)); }
    int Run(AngelScript::asIScriptFunction* function)
    {
        if (function == nullptr || Context()->Prepare(function) < 0)
            return -1000;
        m_timer.Start();
        const int result = Context()->Execute();
        m_fired = m_timer.Stop();
        if (m_fired)
            Context()->Unprepare();
        return result;
    }
    bool Fired() const { return m_fired; }

    // The context with a call of spin() that suspended itself before its
    // first turn: an abort turns it aborted, with no script code running.
    AngelScript::asIScriptContext* SuspendedSpin()
    {
        AngelScript::asIScriptContext* context = Context();
        if (context->Prepare(Function("void spin()")) >= 0)
        {
            context->Suspend();
            context->Execute();
        }
        return context;
    }

private:
    Orvex::CoreUtilities::CMemMessageLog m_log;
    CASEngine m_engine;
    CScriptCallTimer m_timer;
    bool m_fired = false;
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

TEST(CScriptCallTimerTest, AbortsAnEndlessLoopOnceItsDeadlinePasses)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    engine.Timer().SetDeadline(50);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_GE(Milliseconds(Clock::now() - start), 50.0);
    EXPECT_TRUE(engine.Fired());
    // The next call runs to its end.
    engine.Timer().SetDeadline(5000);
    EXPECT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run("void count()"));
    EXPECT_FALSE(engine.Fired());
}

TEST(CScriptCallTimerTest, CallsSharingADeadlineAreStoppedOnceItHasPassed)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    engine.Timer().SetDeadline(30);
    int finished = 0;
    while (!engine.Timer().HasExpired())
    {
        // A call may end either way while the deadline passes during it,
        // but none is aborted before.
        const int result = engine.Run("void count()");
        if (result == AngelScript::asEXECUTION_FINISHED)
            ++finished;
        else
        {
            ASSERT_EQ(AngelScript::asEXECUTION_ABORTED, result);
            ASSERT_TRUE(engine.Fired());
            ASSERT_TRUE(engine.Timer().HasExpired());
        }
    }
    EXPECT_GT(finished, 0);
    // Past the shared deadline a call is aborted at its first loop turn.
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_TRUE(engine.Fired());
}

std::int64_t CallTimerTestThreadCpu()
{
    return Platform::OS::ReadThreadCpuNanoseconds(Platform::OS::GetCurrentThreadCpuClock());
}

// A deadline set soon after another reuses that call's reading of the CPU
// clock: the CPU time the thread used in between still never cuts the new
// call's limit short.
TEST(CScriptCallTimerTest, ADeadlineFromAnEarlierReadingIsNeverEarly)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    engine.Timer().SetDeadline(5000);
    const std::int64_t busyUntil = CallTimerTestThreadCpu() + 3'000'000;
    while (CallTimerTestThreadCpu() < busyUntil)
    {
    }
    engine.Timer().SetDeadline(50);
    const std::int64_t start = CallTimerTestThreadCpu();
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_GE(CallTimerTestThreadCpu() - start, 50'000'000);
    EXPECT_TRUE(engine.Fired());
}

// Deadlines set faster than a reading of the CPU clock lives (one per audio
// block) take the watchdog's readings of the thread's clock: a deadline set
// on one of them still never cuts the call's limit short, whether the
// reading is older or younger than the moment the deadline is set.
TEST(CScriptCallTimerTest, DeadlinesOnTheWatchdogsReadingsAreNeverEarly)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    AngelScript::asIScriptFunction* count = engine.Function("void count()");
    for (int round = 0; round < 3; ++round)
    {
        // Blocks of about a millisecond of the thread's own time, for longer
        // than the watchdog takes to read the clock a few times.
        const Clock::time_point blocksEnd = Clock::now() + std::chrono::milliseconds(40);
        while (Clock::now() < blocksEnd)
        {
            engine.Timer().SetDeadline(5000);
            ASSERT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run(count));
            const std::int64_t busyUntil = CallTimerTestThreadCpu() + 1'000'000;
            while (CallTimerTestThreadCpu() < busyUntil)
            {
            }
        }
        engine.Timer().SetDeadline(30);
        const std::int64_t start = CallTimerTestThreadCpu();
        EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
        EXPECT_GE(CallTimerTestThreadCpu() - start, 30'000'000) << round;
        EXPECT_TRUE(engine.Fired());
    }
}

// Another timer's overdue calls, until the watchdog has aborted one: it has
// then finished whatever it was doing with the other timers.
void WaitForAWatchdogScan()
{
    CScriptCallTimer overdue;
    overdue.SetDeadline(0);
    bool fired = false;
    while (!fired)
    {
        overdue.Start();
        fired = overdue.Stop();
    }
}

// A context whose call suspended itself turns aborted when the watchdog
// aborts it, so whether it did is seen without running script code.
TEST(CScriptCallTimerTest, OnlyARunningCallIsAborted)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    AngelScript::asIScriptContext* context = engine.SuspendedSpin();
    ASSERT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());
    engine.Timer().SetDeadline(0);

    // Once the watchdog has aborted another timer's overdue call, it has
    // passed this idle, overdue one.
    WaitForAWatchdogScan();
    EXPECT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());

    engine.Timer().Start();
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
    while (context->GetState() == AngelScript::asEXECUTION_SUSPENDED && Clock::now() < limit)
        std::this_thread::yield();
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, context->GetState());
    EXPECT_TRUE(engine.Timer().Stop());
}

// The watchdog finds a call overdue and is held before it aborts; that call
// ends and the next one, with a new deadline, starts on the same timer. The
// abort named the call it found, so the next call runs on untouched.
TEST(CScriptCallTimerTest, ACallStartedAfterTheOverdueOneEndedIsNeverAborted)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    AngelScript::asIScriptContext* context = engine.SuspendedSpin();
    ASSERT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());

    Orvex::Testing::CPausePointControl pauses;
    pauses.HoldAt(Orvex::System::EPausePoint::ScriptWatchdogAborts);
    engine.Timer().SetDeadline(0);
    engine.Timer().Start();
    ASSERT_TRUE(pauses.WaitReached(Orvex::System::EPausePoint::ScriptWatchdogAborts));
    EXPECT_FALSE(engine.Timer().Stop());

    engine.Timer().SetDeadline(60000);
    engine.Timer().Start();
    pauses.Release(Orvex::System::EPausePoint::ScriptWatchdogAborts);
    WaitForAWatchdogScan();
    EXPECT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());
    EXPECT_FALSE(engine.Timer().Stop());
}

// The limit counts the calling thread's CPU time: a call that waits (as on a
// busy machine, where its thread waits for a processor) past the limit in
// real time is not stopped, as long as it has not used the time itself;
// under a deadline and under a call limit alike.
TEST(CScriptCallTimerTest, TimeACallSpendsWaitingDoesNotCount)
{
    struct Case
    {
        const char* name;
        bool callLimit;
    };
    for (const Case& c : {Case{"deadline", false}, Case{"call limit", true}})
    {
        SCOPED_TRACE(c.name);
        HalvaneTests::CWatchdog hang;
        CGuardedEngine engine;
        AngelScript::asIScriptContext* context = engine.SuspendedSpin();
        ASSERT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());

        if (c.callLimit)
            engine.Timer().SetCallLimit(50);
        else
            engine.Timer().SetDeadline(50);
        engine.Timer().Start();
        // A suspended call's thread uses no CPU time while it sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Another thread's overdue call makes the watchdog scan every timer;
        // once it has aborted that one, it has looked at this call past its
        // limit in real time.
        std::thread other(WaitForAWatchdogScan);
        other.join();
        EXPECT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());
        if (!c.callLimit)
        {
            EXPECT_FALSE(engine.Timer().HasExpired());
        }
        EXPECT_FALSE(engine.Timer().Stop());

        // Once the thread itself has used the time, the call is stopped.
        engine.Timer().Start();
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
        while (context->GetState() == AngelScript::asEXECUTION_SUSPENDED && Clock::now() < limit)
        {
        }
        EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, context->GetState());
        if (!c.callLimit)
        {
            EXPECT_TRUE(engine.Timer().HasExpired());
        }
        EXPECT_TRUE(engine.Timer().Stop());
    }
}

// Under a call limit the owner reads no clock: the watchdog times each call
// from when it first sees it running, so a runaway call is still stopped,
// and a call that ends in time is not.
TEST(CScriptCallTimerTest, ACallLimitStopsAnEndlessLoop)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    engine.Timer().SetCallLimit(50);
    EXPECT_FALSE(engine.Timer().HasExpired());
    const Clock::time_point start = Clock::now();
    const std::int64_t cpuStart = CallTimerTestThreadCpu();
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_GE(Milliseconds(Clock::now() - start), 50.0);
    EXPECT_GE(CallTimerTestThreadCpu() - cpuStart, 50'000'000);
    EXPECT_TRUE(engine.Fired());
    EXPECT_FALSE(engine.Timer().HasExpired());
    engine.Timer().SetCallLimit(5000);
    EXPECT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run("void count()"));
    EXPECT_FALSE(engine.Fired());
    // A deadline again after the limit.
    engine.Timer().SetDeadline(30);
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_TRUE(engine.Fired());
}

// Each call has the limit of its own: calls that together run (and wait)
// far longer than the limit are never stopped, while a runaway one among
// them is, and never before it has used the limit itself.
TEST(CScriptCallTimerTest, EachCallHasALimitOfItsOwn)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    AngelScript::asIScriptFunction* count = engine.Function("void count()");
    engine.Timer().SetCallLimit(20);
    for (int round = 0; round < 3; ++round)
    {
        // Blocks of about a millisecond of the thread's own time between
        // the calls, for longer than the limit and the watchdog's look.
        const Clock::time_point blocksEnd = Clock::now() + std::chrono::milliseconds(60);
        while (Clock::now() < blocksEnd)
        {
            ASSERT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run(count));
            ASSERT_FALSE(engine.Fired());
            const std::int64_t busyUntil = CallTimerTestThreadCpu() + 1'000'000;
            while (CallTimerTestThreadCpu() < busyUntil)
            {
            }
        }
        const std::int64_t start = CallTimerTestThreadCpu();
        EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
        EXPECT_GE(CallTimerTestThreadCpu() - start, 20'000'000) << round;
        EXPECT_TRUE(engine.Fired());
    }
}

// After a pause longer than the watchdog keeps looking for a timer's calls,
// the next call's start wakes it.
TEST(CScriptCallTimerTest, TheFirstCallAfterAPauseUnderACallLimitIsWatched)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    engine.Timer().SetCallLimit(30);
    ASSERT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run("void count()"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, engine.Run("void spin()"));
    EXPECT_TRUE(engine.Fired());
}

TEST(CScriptCallTimerTest, ACallStartedAfterTheOverdueOneEndedIsNeverAbortedUnderACallLimit)
{
    HalvaneTests::CWatchdog hang;
    CGuardedEngine engine;
    AngelScript::asIScriptContext* context = engine.SuspendedSpin();
    ASSERT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());

    Orvex::Testing::CPausePointControl pauses;
    pauses.HoldAt(Orvex::System::EPausePoint::ScriptWatchdogAborts);
    engine.Timer().SetCallLimit(1);
    engine.Timer().Start();
    // The call's thread uses its time until the watchdog finds it overdue.
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (!pauses.WaitReached(Orvex::System::EPausePoint::ScriptWatchdogAborts, std::chrono::seconds(0)) &&
           Clock::now() < limit)
    {
    }
    EXPECT_FALSE(engine.Timer().Stop());

    engine.Timer().SetCallLimit(60000);
    engine.Timer().Start();
    pauses.Release(Orvex::System::EPausePoint::ScriptWatchdogAborts);
    WaitForAWatchdogScan();
    EXPECT_EQ(AngelScript::asEXECUTION_SUSPENDED, context->GetState());
    EXPECT_FALSE(engine.Timer().Stop());
}

// More timers than one block of the watchdog's table: each aborts its own
// context only.
TEST(CScriptCallTimerTest, EachTimerAbortsItsOwnContext)
{
    HalvaneTests::CWatchdog hang;
    std::vector<std::unique_ptr<CScriptCallTimer>> idle(70);
    for (auto& timer : idle)
    {
        timer = std::make_unique<CScriptCallTimer>();
        timer->SetDeadline(0);
    }
    CGuardedEngine first;
    CGuardedEngine second;
    first.Timer().SetDeadline(40);
    second.Timer().SetDeadline(60000);
    int secondResult = 0;
    std::thread other([&] {
        secondResult = second.Run("void count()");
        AngelScript::asThreadCleanup();
    });
    EXPECT_EQ(AngelScript::asEXECUTION_ABORTED, first.Run("void spin()"));
    other.join();
    EXPECT_EQ(AngelScript::asEXECUTION_FINISHED, secondResult);
    EXPECT_FALSE(second.Fired());
}

TEST(CScriptCallTimerTest, GuardingACallAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    CGuardedEngine engine;
    AngelScript::asIScriptFunction* count = engine.Function("void count()");
    engine.Timer().SetDeadline(500);
    ASSERT_EQ(AngelScript::asEXECUTION_FINISHED, engine.Run(count));
    OrvexTest::CScopedAllocationCounter allocations;
    for (int call = 0; call < 200; ++call)
    {
        if (call % 2 == 0)
            engine.Timer().SetDeadline(500);
        else
            engine.Timer().SetCallLimit(500);
        engine.Run(count);
    }
    EXPECT_EQ(0, allocations.Count());
}

} // namespace
