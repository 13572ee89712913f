#pragma once

#include "Orvex/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::System
{

class IPoolWorkerTask;
class IWaitablePoolWorkerTask;

// Runs many independent tasks on a small set of shared threads. Each task runs
// at most once per trigger (triggers before its run coalesce) and never
// concurrently with itself; different tasks run in parallel. The pool grows to
// one thread per task, up to its thread limit, and stops its threads when its
// last task is destroyed.
//
// Tasks are created by the pool, owned by the caller and destroyed (from any
// thread but their own run) before the pool. A task's command may trigger,
// create and destroy other tasks of the same pool.
class CWorkerThreadsPool
{
public:
    // A negative thread count means the processor count; 0 counts as 1, since
    // a pool without threads would never run a triggered task.
    CWorkerThreadsPool(std::int32_t threadCount, float priority);
    // Stops and joins every worker thread.
    virtual ~CWorkerThreadsPool();

    CWorkerThreadsPool(const CWorkerThreadsPool&) = delete;
    CWorkerThreadsPool& operator=(const CWorkerThreadsPool&) = delete;

    // A new task running the command (deleted with the task when owned); null
    // for a null command. The caller deletes the task through the interface;
    // deleting it waits for a run in progress. Any thread; may block briefly
    // while a worker picks a task, and starts a thread when the pool grows.
    virtual IPoolWorkerTask* CreateTask(Core::ICommand* command, bool owned);
    virtual IWaitablePoolWorkerTask* CreateWaitableTask(Core::ICommand* command, bool owned);

    // The process-wide pool (processor count threads, normal priority),
    // created on first use from any thread and destroyed at exit. Never null.
    static CWorkerThreadsPool* GetInstance();

    std::int32_t GetThreadLimit() const { return m_threadLimit; }
    // Worker threads alive now. Any thread.
    std::int32_t GetThreadCount();

private:
    class CWorkerTask;
    class CWaitableWorkerTask;
    class CPoolWorkerThread;
    struct SSignals;

    void Register(CWorkerTask* task);
    void Unregister(CWorkerTask* task);
    // The worker side: runs the next pending task, round-robin, if any.
    void RunOneTask();
    // With onlyWithoutTasks, does nothing while a task is registered.
    void StopAllWorkers(bool onlyWithoutTasks);

    std::int32_t m_cursor;
    std::vector<CWorkerTask*> m_tasks;
    CCriticalSection m_registrationLock;
    std::vector<CPoolWorkerThread*> m_threads;
    std::int32_t m_threadLimit;
    // The task lock and the workers' wake-ups, shared with the tasks: a task
    // that outlives the pool, or triggers it while it is destroyed, still
    // signals into live memory.
    std::shared_ptr<SSignals> m_signals;
    float m_priority;
};

} // namespace Orvex::System
