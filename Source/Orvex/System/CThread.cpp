#include "Orvex/System/CThread.h"

#include "Platform/OS/ProcessorCount.h"
#include "Platform/OS/ThreadId.h"
#include "Platform/OS/ThreadPriority.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <system_error>

namespace Orvex::System
{

namespace Detail
{

// What a thread and its CThread share. The thread keeps its own reference, so
// it outlives a CThread that lets the thread go while it still runs.
struct SThreadRun
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool ended = false;
    bool priorityApplied = true;
    std::uint32_t exitCode = 0;
    std::uint32_t threadId = 0;
};

} // namespace Detail

namespace
{

using Detail::SThreadRun;

// ComputePriorityIndex's levels are the platform's, in the same order.
static_assert(static_cast<int>(Platform::OS::EThreadPriority::Idle) == 0 &&
              static_cast<int>(Platform::OS::EThreadPriority::Normal) == 3 &&
              static_cast<int>(Platform::OS::EThreadPriority::TimeCritical) == 6);

// The runs of the threads alive, by thread id, for WaitForThread. Made once
// and never destroyed, as detached threads may still leave it during exit.
// It lives in static storage and an ordered map holds nothing on the heap
// once its threads are gone, so a plug-in module that is unloaded leaves
// nothing behind.
class CRunsById
{
public:
    static CRunsById& Get()
    {
        alignas(CRunsById) static unsigned char storage[sizeof(CRunsById)];
        static CRunsById* const runs = new (storage) CRunsById;
        return *runs;
    }

    void Add(std::uint32_t threadId, const std::shared_ptr<SThreadRun>& run)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs[threadId] = run;
    }

    void Remove(std::uint32_t threadId, const std::shared_ptr<SThreadRun>& run)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_runs.find(threadId);
        if (found != m_runs.end() && found->second == run)
            m_runs.erase(found);
    }

    std::shared_ptr<SThreadRun> Find(std::uint32_t threadId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_runs.find(threadId);
        return found != m_runs.end() ? found->second : nullptr;
    }

private:
    std::mutex m_mutex;
    std::map<std::uint32_t, std::shared_ptr<SThreadRun>> m_runs;
};

// The run whose body the calling thread executes; null on threads that no
// CThread started. A run outlives its thread's use of this marker, so the
// pointer never names a freed run while its thread compares it.
thread_local const SThreadRun* t_currentRun = nullptr;

void WaitUntilEnded(SThreadRun& run)
{
    std::unique_lock<std::mutex> lock(run.mutex);
    run.changed.wait(lock, [&run] { return run.ended; });
}

} // namespace

CThread::CThread(Callback callback, void* userData, bool startNow) : m_userData(userData), m_callback(callback)
{
    if (startNow)
        Start(-1.0f);
}

CThread::~CThread()
{
    LetGo();
}

void CThread::LetGo()
{
    std::shared_ptr<SThreadRun> run;
    {
        std::lock_guard<std::mutex> lock(m_runMutex);
        m_runMarker.store(nullptr);
        run.swap(m_run);
    }
    if (m_handle.joinable())
    {
        bool ended = false;
        if (run != nullptr)
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            ended = run->ended;
        }
        // An ended thread only has its return left, so joining is immediate.
        if (ended && m_handle.get_id() != std::this_thread::get_id())
            m_handle.join();
        else
            m_handle.detach();
    }
}

std::shared_ptr<SThreadRun> CThread::CurrentRun() const
{
    std::lock_guard<std::mutex> lock(m_runMutex);
    return m_run;
}

bool CThread::Start(float priority)
{
    LetGo();
    m_threadId.store(0);
    // Stored before the thread exists, so its body may use this object at once.
    auto run = std::make_shared<SThreadRun>();
    {
        std::lock_guard<std::mutex> lock(m_runMutex);
        m_run = run;
        m_runMarker.store(run.get());
    }
    try
    {
        m_handle = std::thread(&CThread::Run, run, &m_threadId, m_callback, m_userData, priority);
    }
    catch (const std::system_error&)
    {
        LetGo();
        return false;
    }
    std::unique_lock<std::mutex> lock(run->mutex);
    run->changed.wait(lock, [&run] { return run->started; });
    return true;
}

