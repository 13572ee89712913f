/*
 * Tests a pool that shares a limited number of worker threads among tasks, each of which wraps one
 * command. CreateTask and CreateWaitableTask hand out tasks that the test must delete; Trigger
 * marks a task as pending, and then either a worker or a caller of RunIfPending runs it. To make
 * the order predictable, several tests use a pool with one thread: CBlocker keeps that thread busy
 * while triggers are set up, and Drain then waits until the pending runs are over. The last tests
 * cover a task whose pool is destroyed before it.
 */
#include "Orvex/System/CWorkerThreadsPool.h"

#include "Orvex/System/CEvent.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/IPoolWorkerTask.h"
#include "Orvex/System/IWaitablePoolWorkerTask.h"
#include "Orvex/System/PausePointControl.h"
#include "Orvex/System/ThreadTestCommands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::System::CEvent;
using Orvex::System::CThread;
using Orvex::System::CWorkerThreadsPool;
using Orvex::System::IPoolWorkerTask;
using Orvex::System::IWaitablePoolWorkerTask;
using OrvexTest::CFunctionCommand;
using OrvexTest::CGate;
using OrvexTest::kLongWaitMs;

// Tasks come from the pool as raw pointers that the caller deletes. Deleting one waits for its
// run, so a command that is only lent has to be declared before its TaskPtr.
template <typename T>
using TaskPtr = std::unique_ptr<T>;

// Polls every millisecond and returns false once kLongWaitMs has passed. The condition is checked
// before the clock, so one that already holds succeeds at once. It is for states that no event
// announces, such as a run counter reaching 2.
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

// Occupies the only worker of a one-thread pool until released, so a test can
// arrange pending tasks before the worker looks at them.
class CBlocker
{
public:
    explicit CBlocker(CWorkerThreadsPool& pool)
        : m_command([this] {
              m_started.Set();
              m_release.Pass();
          }),
          m_task(pool.CreateWaitableTask(&m_command, false))
    {
    }

    // Returns true only once the worker is inside the blocker's run, so tasks triggered after this
    // stay pending until Release. False means that no worker got there in time.
    bool Occupy()
    {
        m_task->Trigger();
        return m_started.Wait(kLongWaitMs);
    }

    // Opens the gate and waits for the blocker's own run only. Tasks that were pending behind it
    // may still be waiting or running when this returns, hence the separate Drain.
    void Release()
    {
        m_release.Open();
        m_task->WaitDone();
    }

private:
    // The order of the members matters: the task is built last from the command and destroyed
    // first, which waits for its run while the event, the gate and the command still exist.
    CEvent m_started{false};
    CGate m_release;
    CFunctionCommand m_command;
    TaskPtr<IWaitablePoolWorkerTask> m_task;
};

// Triggers a waitable task and waits for its run: on a one-thread pool every
// run pending before it has then ended.
void Drain(CWorkerThreadsPool& pool)
{
    CFunctionCommand nothing;
    TaskPtr<IWaitablePoolWorkerTask> sentinel(pool.CreateWaitableTask(&nothing, false));
    sentinel->Trigger();
    sentinel->WaitDone();
}

TEST(CWorkerThreadsPool, GrowsToOneThreadPerTaskUpToItsLimitAndRunsEachTriggeredTaskOnce)
{
    CWorkerThreadsPool pool(4, -1.0f);
    EXPECT_EQ(pool.GetThreadLimit(), 4);
    EXPECT_EQ(pool.GetThreadCount(), 0);

    // Tasks keep the raw command pointers, so each command lives in its own unique_ptr: the vector
    // may move the pointers when it grows, but not the commands.
    std::vector<std::unique_ptr<CFunctionCommand>> commands;
    std::vector<TaskPtr<IWaitablePoolWorkerTask>> tasks;
    std::atomic<int> ranOnCaller{0};
    const std::uint32_t caller = CThread::GetCurrentThreadId();
    for (int i = 0; i < 6; ++i)
    {
        commands.push_back(std::make_unique<CFunctionCommand>([&] {
            if (CThread::GetCurrentThreadId() == caller)
                ++ranOnCaller;
        }));
        tasks.emplace_back(pool.CreateWaitableTask(commands.back().get(), false));
        // One thread is added per task until the limit: the counts are 1, 2, 3, 4, 4, 4. No task
        // has been triggered yet, so it is creation that starts the threads.
        EXPECT_EQ(pool.GetThreadCount(), std::min(i + 1, 4)) << "after task " << i;
    }

    for (auto& task : tasks)
        task->Trigger();
    for (auto& task : tasks)
        task->WaitDone();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(commands[i]->runs, 1) << "task " << i;
    EXPECT_EQ(ranOnCaller, 0);
}

