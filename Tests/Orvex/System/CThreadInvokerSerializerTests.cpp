/*
 * Tests a serializer that queues commands and hands them to a target invoker in order, either
 * through a flush request posted to the target or through a periodic timer. The early tests use
 * one thread: a hand-pumped target and a hand-fired timer provider hold the work back, so the
 * state between queueing and running can be checked. Command logs record starts, threads and
 * deletions, which shows both order and ownership. The last two tests use real threads to check
 * the order each client sees and a stop made during a running flush. Objects that queued commands
 * refer to must outlive the serializer unless its queue is emptied first.
 */
#include "Orvex/System/CThreadInvokerSerializer.h"

#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/ITimerProvider.h"
#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/ThreadTestCommands.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex::System
{
namespace
{

using Testing::CCommandLog;
using Testing::CLoggedCommand;
using Testing::CWatchdog;

// A target that keeps what it is given until the test pumps it.
class CManualInvoker : public IThreadInvoker
{
public:
    // Requests that were never pumped end here unrun; each holder deletes its command if it was
    // handed over as owned.
    ~CManualInvoker() override { m_queue.clear(); }

    bool Invoke(Core::ICommand* command, bool deleteAfter) override
    {
        ++invokes;
        // Takes ownership before the run, so an owned command is deleted however this method is
        // left, and also when nothing is executed.
        Core::TOwnership<Core::ICommand> holder(command, deleteAfter ? 1 : 0);
        if (command != nullptr)
            command->Execute();
        return true;
    }

    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
    {
        // The holder sits behind a unique_ptr, so Pump can move it out of the queue without moving
        // or copying the ownership itself.
        m_queue.push_back(std::make_unique<Core::TOwnership<Core::ICommand>>(command, deleteAfter ? 1 : 0));
        return true;
    }

    // Answers with whatever the test put in the flag, not with the real calling thread.
    bool IsCurrentThread() override { return current; }

    std::size_t Queued() const { return m_queue.size(); }

    // Runs what was posted, including what the runs post.
    void Pump()
    {
        while (!m_queue.empty())
        {
            // Taken off the queue before it runs, because Execute may post to this same queue. The
            // holder ends with each pass, so an owned command is deleted before the next one
            // starts.
            std::unique_ptr<Core::TOwnership<Core::ICommand>> item = std::move(m_queue.front());
            m_queue.pop_front();
            if (item->Get() != nullptr)
                item->Get()->Execute();
        }
    }

    int invokes = 0;
    bool current = false;

private:
    std::deque<std::unique_ptr<Core::TOwnership<Core::ICommand>>> m_queue;
};

// Keeps timers as plain records and lets no time pass: a period is only stored for checking, and
// Fire stands for one tick of every timer present.
class CFakeTimerProvider : public ITimerProvider
{
public:
    struct STimer
    {
        Core::ICommand* command;
        std::int32_t periodMs;
    };

    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override
    {
        // Replaces an earlier timer of the same command, so there is at most one entry per command
        // and a restart with a new period shows up as a changed entry.
        StopTimer(command, false);
        timers.push_back(STimer{command, periodMs});
        // Counts restarts too, which lets a test tell an unchanged timer from one replaced by an
        // equal one.
        ++starts;
    }

    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->command == command)
            {
                timers.erase(it);
                // The erase invalidates the iterator, so the loop must not go on.
                break;
            }
        if (deleteCommand)
            delete command;
    }

    void Fire()
    {
        // Iterates over a copy, since a command that runs may start or stop timers and so change
        // the vector.
        const std::vector<STimer> due = timers;
        for (const STimer& timer : due)
            timer.command->Execute();
    }

    std::vector<STimer> timers;
    int starts = 0;
};

TEST(CThreadInvokerSerializer, HundredPostsMakeOneFlushRequestThatRunsAllInOrder)
{
    // Declared first: the serializer deletes the commands it still holds
    // when it goes, and they count into the log.
    CCommandLog log;
    CManualInvoker target;
    // Without a timer provider the period of 50 has no timer to drive it, so flushes are requested
    // from the target.
    CThreadInvokerSerializer serializer(&target, nullptr, 50);
    serializer.Start();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(serializer.InvokeAsync(new CLoggedCommand(log, i), true));
    // The first post makes the request and the other 99 find it still pending. Nothing runs until
    // the target gets its turn.
    EXPECT_EQ(target.Queued(), 1u);
    EXPECT_EQ(log.Runs(), 0);

    target.Pump();
    const std::vector<int> started = log.Started();
    ASSERT_EQ(started.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(started[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(log.Deleted(), 100);

    // An emptied queue asks again.
    serializer.InvokeAsync(new CLoggedCommand(log, 100), true);
    // The pump used up the first request, so the one counted here is new. Command 100 is left
    // unrun for the serializer's destructor to delete.
    EXPECT_EQ(target.Queued(), 1u);
    serializer.Stop();
}

TEST(CThreadInvokerSerializer, CommandsQueuedDuringAFlushRunInTheSameFlush)
{
    CManualInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    CCommandLog log;
    // Command 1 posts command 2 from inside its own run, so InvokeAsync is entered on the flushing
    // thread and must accept the command without blocking on that flush.
    serializer.InvokeAsync(
        new CLoggedCommand(log, 1, [&] { EXPECT_TRUE(serializer.InvokeAsync(new CLoggedCommand(log, 2), true)); }),
        true);
    ASSERT_EQ(target.Queued(), 1u);
    target.Pump();
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2}));
    serializer.Stop();
}

