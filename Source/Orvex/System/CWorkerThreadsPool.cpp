#include "Orvex/System/CWorkerThreadsPool.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CCommandThread.h"
#include "Orvex/System/CPausePoints.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/CWaitableEvent.h"
#include "Orvex/System/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Orvex::System
{

using Lock = Core::TScopedLock<CCriticalSection>;

struct CWorkerThreadsPool::SSignals
{
    // Guards the pool's task vector while a worker picks a task, and a task's
    // link to its pool.
    CCriticalSection taskLock;
    // Guard the count; never held with the locks above.
    std::mutex mutex;
    std::condition_variable changed;
    std::int32_t count = 0;

    void Signal()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        changed.notify_one();
    }

    // Blocks until a wake-up is available and takes it (true), or until the
    // worker is asked to leave (false).
    bool WaitForSignal(const std::atomic<bool>& running)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this, &running] { return count > 0 || !running.load(); });
        if (!running.load())
            return false;
        --count;
        return true;
    }
};

class CWorkerThreadsPool::CWorkerTask : public virtual IPoolWorkerTask, public virtual Core::ICommand
{
public:
    CWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command, bool owned)
        : m_pool(pool), m_signals(pool->m_signals), m_command(command, owned ? 1 : 0)
    {
    }

    ~CWorkerTask() override
    {
        Detach();
        m_command.Release();
    }

    CWorkerTask(const CWorkerTask&) = delete;
    CWorkerTask& operator=(const CWorkerTask&) = delete;

    void Trigger() override
    {
        if (m_pending.exchange(1) == 0)
        {
            // The signals are the task's own share: the pool may be destroyed
            // at any moment from here on.
            CPausePoints::Reach(EPausePoint::PoolTaskSignalling);
            m_signals->Signal();
            CPausePoints::Reach(EPausePoint::PoolTaskSignalled);
        }
    }

    bool RunIfPending() override
    {
        if (m_pending.exchange(0) != 1)
            return false;
        m_runLock.Lock();
        RunLocked();
        return true;
    }

    void Execute() override
    {
        Core::ICommand* command = m_command.Get();
        if (command != nullptr)
            command->Execute();
    }

    // Runs the command under the run lock that the caller took, then releases
    // it. A worker that found the task busy left its trigger pending, so the
    // trigger is handed back to the workers here. Checked under the task lock
    // and before the run lock goes (the task may be destroyed once it is
    // free): a worker's scan then either found the lock taken before this
    // check, or finds it free.
    void RunLocked()
    {
        Execute();
        bool pendingAgain = false;
        {
            // The task's own share of the lock: the pool may be gone.
            Lock guard(m_signals->taskLock);
            pendingAgain = m_pool.load() != nullptr && m_pending.load() == 1;
            m_runLock.Unlock();
        }
        if (pendingAgain)
            m_signals->Signal();
    }

    // Unregisters once; the most derived destructor calls it first, so no run
    // is in progress while the derived part is torn down.
    void Detach()
    {
        if (m_detached)
            return;
        m_detached = true;
        CWorkerThreadsPool* pool = m_pool.load();
        if (pool != nullptr)
            pool->Unregister(this);
    }

    std::atomic<CWorkerThreadsPool*> m_pool;
    const std::shared_ptr<SSignals> m_signals;
    std::int32_t m_index = -1;
    std::atomic<std::int32_t> m_pending{0};
    Core::TOwnership<Core::ICommand> m_command;
    CCriticalSection m_runLock;
    bool m_detached = false;
};

class CWorkerThreadsPool::CWaitableWorkerTask : public CWorkerTask, public virtual IWaitablePoolWorkerTask
{
public:
    CWaitableWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command, bool owned)
        : CWorkerTask(pool, command, owned), m_done(false)
    {
    }

    ~CWaitableWorkerTask() override { Detach(); }

    void Trigger() override { CWorkerTask::Trigger(); }
    bool RunIfPending() override { return CWorkerTask::RunIfPending(); }

    void Execute() override
    {
        CWorkerTask::Execute();
        m_done.Set();
    }

    void WaitDone() override { m_done.Wait(-1); }