TEST(CWorkerThreadsPool, ServesPendingTasksRoundRobinAfterTheLastServed)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CBlocker blocker(pool); // index 0
    std::mutex logMutex;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CFunctionCommand>> commands;
    std::vector<TaskPtr<IPoolWorkerTask>> tasks;
    for (const char* name : {"B", "C", "D"})
    {
        commands.push_back(std::make_unique<CFunctionCommand>([&, name] {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(name);
        }));
        tasks.emplace_back(pool.CreateTask(commands.back().get(), false));
    }

    ASSERT_TRUE(blocker.Occupy());
    // B, C and D have the indexes 1 to 3 and are triggered in reverse. The worker last served
    // index 0, so it looks at 1, 2 and 3 in turn and logs B, C, D; serving by trigger time would
    // give D, C, B.
    for (int i = 2; i >= 0; --i)
        tasks[static_cast<std::size_t>(i)]->Trigger();
    blocker.Release();
    Drain(pool);

    std::lock_guard<std::mutex> lock(logMutex);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "C", "D"}));
}

TEST(CWorkerThreadsPool, TriggersBeforeARunCoalesceAndATriggerDuringARunGivesOneMore)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CBlocker blocker(pool);

    // Ten triggers while the task waits to be picked: one run.
    CFunctionCommand waiting;
    TaskPtr<IPoolWorkerTask> waitingTask(pool.CreateTask(&waiting, false));
    ASSERT_TRUE(blocker.Occupy());
    for (int i = 0; i < 10; ++i)
        waitingTask->Trigger();
    blocker.Release();
    Drain(pool);
    EXPECT_EQ(waiting.runs, 1);
    EXPECT_FALSE(waitingTask->RunIfPending());

    // Triggers during the run: exactly one more run afterwards.
    CEvent firstRunStarted(false);
    CGate firstRunMayEnd;
    CFunctionCommand* selfPtr = nullptr;
    CFunctionCommand running([&] {
        if (selfPtr->runs == 1)
        {
            firstRunStarted.Set();
            firstRunMayEnd.Pass();
        }
    });
    selfPtr = &running;
    TaskPtr<IPoolWorkerTask> runningTask(pool.CreateTask(&running, false));
    runningTask->Trigger();
    ASSERT_TRUE(firstRunStarted.Wait(kLongWaitMs));
    for (int i = 0; i < 3; ++i)
        runningTask->Trigger();
    firstRunMayEnd.Open();
    // Reaching 2 does not rule out a third run, so Drain follows and the count is checked again:
    // three triggers during run 1 give 1 + 1 = 2.
    ASSERT_TRUE(WaitUntil([&] { return running.runs == 2; }));
    Drain(pool);
    EXPECT_EQ(running.runs, 2);
}

TEST(CWorkerThreadsPool, RunIfPendingRunsAPendingTaskOnTheCallersThread)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CBlocker blocker(pool);
    std::atomic<std::uint32_t> ranOn{0};
    CFunctionCommand command([&] { ranOn = CThread::GetCurrentThreadId(); });
    TaskPtr<IPoolWorkerTask> task(pool.CreateTask(&command, false));

    EXPECT_FALSE(task->RunIfPending()) << "not triggered";
    EXPECT_EQ(command.runs, 0);

    ASSERT_TRUE(blocker.Occupy());
    task->Trigger();
    // The only worker is held by the blocker, so this call must run the command itself, on this
    // thread, and has finished it when it returns true.
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(ranOn.load(), CThread::GetCurrentThreadId());
    EXPECT_FALSE(task->RunIfPending());

    // The worker woken by the trigger finds nothing left to run.
    blocker.Release();
    Drain(pool);
    EXPECT_EQ(command.runs, 1);
}

