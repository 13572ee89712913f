#include "Orvex/System/CThreadInvokerSerializer.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CServingWait.h"
#include "Orvex/System/ITimerProvider.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace Orvex::System
{

using Guard = Core::TScopedLock<CCriticalSection>;

struct CThreadInvokerSerializer::SLink
{
    // Guards the fields below; never held while a flush runs, since its
    // commands may call the thread that destroys the serializer.
    CCriticalSection lock;
    CThreadInvokerSerializer* serializer = nullptr;
    // The threads of the requested flushes in progress.
    std::vector<std::thread::id> flushing;
    // Set while no requested flush runs.
    CEvent idle{true};
};

class CThreadInvokerSerializer::CFlushRequest : public virtual Core::ICommand
{
public:
    explicit CFlushRequest(std::shared_ptr<SLink> link) : m_link(std::move(link)) {}

    void Execute() override
    {
        CThreadInvokerSerializer* serializer = nullptr;
        {
            Guard guard(m_link->lock);
            serializer = m_link->serializer;
            if (serializer == nullptr)
                return;
            // Registered so that the serializer's destructor waits for it.
            m_link->flushing.push_back(std::this_thread::get_id());
            m_link->idle.Reset();
        }
        serializer->Execute();
        Guard guard(m_link->lock);
        std::vector<std::thread::id>& flushing = m_link->flushing;
        flushing.erase(std::find(flushing.begin(), flushing.end(), std::this_thread::get_id()));
        if (flushing.empty())
            m_link->idle.Set();
    }

private:
    std::shared_ptr<SLink> m_link;
};

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider,
                                                   std::int32_t refreshMs)
    : m_target(target), m_timerProvider(timerProvider), m_refreshMs(refreshMs), m_link(std::make_shared<SLink>())
{
    m_link->serializer = this;
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    bool waitForFlush = false;
    {
        Guard guard(m_link->lock);
        m_link->serializer = nullptr;
        // A flush of this very thread (a command destroying the serializer)
        // cannot be waited for.
        const std::vector<std::thread::id>& flushing = m_link->flushing;
        waitForFlush = std::any_of(flushing.begin(), flushing.end(),
                                   [](std::thread::id id) { return id != std::this_thread::get_id(); });
    }
    // The flush's commands may call this thread: they are served meanwhile.
    if (waitForFlush)
        CServingWait::Wait(m_link->idle);
    bool active = false;
    {
        Guard guard(m_queueLock);
        active = m_active;
    }
    // A timer left running would call a destroyed object.
    if (active)
        Stop();
    DropAll();
}

bool CThreadInvokerSerializer::Invoke(Core::ICommand* command, bool deleteAfter)
{
    if (m_target == nullptr)
    {
        Item dropped(command, deleteAfter ? 1 : 0);
        return false;
    }
    return m_target->Invoke(command, deleteAfter);
}

bool CThreadInvokerSerializer::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    bool accepted = false;
    bool flush = false;
    {
        Guard guard(m_queueLock);
        accepted = m_accepting;
        if (accepted)
        {
            flush = m_queue.empty() && !IsTimerDriven();
            m_queue.emplace_back(command, deleteAfter ? 1 : 0);
        }
    }
    if (!accepted)
    {
        Item dropped(command, deleteAfter ? 1 : 0);
        return false;
    }
    if (flush)
        RequestFlush();
    return true;
}

bool CThreadInvokerSerializer::IsCurrentThread()
{
    return m_target != nullptr && m_target->IsCurrentThread();
}

void CThreadInvokerSerializer::RequestFlush()
{
    if (m_target != nullptr)
        m_target->InvokeAsync(new CFlushRequest(m_link), true);
}

void CThreadInvokerSerializer::Execute()
{
    // Keeps flushes one at a time; Stop, DropAll and the destructor never
    // wait for this lock, as the commands run under it.
    Guard flushGuard(m_flushLock);
    for (;;)
    {
        // One item at a time, taken out of the queue, so the command runs
        // without the queue lock and may queue more.
        std::list<Item> taken;
        {
            Guard queueGuard(m_queueLock);
            if (!m_active || m_queue.empty())
                break;
            taken.splice(taken.begin(), m_queue, m_queue.begin());
        }
        if (taken.front().Get() != nullptr)
            taken.front().Get()->Execute();
    }
}

void CThreadInvokerSerializer::Start()
{
    {
        Guard guard(m_queueLock);
        m_active = true;
    }
    if (IsTimerDriven())
    {
        m_timerProvider->StartTimer(m_refreshMs.load(), this);
        return;
    }
    bool queued = false;
    {
        Guard guard(m_queueLock);
        queued = !m_queue.empty();
    }
    if (queued)
        RequestFlush();
}

void CThreadInvokerSerializer::Stop()
{
    {
        Guard guard(m_queueLock);
        m_active = false;
    }
    if (IsTimerDriven())
        m_timerProvider->StopTimer(this, false);
}

void CThreadInvokerSerializer::FlushNow()
{
    {
        Guard guard(m_queueLock);
        m_accepting = false;
    }
    Execute();
    DropAll();
    Guard guard(m_queueLock);
    m_accepting = true;
}

void CThreadInvokerSerializer::DropAll()
{
    std::list<Item> dropped;
    {
        Guard queueGuard(m_queueLock);
        dropped.splice(dropped.end(), m_queue);
    }
    // Deleted here, outside the locks: a command's destructor may queue again.
}

void CThreadInvokerSerializer::SetRefreshTime(std::int32_t milliseconds)
{
    if (m_refreshMs.load() == milliseconds)
        return;
    bool active = false;
    {
        Guard guard(m_queueLock);
        active = m_active;
    }
    // Stopped under the old period, so a running timer is stopped, not leaked.
    if (active)
        Stop();
    m_refreshMs.store(milliseconds);
    if (active)
        Start();
}

} // namespace Orvex::System