private:
    CWaitableEvent m_done;
};

class CWorkerThreadsPool::CPoolWorkerThread : public virtual Core::ICommand
{
public:
    explicit CPoolWorkerThread(CWorkerThreadsPool* pool) : m_thread(this, false, false), m_pool(pool) {}

    // Waits without limit for the thread; the caller has made it leave.
    ~CPoolWorkerThread() override { m_thread.Wait(-1); }

    CPoolWorkerThread(const CPoolWorkerThread&) = delete;
    CPoolWorkerThread& operator=(const CPoolWorkerThread&) = delete;

    bool Start(float priority)
    {
        m_running.store(true);
        if (m_thread.Start(priority))
            return true;
        m_running.store(false);
        return false;
    }

    // Called under the pool's signal mutex, so a waiting worker cannot miss it.
    void RequestStop() { m_running.store(false); }
    bool IsCurrentThread() const { return m_thread.IsCurrentThread(); }
    // Called on this worker's own thread, from a task run that stopped the
    // workers: the thread cannot wait for itself, so it frees its worker when
    // its body returns.
    void DeleteWhenDone() { m_deleteWhenDone = true; }

    void Execute() override
    {
        while (m_pool->m_signals->WaitForSignal(m_running))
        {
            m_pool->RunOneTask();
            if (!m_running.load())
                break;
        }
        if (m_deleteWhenDone)
            delete this;
    }

private:
    CCommandThread m_thread;
    std::atomic<bool> m_running{false};
    CWorkerThreadsPool* m_pool;
    bool m_deleteWhenDone = false;
};

CWorkerThreadsPool::CWorkerThreadsPool(std::int32_t threadCount, float priority)
    : m_cursor(-1), m_threadLimit(threadCount < 0 ? GetProcessorCount() : (threadCount == 0 ? 1 : threadCount)),
      m_signals(std::make_shared<SSignals>()), m_priority(priority)
{
    m_threads.reserve(static_cast<std::size_t>(m_threadLimit));
}

CWorkerThreadsPool::~CWorkerThreadsPool()
{
    // Tasks still alive now (owners that outlive the pool, such as statics at
    // exit) are cut loose rather than left pointing at a freed pool.
    {
        Lock registration(m_registrationLock);
        Lock tasks(m_signals->taskLock);
        for (CWorkerTask* task : m_tasks)
        {
            task->m_pool.store(nullptr);
            task->m_index = -1;
        }
        m_tasks.clear();
    }
    StopAllWorkers(false);
}

CWorkerThreadsPool* CWorkerThreadsPool::GetInstance()
{
    static CWorkerThreadsPool instance(-1, 0.5f);
    return &instance;
}

IPoolWorkerTask* CWorkerThreadsPool::CreateTask(Core::ICommand* command, bool owned)
{
    if (command == nullptr)
        return nullptr;
    auto* task = new CWorkerTask(this, command, owned);
    Register(task);
    return task;
}

IWaitablePoolWorkerTask* CWorkerThreadsPool::CreateWaitableTask(Core::ICommand* command, bool owned)
{
    if (command == nullptr)
        return nullptr;
    auto* task = new CWaitableWorkerTask(this, command, owned);
    Register(task);
    return task;
}

std::int32_t CWorkerThreadsPool::GetThreadCount()
{
    Lock registration(m_registrationLock);
    return static_cast<std::int32_t>(m_threads.size());
}