TEST(CWorkerThreadsPool, RefusesANullCommand)
{
    CWorkerThreadsPool pool(2, -1.0f);
    EXPECT_EQ(pool.CreateTask(nullptr, true), nullptr);
    EXPECT_EQ(pool.CreateWaitableTask(nullptr, false), nullptr);
    EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST(CWorkerThreadsPool, DestroyingTheLastTaskStopsTheWorkersAndANewTaskStartsOneAgain)
{
    CWorkerThreadsPool pool(3, -1.0f);
    CFunctionCommand first;
    CFunctionCommand second;
    TaskPtr<IPoolWorkerTask> a(pool.CreateTask(&first, false));
    TaskPtr<IPoolWorkerTask> b(pool.CreateTask(&second, false));
    EXPECT_EQ(pool.GetThreadCount(), 2);
    // The thread count follows the last task, not each one: 2 with a and b, still 2 with only b, 0
    // with none.
    a.reset();
    EXPECT_EQ(pool.GetThreadCount(), 2) << "threads stay while a task remains";
    b.reset();
    EXPECT_EQ(pool.GetThreadCount(), 0);

    CFunctionCommand third;
    TaskPtr<IWaitablePoolWorkerTask> c(pool.CreateWaitableTask(&third, false));
    EXPECT_EQ(pool.GetThreadCount(), 1);
    c->Trigger();
    c->WaitDone();
    EXPECT_EQ(third.runs, 1);
}

TEST(CWorkerThreadsPool, DestroyingATaskWaitsForItsRunAndDeletesAnOwnedCommand)
{
    for (bool owned : {true, false})
    {
        CWorkerThreadsPool pool(2, -1.0f);
        std::atomic<int> deletions{0};
        std::atomic<bool> finished{false};
        CEvent started(false);
        auto* command = new CFunctionCommand(
            [&] {
                started.Set();
                CEvent(false).Wait(50);
                finished = true;
            },
            &deletions);
        IPoolWorkerTask* task = pool.CreateTask(command, owned);
        task->Trigger();
        // The deletion has to meet a run in progress. Without this wait the task might be deleted
        // while it is only pending, and finished could stay false.
        ASSERT_TRUE(started.Wait(kLongWaitMs));
        delete task;
        EXPECT_TRUE(finished) << "owned " << owned;
        EXPECT_EQ(deletions, owned ? 1 : 0);
        if (!owned)
            delete command;
    }
}

TEST(CWorkerThreadsPool, NeverRunsATaskConcurrentlyWithItselfAndLosesNoTrigger)
{
    constexpr int kTasks = 3;
    constexpr int kClients = 4;
    constexpr int kRounds = 2000;
    CWorkerThreadsPool pool(3, -1.0f);

    // inside is true during a run, so a run that finds it already true has overlapped another.
    // requested counts the requests, and seen holds the number that the latest run covered; the
    // two are equal in the end only if no trigger was lost.
    struct TaskState
    {
        std::atomic<bool> inside{false};
        std::atomic<int> overlaps{0};
        std::atomic<int> requested{0};
        std::atomic<int> seen{0};
    };
    // Built at its final size and never resized, because atomics cannot be moved and the commands
    // keep references to the elements.
    std::vector<TaskState> states(kTasks);
    std::vector<std::unique_ptr<CFunctionCommand>> commands;
    std::vector<TaskPtr<IPoolWorkerTask>> tasks;
    for (int t = 0; t < kTasks; ++t)
    {
        TaskState& state = states[static_cast<std::size_t>(t)];
        commands.push_back(std::make_unique<CFunctionCommand>([&state] {
            if (state.inside.exchange(true))
                ++state.overlaps;
            // A run covers every request made before it started.
            state.seen = state.requested.load();
            std::this_thread::yield();
            state.inside = false;
        }));
        tasks.emplace_back(pool.CreateTask(commands.back().get(), false));
    }

    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
    {
        clients.emplace_back([&, c] {
            for (int round = 0; round < kRounds; ++round)
            {
                const auto t = static_cast<std::size_t>((round + c) % kTasks);
                // The request is counted before the trigger. In the other order a run could start
                // between the two, miss the request and leave seen one short with no run to come.
                ++states[t].requested;
                tasks[t]->Trigger();
                if (round % 7 == c)
                    tasks[t]->RunIfPending();
            }
        });
    }
    for (std::thread& client : clients)
        client.join();

    for (int t = 0; t < kTasks; ++t)
    {
        TaskState& state = states[static_cast<std::size_t>(t)];
        EXPECT_TRUE(WaitUntil([&] { return state.seen.load() == state.requested.load(); })) << "task " << t;
        EXPECT_EQ(state.overlaps, 0) << "task " << t;
    }
}

TEST(CWorkerThreadsPool, ARunMayCreateAndDestroyTasksWhileAWorkerFindsItBusy)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CBlocker blocker(pool);
    CEvent firstRunStarted(false);
    CGate firstRunMayGoOn;
    std::atomic<bool> createdInside{false};
    CFunctionCommand* selfPtr = nullptr;
    CFunctionCommand command([&] {
        if (selfPtr->runs != 1)
            return;
        firstRunStarted.Set();
        firstRunMayGoOn.Pass();
        CFunctionCommand nothing;
        IPoolWorkerTask* other = pool.CreateTask(&nothing, false);
        createdInside = other != nullptr;
        delete other;
    });
    selfPtr = &command;
    TaskPtr<IPoolWorkerTask> task(pool.CreateTask(&command, false));

    ASSERT_TRUE(blocker.Occupy());
    task->Trigger();
    // The worker is held by the blocker, so the pending trigger is taken by this thread and the
    // first run happens here.
    std::thread caller([&] { task->RunIfPending(); });
    ASSERT_TRUE(firstRunStarted.Wait(kLongWaitMs));
    // Pending again while it runs on the other thread: the freed worker finds
    // the task busy.
    task->Trigger();
    blocker.Release();
    // Nobody sets this event; the wait is a pause of 20 ms that gives the freed worker time to
    // come across the busy task before the run goes on to use the pool.
    CEvent(false).Wait(20);
    firstRunMayGoOn.Open();
    caller.join();
    EXPECT_TRUE(createdInside);
    // The trigger that arrived during the run is served once it ended.
    EXPECT_TRUE(WaitUntil([&] { return command.runs == 2; }));
}

