#include "Orvex/System/CThreadInvokerSerializer.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/ITimerProvider.h"

namespace Orvex::System
{

using Guard = Core::TScopedLock<CCriticalSection>;

struct CThreadInvokerSerializer::SLink
{
    CCriticalSection lock;
    CThreadInvokerSerializer* serializer = nullptr;
};

class CThreadInvokerSerializer::CFlushRequest : public virtual Core::ICommand
{
public:
    explicit CFlushRequest(std::shared_ptr<SLink> link) : m_link(std::move(link)) {}

    void Execute() override
    {
        // Held through the flush, so the serializer's destructor waits for it.
        Guard guard(m_link->lock);
        if (m_link->serializer != nullptr)
            m_link->serializer->Execute();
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
    {
        Guard guard(m_link->lock);
        m_link->serializer = nullptr;
    }
    bool active = false;
    {
        Guard guard(m_flushLock);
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
    Guard flushGuard(m_flushLock);
    while (m_active)
    {
        // One item at a time, taken out of the queue, so the command runs
        // without the queue lock and may queue more.
        std::list<Item> taken;
        {
            Guard queueGuard(m_queueLock);
            if (m_queue.empty())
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
        Guard guard(m_flushLock);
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
        Guard guard(m_flushLock);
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
        Guard flushGuard(m_flushLock);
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
        Guard guard(m_flushLock);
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