TEST(CThreadInvokerSerializer, WaitsForStartBeforeRunningQueuedCommands)
{
    CCommandLog log;
    CManualInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.InvokeAsync(new CLoggedCommand(log, 1), true);
    serializer.InvokeAsync(new CLoggedCommand(log, 2), true);
    target.Pump();
    EXPECT_EQ(log.Runs(), 0);

    serializer.Start();
    // Both commands came before Start and their earlier request is gone, so Start itself must ask
    // for a flush; otherwise they would wait for the next post.
    EXPECT_EQ(target.Queued(), 1u);
    target.Pump();
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2}));

    serializer.Stop();
    // Command 3 stays queued after Stop and is deleted with the serializer, which is why the log
    // is declared before it.
    serializer.InvokeAsync(new CLoggedCommand(log, 3), true);
    target.Pump();
    EXPECT_EQ(log.Runs(), 2);
}

TEST(CThreadInvokerSerializer, FlushNowRunsOnTheCallerOnlyWhileActiveThenDropsTheRest)
{
    struct SCase
    {
        bool active;
        int expectedRuns;
    };
    for (const SCase& testCase : {SCase{false, 0}, SCase{true, 2}})
    {
        SCOPED_TRACE(testCase.active);
        CManualInvoker target;
        CThreadInvokerSerializer serializer(&target, nullptr, 0);
        CCommandLog log;
        // Lives on the stack and is queued as not owned, so the serializer must never delete it.
        // It also goes before the serializer does, which works because FlushNow leaves the queue
        // empty in both cases.
        CLoggedCommand kept(log, 3);
        serializer.InvokeAsync(new CLoggedCommand(log, 1), true);
        serializer.InvokeAsync(&kept, false);
        if (testCase.active)
            serializer.Start();

        serializer.FlushNow();
        EXPECT_EQ(log.Runs(), testCase.expectedRuns);
        if (testCase.active)
        {
            // The command ran inside FlushNow itself, not through the target, which has not been
            // pumped yet.
            EXPECT_EQ(log.ThreadOf(1), std::this_thread::get_id());
        }
        // One deletion in both cases: command 1 is deleted after its run when active and dropped
        // unrun when not, while the unowned one is left alone.
        EXPECT_EQ(log.Deleted(), 1);

        // Nothing is left for the request still queued on the target.
        target.Pump();
        EXPECT_EQ(log.Runs(), testCase.expectedRuns);
        serializer.Stop();
    }
}

TEST(CThreadInvokerSerializer, RefusesCommandsOfferedDuringFlushNow)
{
    CManualInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    CCommandLog log;
    // Starts as true, so the check below also fails if command 1 never ran.
    bool accepted = true;
    serializer.InvokeAsync(
        new CLoggedCommand(log, 1, [&] { accepted = serializer.InvokeAsync(new CLoggedCommand(log, 2), true); }), true);
    serializer.FlushNow();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(log.Started(), (std::vector<int>{1}));
    // A refused command is still deleted when it was offered as owned: one deletion for the run
    // command 1, one for the refused command 2.
    EXPECT_EQ(log.Deleted(), 2);

    // Accepting again afterwards.
    EXPECT_TRUE(serializer.InvokeAsync(new CLoggedCommand(log, 3), true));
    target.Pump();
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 3}));
    serializer.Stop();
}

