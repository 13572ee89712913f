#include "Orvex/System/CTimerWithThreadSynchronization.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CServingWait.h"
#include "Orvex/System/IThreadInvoker.h"

#include <algorithm>
#include <thread>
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
    // One run of a user's command in progress on the target thread.
    struct SRun
    {
        Core::ICommand* command;
        std::thread::id thread;
        // Stopped with deletion from inside the run: deleted once it returns.
        bool deleteAfterRun;
    };

    // Guards the fields below and the owner's map. Never held while a user's
    // command runs: the command may call the thread that stops its timer.
    CCriticalSection lock;
    CTimerWithThreadSynchronization* owner = nullptr;
    std::vector<SRun> runs;
    // Set whenever a run ends.
    CEvent runEnded{false};

    SRun* FindRun(Core::ICommand* command, bool onThisThread)
    {
        const std::thread::id self = std::this_thread::get_id();
        for (SRun& run : runs)
            if ((command == nullptr || run.command == command) && (run.thread == self) == onThisThread)
                return &run;
        return nullptr;
    }

    // Returns once no run of the command (any command, for null) is in
    // progress on another thread. Serves the calling thread's synchronous
    // callers meanwhile: the run may be calling this very thread.
    void WaitForRunsElsewhere(Core::ICommand* command)
    {
        for (;;)
        {
            {
                Lock guard(lock);
                if (FindRun(command, false) == nullptr)
                    return;
                runEnded.Reset();
            }
            CServingWait::Wait(runEnded);
        }
    }
};

class CTimerWithThreadSynchronization::CPostedTick : public virtual Core::ICommand
{
public:
    CPostedTick(std::shared_ptr<SLink> link, Core::ICommand* command) : m_link(std::move(link)), m_command(command) {}

    void Execute() override
    {
        Core::ICommand* command = nullptr;
        {
            Lock guard(m_link->lock);
            if (m_link->owner == nullptr)
                return;
            command = m_link->owner->BeginTick(m_command);
            if (command == nullptr)
                return;
            m_link->runs.push_back(SLink::SRun{command, std::this_thread::get_id(), false});
        }
        command->Execute();
        // The owner may be gone now; only the link is used from here.
        bool deleteCommand = false;
        {
            Lock guard(m_link->lock);
            std::vector<SLink::SRun>& runs = m_link->runs;
            // The innermost run of this thread is the last one it added.
            const auto run = std::find_if(runs.rbegin(), runs.rend(), [](const SLink::SRun& candidate) {
                return candidate.thread == std::this_thread::get_id();
            });
            deleteCommand = run->deleteAfterRun;
            runs.erase(std::next(run).base());
            m_link->runEnded.Set();
        }
        if (deleteCommand)
            delete command;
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
    // A user's command that runs now on the target thread still uses what its
    // owner gave; it ends before the owner goes on.
    m_link->WaitForRunsElsewhere(nullptr);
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
    }
    // A run in progress elsewhere ends before StopTimer returns (a later tick
    // finds no adapter and runs nothing).
    m_link->WaitForRunsElsewhere(command);
    {
        // A run of this thread is our caller: the command is deleted once it
        // returns.
        Lock guard(m_link->lock);
        if (SLink::SRun* run = m_link->FindRun(command, true); run != nullptr && deleteNow)
        {
            run->deleteAfterRun = true;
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