void CThread::Run(std::shared_ptr<SThreadRun> run, std::atomic<std::uint32_t>* threadIdSlot, Callback callback,
                  void* userData, float priority)
{
    const std::uint32_t threadId = Platform::OS::GetCurrentThreadId();
    bool priorityApplied = true;
    if (priority >= 0.0f)
        priorityApplied = SetPriority(threadId, priority);
    else
        Platform::OS::SetThreadDefaultPriority(threadId);

    CRunsById::Get().Add(threadId, run);
    // The slot belongs to the CThread, kept alive only while Start waits for
    // `started`: it is not touched after that.
    threadIdSlot->store(threadId);
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->priorityApplied = priorityApplied;
        run->threadId = threadId;
        run->started = true;
    }
    run->changed.notify_all();

    t_currentRun = run.get();
    std::uint32_t exitCode = 0;
    if (callback != nullptr)
    {
        try
        {
            exitCode = callback(userData) ? 1 : 0;
        }
        catch (...)
        {
            // Escaping the thread would end the process; the owner waiting for
            // this thread learns of it from the exit code instead.
            exitCode = kExitCodeException;
        }
    }
    t_currentRun = nullptr;

    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->exitCode = exitCode;
        run->ended = true;
    }
    run->changed.notify_all();
    CRunsById::Get().Remove(threadId, run);
}

std::uint32_t CThread::Wait(std::int32_t milliseconds)
{
    const std::shared_ptr<SThreadRun> run = CurrentRun();
    if (run == nullptr)
        return kWaitFailed;
    std::unique_lock<std::mutex> lock(run->mutex);
    const auto ended = [&run] { return run->ended; };
    if (ended())
        return kWaitEnded;
    if (t_currentRun == run.get())
        return kWaitFailed;
    const auto limit = static_cast<std::uint32_t>(milliseconds);
    if (limit == 0xFFFFFFFFu)
    {
        run->changed.wait(lock, ended);
        return kWaitEnded;
    }
    return run->changed.wait_for(lock, std::chrono::milliseconds(limit), ended) ? kWaitEnded : kWaitTimeout;
}

std::uint32_t CThread::GetThreadId() const
{
    return m_threadId.load();
}

bool CThread::IsCurrentThread() const
{
    // Both pointers name live runs when compared (the caller's own, and one
    // that this object has not let go), so equal addresses mean the same run.
    const SThreadRun* current = t_currentRun;
    return current != nullptr && current == m_runMarker.load();
}

bool CThread::GetExitCode(std::uint32_t& exitCode) const
{
    const std::shared_ptr<SThreadRun> run = CurrentRun();
    if (run == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(run->mutex);
    if (!run->ended)
        return false;
    exitCode = run->exitCode;
    return true;
}

bool CThread::IsPriorityApplied() const
{
    const std::shared_ptr<SThreadRun> run = CurrentRun();
    if (run == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(run->mutex);
    return run->priorityApplied;
}

bool CThread::SetRunPriority(float priority)
{
    const std::shared_ptr<SThreadRun> run = CurrentRun();
    if (run == nullptr)
        return false;
    // The thread marks its end under this lock, so while it is held and the
    // run has not ended, the id still names this run's thread.
    std::lock_guard<std::mutex> lock(run->mutex);
    if (!run->started || run->ended)
        return false;
    run->priorityApplied = SetPriority(run->threadId, priority);
    return run->priorityApplied;
}

int CThread::ComputePriorityIndex(float priority)
{
    if (std::isnan(priority))
        return -1;
    if (priority > 1.0f)
        priority = 1.0f;
    if (priority < 0.0f)
        priority = 0.0f;
    const float scaled = priority * 6.0f;
    return static_cast<int>(scaled);
}

bool CThread::SetPriority(std::uint32_t threadId, float priority)
{
    const int index = ComputePriorityIndex(priority);
    if (index < 0)
        return false;
    const auto level = static_cast<Platform::OS::EThreadPriority>(index);
    return Platform::OS::SetThreadPriority(threadId, level) == Platform::OS::EThreadPriorityResult::Applied;
}

void CThread::WaitForThread(std::uint32_t threadId)
{
    if (threadId == GetCurrentThreadId())
        return;
    const std::shared_ptr<SThreadRun> run = CRunsById::Get().Find(threadId);
    if (run != nullptr)
        WaitUntilEnded(*run);
}

std::uint32_t CThread::GetCurrentThreadId()
{
    return Platform::OS::GetCurrentThreadId();
}

std::int32_t GetProcessorCount()
{
    return Platform::OS::GetProcessorCount();
}

} // namespace Orvex::System