TEST(CThreadInvokerSerializer, DropAllAndTheDestructorDeleteQueuedCommandsUnrun)
{
    CManualInvoker target;
    CCommandLog log;
    {
        CThreadInvokerSerializer serializer(&target, nullptr, 0);
        serializer.InvokeAsync(new CLoggedCommand(log, 1), true);
        serializer.DropAll();
        EXPECT_EQ(log.Deleted(), 1);
        serializer.InvokeAsync(new CLoggedCommand(log, 2), true);
        serializer.InvokeAsync(new CLoggedCommand(log, 3), true);
    }
    // DropAll deleted command 1 and the destructor deleted 2 and 3, which makes three.
    EXPECT_EQ(log.Deleted(), 3);
    // The flush requests still queued on the target outlived the serializer.
    EXPECT_GT(target.Queued(), 0u);
    // These requests now run with their serializer gone, so they must notice that without touching
    // it.
    target.Pump();
    EXPECT_EQ(log.Runs(), 0);
}

TEST(CThreadInvokerSerializer, TimerDrivenSerializerFlushesOnTheTimerOnly)
{
    CManualInvoker target;
    CFakeTimerProvider timers;
    CCommandLog log;
    {
        CThreadInvokerSerializer serializer(&target, &timers, 40);
        serializer.InvokeAsync(new CLoggedCommand(log, 1), true);
        // With a provider and a period above 0, a post asks nothing of the target; the command
        // waits for a tick.
        EXPECT_EQ(target.Queued(), 0u);

        serializer.Start();
        ASSERT_EQ(timers.timers.size(), 1u);
        EXPECT_EQ(timers.timers[0].periodMs, 40);
        // The serializer is itself the timer's command, so a tick calls its Execute, and that
        // performs the flush.
        EXPECT_EQ(timers.timers[0].command, static_cast<Core::ICommand*>(&serializer));
        serializer.InvokeAsync(new CLoggedCommand(log, 2), true);
        EXPECT_EQ(target.Queued(), 0u);
        timers.Fire();
        EXPECT_EQ(log.Started(), (std::vector<int>{1, 2}));

        // A new period restarts the timer; an equal one changes nothing.
        serializer.SetRefreshTime(40);
        EXPECT_EQ(timers.starts, 1);
        serializer.SetRefreshTime(10);
        EXPECT_EQ(serializer.GetRefreshTime(), 10);
        ASSERT_EQ(timers.timers.size(), 1u);
        EXPECT_EQ(timers.timers[0].periodMs, 10);

        // Period 0 turns the timer off and flushes on request instead.
        serializer.SetRefreshTime(0);
        EXPECT_TRUE(timers.timers.empty());
        serializer.InvokeAsync(new CLoggedCommand(log, 3), true);
        EXPECT_EQ(target.Queued(), 1u);
        target.Pump();
        EXPECT_EQ(log.Started(), (std::vector<int>{1, 2, 3}));

        // Going from 0 back to a period while active starts a timer at once, without another
        // Start.
        serializer.SetRefreshTime(25);
        ASSERT_EQ(timers.timers.size(), 1u);
        // Destroyed while active: its timer does not outlive it.
    }
    EXPECT_TRUE(timers.timers.empty());
}

TEST(CThreadInvokerSerializer, StopStopsTheTimer)
{
    CCommandLog log;
    CManualInvoker target;
    CFakeTimerProvider timers;
    CThreadInvokerSerializer serializer(&target, &timers, 40);
    serializer.Start();
    serializer.Stop();
    EXPECT_TRUE(timers.timers.empty());
    serializer.InvokeAsync(new CLoggedCommand(log, 1), true);
    // Calls Execute directly, as a tick arriving after Stop would. The command must stay queued,
    // and the destructor deletes it later.
    serializer.Execute();
    EXPECT_EQ(log.Runs(), 0);
}

TEST(CThreadInvokerSerializer, InvokeAndIsCurrentThreadGoToTheTarget)
{
    CManualInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    CCommandLog log;
    // A synchronous Invoke bypasses the queue, so it works although the serializer was never
    // started.
    EXPECT_TRUE(serializer.Invoke(new CLoggedCommand(log, 1), true));
    EXPECT_EQ(target.invokes, 1);
    EXPECT_EQ(log.Runs(), 1);
    EXPECT_EQ(log.Deleted(), 1);
    EXPECT_FALSE(serializer.IsCurrentThread());
    target.current = true;
    EXPECT_TRUE(serializer.IsCurrentThread());

    CThreadInvokerSerializer orphan(nullptr, nullptr, 0);
    // With no target the call fails, yet the owned command is still deleted, which raises the
    // count from 1 to 2.
    EXPECT_FALSE(orphan.Invoke(new CLoggedCommand(log, 2), true));
    EXPECT_EQ(log.Deleted(), 2);
    EXPECT_FALSE(orphan.IsCurrentThread());
}