TEST(CWorkerThreadsPool, ZeroThreadsCountsAsOneAndNegativeAsTheProcessorCount)
{
    CWorkerThreadsPool none(0, -1.0f);
    EXPECT_EQ(none.GetThreadLimit(), 1);
    CFunctionCommand command;
    TaskPtr<IWaitablePoolWorkerTask> task(none.CreateWaitableTask(&command, false));
    task->Trigger();
    task->WaitDone();
    EXPECT_EQ(command.runs, 1);

    CWorkerThreadsPool all(-1, -1.0f);
    EXPECT_EQ(all.GetThreadLimit(), Orvex::System::GetProcessorCount());
}

TEST(CWorkerThreadsPool, TheProcessWidePoolIsSharedAndRunsTasks)
{
    CWorkerThreadsPool* pool = CWorkerThreadsPool::GetInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, CWorkerThreadsPool::GetInstance());
    EXPECT_EQ(pool->GetThreadLimit(), Orvex::System::GetProcessorCount());
    CFunctionCommand command;
    TaskPtr<IWaitablePoolWorkerTask> task(pool->CreateWaitableTask(&command, false));
    task->Trigger();
    task->WaitDone();
    EXPECT_EQ(command.runs, 1);
}

TEST(CWorkerThreadsPool, ATaskThatOutlivesItsPoolOnlyRunsOnItsCaller)
{
    std::atomic<int> deletions{0};
    auto pool = std::make_unique<CWorkerThreadsPool>(1, -1.0f);
    auto* command = new CFunctionCommand({}, &deletions);
    IPoolWorkerTask* task = pool->CreateTask(command, true);
    // With the pool gone no worker can take the trigger, so RunIfPending is the one way left to
    // run the task. The task still owns its command and deletes it with itself.
    pool.reset();
    task->Trigger();
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_EQ(command->runs, 1);
    delete task;
    EXPECT_EQ(deletions, 1);
}

// A trigger that has decided to signal the workers when the pool is destroyed
// under it signals into the task's own share of the pool (the sanitizer sees
// a freed pool otherwise). The second point, after the signal, is the control.
TEST(CWorkerThreadsPool, ATriggerOvertakenByThePoolsDestructionStaysInLiveMemory)
{
    using Orvex::System::EPausePoint;
    // The trigger thread is stopped just before or just after it signals, the pool is destroyed
    // meanwhile, and only then may the thread go on.
    for (const EPausePoint point : {EPausePoint::PoolTaskSignalling, EPausePoint::PoolTaskSignalled})
    {
        Orvex::Testing::CPausePointControl control;
        control.HoldAt(point);
        auto pool = std::make_unique<CWorkerThreadsPool>(1, -1.0f);
        CFunctionCommand command;
        TaskPtr<IPoolWorkerTask> task(pool->CreateTask(&command, false));
        std::thread trigger([&] { task->Trigger(); });
        ASSERT_TRUE(control.WaitReached(point));
        pool.reset();
        control.Release(point);
        trigger.join();
        // Whether a worker took it before the pool went or not, the task
        // runs at most once more, on its caller.
        task->RunIfPending();
        EXPECT_LE(command.runs, 1);
    }
}

} // namespace