void CWorkerThreadsPool::Register(CWorkerTask* task)
{
    // Declared first so that a replaced vector is freed after both locks are
    // released: workers wait on the task lock only for the swap.
    std::vector<CWorkerTask*> replaced;
    Lock registration(m_registrationLock);
    const auto index = static_cast<std::int32_t>(m_tasks.size());
    if (m_tasks.size() == m_tasks.capacity())
    {
        std::vector<CWorkerTask*> grown;
        grown.reserve(2 * static_cast<std::size_t>(index) + 2);
        grown.assign(m_tasks.begin(), m_tasks.end());
        grown.push_back(task);
        Lock tasks(m_signals->taskLock);
        m_tasks.swap(grown);
        task->m_index = index;
        replaced.swap(grown);
    }
    else
    {
        Lock tasks(m_signals->taskLock);
        m_tasks.push_back(task);
        task->m_index = index;
    }

    const auto taskCount = index + 1;
    if (static_cast<std::int32_t>(m_threads.size()) < taskCount && taskCount <= m_threadLimit)
    {
        auto* worker = new CPoolWorkerThread(this);
        if (worker->Start(m_priority))
            m_threads.push_back(worker);
        else
            delete worker;
    }
}

void CWorkerThreadsPool::Unregister(CWorkerTask* task)
{
    {
        Lock registration(m_registrationLock);
        Lock tasks(m_signals->taskLock);
        const std::int32_t index = task->m_index;
        if (index >= 0 && index < static_cast<std::int32_t>(m_tasks.size()) && m_tasks[index] == task)
        {
            m_tasks.erase(m_tasks.begin() + index);
            for (auto i = static_cast<std::size_t>(index); i < m_tasks.size(); ++i)
                --m_tasks[i]->m_index;
            if (m_tasks.empty())
                std::vector<CWorkerTask*>().swap(m_tasks);
        }
        task->m_index = -1;
    }
    // Waited for outside the registration lock: the run may create or destroy
    // other tasks of this pool.
    task->m_runLock.Lock();
    task->m_runLock.Unlock();
    StopAllWorkers(true);
}

void CWorkerThreadsPool::RunOneTask()
{
    CWorkerTask* chosen = nullptr;
    {
        Lock tasks(m_signals->taskLock);
        const auto count = static_cast<std::int32_t>(m_tasks.size());
        for (std::int32_t visited = 0; visited < count && chosen == nullptr; ++visited)
        {
            m_cursor = (m_cursor + 1 >= count || m_cursor < 0) ? 0 : m_cursor + 1;
            CWorkerTask* task = m_tasks[static_cast<std::size_t>(m_cursor)];
            if (task->m_pending.load() == 0)
                continue;
            // A task that runs elsewhere is left pending, not waited for: its
            // runner signals again when it finishes. Waiting here would hold
            // the task lock for the length of another run.
            if (!task->m_runLock.TryLock())
                continue;
            if (task->m_pending.exchange(0) == 1)
                chosen = task;
            else
                task->m_runLock.Unlock();
        }
    }
    if (chosen != nullptr)
        chosen->RunLocked();
}

void CWorkerThreadsPool::StopAllWorkers(bool onlyWithoutTasks)
{
    std::vector<CPoolWorkerThread*> stopping;
    {
        Lock registration(m_registrationLock);
        if (onlyWithoutTasks && !m_tasks.empty())
            return;
        stopping.swap(m_threads);
        m_threads.reserve(static_cast<std::size_t>(m_threadLimit));
        // Workers leave on their own flag rather than on wake-ups of the
        // shared count, which the workers of a later registration could take.
        if (!stopping.empty())
        {
            {
                std::lock_guard<std::mutex> lock(m_signals->mutex);
                for (CPoolWorkerThread* worker : stopping)
                    worker->RequestStop();
            }
            m_signals->changed.notify_all();
        }
    }
    // Joined outside the registration lock, since a run in progress may still
    // register or unregister tasks.
    for (CPoolWorkerThread* worker : stopping)
    {
        if (worker->IsCurrentThread())
            worker->DeleteWhenDone();
        else
            delete worker;
    }
}

} // namespace Orvex::System