// A target thread fed from several client threads at once.
class CQueueThread : public IThreadInvoker
{
public:
    CQueueThread() : m_thread([this] { Run(); }) {}
    ~CQueueThread() override
    {
        {
            // The flag is set under the lock so the thread cannot miss it between testing its
            // condition and going to sleep. The join comes after the lock is released, because Run
            // needs the mutex to finish.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    bool Invoke(Core::ICommand*, bool) override { return false; }
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.emplace_back(command, deleteAfter);
        }
        m_changed.notify_all();
        return true;
    }
    bool IsCurrentThread() override { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // An empty queue after the wait means a stop was asked for. Testing the queue rather
            // than the flag makes the thread run everything already posted before it ends.
            if (m_queue.empty())
                return;
            auto [command, owned] = m_queue.front();
            m_queue.pop_front();
            // Runs the command unlocked, so clients can go on posting and the command may post to
            // this thread itself.
            lock.unlock();
            {
                // The inner scope deletes an owned command before the mutex is taken again, so its
                // destructor runs unlocked too.
                Core::TOwnership<Core::ICommand> holder(command, owned ? 1 : 0);
                command->Execute();
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<Core::ICommand*, bool>> m_queue;
    bool m_stop = false;
    // Declared last, so the mutex, condition, queue and flag exist before the thread starts using
    // them.
    std::thread m_thread;
};

TEST(CThreadInvokerSerializer, ManyClientThreadsEachSeeTheirOwnOrder)
{
    CWatchdog watchdog;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // One log per client, because order is promised only within a client; commands of different
    // clients may interleave freely.
    CCommandLog logs[kThreads];
    {
        CQueueThread target;
        CThreadInvokerSerializer serializer(&target, nullptr, 0);
        serializer.Start();
        std::vector<std::thread> clients;
        for (int t = 0; t < kThreads; ++t)
            clients.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i)
                    serializer.InvokeAsync(new CLoggedCommand(logs[t], i), true);
            });
        for (std::thread& client : clients)
            client.join();
        // One last request flushes whatever is left; the target drains it
        // before it stops, and the serializer outlives the target's queue.
        CCommandLog lastLog;
        serializer.InvokeAsync(new CLoggedCommand(lastLog, 0), true);
        Testing::CSignal drained;
        struct CSet : Core::ICommand
        {
            explicit CSet(Testing::CSignal& signal) : signal(signal) {}
            void Execute() override { signal.Set(); }
            Testing::CSignal& signal;
        };
        // Posted straight to the target behind any flush request already there. The target runs
        // its queue in order, so once the signal is set those flushes are over.
        target.InvokeAsync(new CSet(drained), true);
        drained.Wait();
        serializer.Stop();
        serializer.DropAll();
    }
    for (int t = 0; t < kThreads; ++t)
    {
        const std::vector<int> started = logs[t].Started();
        ASSERT_EQ(started.size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(started[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(logs[t].Deleted(), kPerThread);
    }
}

// A flushed command calls the thread that stops the serializer, or destroys
// it: that thread must not block on the running flush without serving it.
TEST(CThreadInvokerSerializer, StoppingOrDestroyingDoesNotBlockACommandThatCallsTheStoppingThread)
{
    for (const bool destroy : {false, true})
    {
        CWatchdog watchdog;
        CMessageLoop target;
        CMessageLoop stopper;
        ASSERT_TRUE(target.Start(-1.0f));
        ASSERT_TRUE(stopper.Start(-1.0f));
        auto serializer = std::make_unique<CThreadInvokerSerializer>(&target, nullptr, 50);
        serializer->Start();
        OrvexTest::CCallBackCommand command(stopper);
        CEvent stopped(false);
        OrvexTest::CFunctionCommand stop([&] {
            // Waits until the command is running, so that Stop meets a flush in progress. If this
            // fails, the assertion leaves the lambda, the event stays unset and the wait below
            // reports it.
            ASSERT_TRUE(command.started.Wait(OrvexTest::kLongWaitMs));
            serializer->Stop();
            if (destroy)
            {
                serializer.reset();
                // The flush it waited for is over.
                EXPECT_TRUE(command.finished.Wait(0));
            }
            stopped.Set();
        });
        // Posted first, so the stopping thread is already committed to waiting when the command
        // starts on the target.
        stopper.InvokeAsync(&stop, false);
        ASSERT_TRUE(serializer->InvokeAsync(&command, false));
        EXPECT_TRUE(stopped.Wait(OrvexTest::kLongWaitMs)) << (destroy ? "destroy" : "stop");
        // Both commands live on this stack and are passed as not owned, so the round must not end
        // before they have finished.
        EXPECT_TRUE(command.finished.Wait(OrvexTest::kLongWaitMs));
        // Without this the serializer would outlive the command, which is declared after it. In
        // the destroy round it is already empty and this does nothing.
        serializer.reset();
    }
}

} // namespace
} // namespace Orvex::System
