#include "Orvex/System/CTimerWithThreadSynchronization.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/IThreadInvoker.h"

#include <utility>
#include <vector>

namespace Orvex::System
{

using Lock = Core::TScopedLock<CCriticalSection>;

namespace
{

// Ticks dropped in a row while a run still waits on the target thread.
constexpr std::int32_t kMaxSkippedTicks = 16;

} // namespace

struct CTimerWithThreadSynchronization::SLink
{
    // Held while a posted run executes, so StopTimer and the destructor wait
    // for it; re-entrant, so the run may itself start and stop timers.
    CCriticalSection lock;
    CTimerWithThreadSynchronization* owner = nullptr;
    // The user's command of the run in progress, and whether it was stopped
    // with deletion from inside that run.
    Core::ICommand* running = nullptr;
    bool deleteRunningAfterRun = false;
};

class CTimerWithThreadSynchronization::CPostedTick : public virtual Core::ICommand
{
public:
    CPostedTick(std::shared_ptr<SLink> link, Core::ICommand* command) : m_link(std::move(link)), m_command(command) {}

    void Execute() override
    {
        Lock guard(m_link->lock);
        if (m_link->owner == nullptr)
            return;
        Core::ICommand* command = m_link->owner->BeginTick(m_command);
        if (command == nullptr)
            return;
        Core::ICommand* outer = m_link->running;
        m_link->running = command;
        command->Execute();
        // The owner may be gone now; only the link is used from here.
        m_link->running = outer;
        if (m_link->deleteRunningAfterRun)
        {
            m_link->deleteRunningAfterRun = false;
            delete command;
        }
    }

private:
    std::shared_ptr<SLink> m_link;
    Core::ICommand* m_command;
};

CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    Core::ICommand* command, CTimerWithThreadSynchronization* owner)
    : m_command(command), m_owner(owner), m_idle(true), m_skippedTicks(0)
{
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::Execute()
{
    {
        Lock guard(m_lock);
        if (!m_idle && m_skippedTicks < kMaxSkippedTicks)
        {
            ++m_skippedTicks;
            return;
        }
        m_idle = false;
        m_skippedTicks = 0;
    }
    m_owner->PostTick(m_command);
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::MarkIdle()
{
    Lock guard(m_lock);
    m_idle = true;
}

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* baseProvider,
                                                                 IThreadInvoker* targetInvoker)
    : m_baseProvider(baseProvider), m_targetInvoker(targetInvoker), m_link(std::make_shared<SLink>())
{
    m_adapters.max_load_factor(1.0f);
    m_adapters.rehash(16);
    m_link->owner = this;
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    std::vector<CThreadSyncCommandAdapter*> adapters;
    {
        Lock guard(m_link->lock);
        m_link->owner = nullptr;
        for (const auto& entry : m_adapters)
            adapters.push_back(entry.second);
        m_adapters.clear();
    }
    for (CThreadSyncCommandAdapter* adapter : adapters)
    {
        if (m_baseProvider != nullptr)
            m_baseProvider->StopTimer(adapter, true);
        else
            delete adapter;
    }
}

void CTimerWithThreadSynchronization::StartTimer(std::int32_t periodMs, Core::ICommand* command)
{
    if (command == nullptr || m_baseProvider == nullptr)
        return;
    // Held across the base call, so a concurrent StopTimer of the same
    // command cannot free the adapter in between.
    Lock guard(m_link->lock);
    CThreadSyncCommandAdapter*& adapter = m_adapters[command];
    if (adapter == nullptr)
        adapter = new CThreadSyncCommandAdapter(command, this);
    m_baseProvider->StartTimer(periodMs, adapter);
}

void CTimerWithThreadSynchronization::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    if (command == nullptr)
        return;
    CThreadSyncCommandAdapter* adapter = nullptr;
    bool deleteNow = deleteCommand;
    {
        Lock guard(m_link->lock);
        const auto found = m_adapters.find(command);
        if (found != m_adapters.end())
        {
            adapter = found->second;
            m_adapters.erase(found);
        }
        // Holding the lock means no run is in progress on another thread, so a
        // running command is our caller's: delete it once it returns.
        if (deleteNow && m_link->running == command)
        {
            m_link->deleteRunningAfterRun = true;
            deleteNow = false;
        }
    }
    // Outside the lock: the base provider waits for the adapter's tick, which
    // may post to a target that runs it at once.
    if (adapter != nullptr)
    {
        if (m_baseProvider != nullptr)
            m_baseProvider->StopTimer(adapter, true);
        else
            delete adapter;
    }
    if (deleteNow)
        delete command;
}

Core::ICommand* CTimerWithThreadSynchronization::BeginTick(Core::ICommand* command)
{
    if (command == nullptr)
        return nullptr;
    const auto found = m_adapters.find(command);
    if (found == m_adapters.end())
        return nullptr;
    found->second->MarkIdle();
    return command;
}

void CTimerWithThreadSynchronization::PostTick(Core::ICommand* command)
{
    if (m_targetInvoker != nullptr)
        m_targetInvoker->InvokeAsync(new CPostedTick(m_link, command), true);
}

} // namespace Orvex::System
