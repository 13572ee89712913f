#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

namespace Orvex::System
{

class ITimerProvider;

// A batching front of another invoker: asynchronous commands are queued and
// run in one batch (a flush) on the target's thread, in the order they were
// given. Without a timer (or with a refresh period of 0) the first command
// queued into an empty queue asks the target for one flush; with a timer
// provider and a non-zero period the provider's timer flushes every period.
// Commands queued while the serializer is stopped wait for Start.
//
// Invoke is forwarded unchanged to the target's Invoke and so does not wait
// for queued commands. IsCurrentThread is the target's answer.
//
// Every operation may be called from any thread. No lock that Stop, DropAll or
// the destructor take is held while a command runs, so commands may queue
// further commands (those run in the same flush) and may call, synchronously,
// the thread that stops the serializer. The owner calls Stop before
// destroying the serializer.
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    // Neither the target nor the timer provider is owned; both must outlive
    // the serializer (a flush requested from the target may arrive after the
    // serializer is gone: it is then ignored).
    CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider, std::int32_t refreshMs);
    // Drops the queued commands unrun; stops the timer if the owner has not.
    // Waits for a flush in progress on another thread, serving meanwhile the
    // synchronous calls made to this thread (see CServingWait).
    ~CThreadInvokerSerializer() override;

    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;

    // Forwarded to the target; false, deleting a handed-over command, when
    // there is no target.
    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    // Queues the command; false, deleting a handed-over command, while
    // FlushNow runs.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    bool IsCurrentThread() override;

    // The flush: runs the queued commands while the serializer is active.
    // Called on the target's thread or by the timer provider.
    void Execute() override;

    void Start();
    // No command starts afterwards; one already running on another thread
    // finishes on its own (Stop does not wait for it).
    void Stop();
    // Runs the queue on the calling thread (only while active), then drops
    // whatever is left; commands offered meanwhile are refused.
    void FlushNow();
    // Deletes the queued commands without running them.
    void DropAll();

    // A new period restarts an active serializer.
    void SetRefreshTime(std::int32_t milliseconds) override;
    std::int32_t GetRefreshTime() override { return m_refreshMs.load(); }

private:
    using Item = Core::TOwnership<Core::ICommand>;
    struct SLink;
    class CFlushRequest;

    bool IsTimerDriven() const { return m_refreshMs.load() != 0 && m_timerProvider != nullptr; }
    void RequestFlush();

    std::list<Item> m_queue;
    IThreadInvoker* m_target;
    ITimerProvider* m_timerProvider;
    // Guards the queue, active and accepting.
    CCriticalSection m_queueLock;
    // Held by a flush.
    CCriticalSection m_flushLock;
    std::atomic<std::int32_t> m_refreshMs;
    bool m_active = false;
    bool m_accepting = true;
    // What flush requests posted to the target hold instead of this object,
    // so a request that arrives after the serializer is gone finds nothing.
    std::shared_ptr<SLink> m_link;
};

} // namespace Orvex::System
