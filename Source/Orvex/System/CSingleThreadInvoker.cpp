#include "Orvex/System/CSingleThreadInvoker.h"

#include "Orvex/Core/TOwnership.h"
#include "Platform/OS/Futex.h"

namespace Orvex::System
{

namespace OS = Platform::OS;

namespace
{

// Busy-wait rounds before a waiting side sleeps: a few microseconds, about
// the cost of a futex sleep and wake-up, so a quick command is collected
// without either.
constexpr int kSpinRounds = 2000;

} // namespace

CSingleThreadInvoker::CSingleThreadInvoker(float priority)
    : m_body(this, &CSingleThreadInvoker::ThreadBody), m_thread(&m_body, false, false)
{
    // Started only once every member exists: the body uses them at once.
    m_started = m_thread.Start(-1.0f);
    if (m_started)
        m_priorityApplied = m_thread.SetRunPriority(priority);
}

CSingleThreadInvoker::~CSingleThreadInvoker()
{
    if (!m_started)
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_running.store(false);
    }
    m_workCount.fetch_add(1);
    OS::FutexWakeOne(m_workCount);
    m_thread.Wait(-1);
}

bool CSingleThreadInvoker::IsCurrentThread()
{
    return m_thread.IsCurrentThread();
}

bool CSingleThreadInvoker::AnswerWithoutHandOver(Core::ICommand* command, bool deleteAfter, bool& result)
{
    const bool runNow = IsCurrentThread();
    if (!runNow && m_started)
        return false;
    Core::TOwnership<Core::ICommand> holder(command, deleteAfter ? 1 : 0);
    if (runNow && command != nullptr)
        command->Execute();
    result = runNow;
    return true;
}

bool CSingleThreadInvoker::Invoke(Core::ICommand* command, bool deleteAfter)
{
    bool result = false;
    if (AnswerWithoutHandOver(command, deleteAfter, result))
        return result;
    // Lives on this stack until the invoker's thread is done with it.
    SRequest request;
    request.command = command;
    request.owned = deleteAfter;
    Enqueue(request);
    WaitForWord(request.done, false);
    return true;
}

bool CSingleThreadInvoker::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    bool result = false;
    if (AnswerWithoutHandOver(command, deleteAfter, result))
        return result;
    // Claims the one asynchronous request once its previous command finished.
    for (;;)
    {
        std::uint32_t idle = 0;
        if (m_asyncBusy.compare_exchange_strong(idle, 1))
            break;
        WaitForWord(m_asyncBusy, true);
    }
    m_async.command = command;
    m_async.owned = deleteAfter;
    Enqueue(m_async);
    return true;
}

bool CSingleThreadInvoker::TryPost(Core::ICommand* command)
{
    if (IsCurrentThread())
    {
        if (command != nullptr)
            command->Execute();
        return true;
    }
    std::uint32_t idle = 0;
    if (!m_started || !m_postedBusy.compare_exchange_strong(idle, 1))
        return false;
    std::unique_lock<std::mutex> lock(m_queueMutex, std::try_to_lock);
    if (!lock.owns_lock())
    {
        m_postedBusy.store(0);
        return false;
    }
    m_posted.command = command;
    m_posted.owned = false;
    Append(m_posted);
    lock.unlock();
    SignalWork();
    return true;
}

void CSingleThreadInvoker::Enqueue(SRequest& request)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        Append(request);
    }
    SignalWork();
}

void CSingleThreadInvoker::Append(SRequest& request)
{
    request.next = nullptr;
    if (m_tail != nullptr)
        m_tail->next = &request;
    else
        m_head = &request;
    m_tail = &request;
}

void CSingleThreadInvoker::SignalWork()
{
    // Counted after the request is queued and read by a sleeping thread
    // before it looked at the queue: either it finds the request or its sleep
    // returns at once.
    m_workCount.fetch_add(1);
    if (m_workerSleeping.load())
        OS::FutexWakeOne(m_workCount);
}

CSingleThreadInvoker::SRequest* CSingleThreadInvoker::Dequeue()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    SRequest* request = m_head;
    if (request != nullptr)
    {
        m_head = request->next;
        if (m_head == nullptr)
            m_tail = nullptr;
    }
    return request;
}

void CSingleThreadInvoker::Run(SRequest& request)
{
    {
        Core::TOwnership<Core::ICommand> holder(request.command, request.owned ? 1 : 0);
        if (request.command != nullptr)
        {
            try
            {
                request.command->Execute();
            }
            catch (...)
            {
                // Leaving the thread would leave the client waiting for ever.
            }
        }
    }
    // The request of an Invoke is gone as soon as `done` is set: nothing of it
    // is touched afterwards.
    if (&request == &m_async)
        m_asyncBusy.store(0);
    else if (&request == &m_posted)
        m_postedBusy.store(0);
    else
        request.done.store(1);
    m_doneCount.fetch_add(1);
    if (m_sleepingClients.load() > 0)
        OS::FutexWakeAll(m_doneCount);
}

void CSingleThreadInvoker::WaitForWord(const std::atomic<std::uint32_t>& word, bool zeroMeansReady)
{
    const auto ready = [&word, zeroMeansReady] { return (word.load() == 0) == zeroMeansReady; };
    for (int round = 0; round < kSpinRounds; ++round)
    {
        if (ready())
            return;
        OS::SpinPause();
    }
    // Registered before the count is read: a finishing run that does not see
    // this sleeper has already changed the count, and the sleep returns.
    m_sleepingClients.fetch_add(1);
    for (;;)
    {
        const std::uint32_t seen = m_doneCount.load();
        if (ready())
            break;
        OS::FutexWait(m_doneCount, seen);
    }
    m_sleepingClients.fetch_sub(1);
}

void CSingleThreadInvoker::WaitForWork(std::uint32_t seen)
{
    for (int round = 0; round < kSpinRounds; ++round)
    {
        if (m_workCount.load() != seen)
            return;
        OS::SpinPause();
    }
    m_workerSleeping.store(true);
    if (m_workCount.load() == seen)
        OS::FutexWait(m_workCount, seen);
    m_workerSleeping.store(false);
}

void CSingleThreadInvoker::ThreadBody()
{
    for (;;)
    {
        const std::uint32_t seen = m_workCount.load();
        if (SRequest* request = Dequeue())
        {
            Run(*request);
            continue;
        }
        // Stopped only with an empty queue: what was handed over runs first.
        if (!m_running.load())
            break;
        WaitForWork(seen);
    }
}

} // namespace Orvex::System
