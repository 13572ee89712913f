#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CCommandThread.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CPreciseCPUWatch.h"
#include "Orvex/System/CTimerSerializer.h"
#include "Orvex/System/CWaitableEvent.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

namespace Orvex::System
{

// A private thread that runs queued commands and precise periodic timers.
// Commands run in FIFO order, alternating one by one with due timers; the
// thread sleeps until work arrives or the earliest timer is due. A timer's
// period counts from the start of its previous run, and a late timer runs
// once, not once per missed period.
//
// No command runs under an internal lock, so commands and timers may queue
// commands and start or stop any timer, their own included. Every operation
// may be called from any thread unless it says otherwise.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    // Idle: commands and timers may be queued; they run once Start is called.
    CMessageLoop();
    // Stops the thread and waits for its end; queued commands are dropped
    // (owned ones deleted, none run; a waiting Invoke returns false), and
    // every timer is forgotten. Must not be called on the loop thread.
    ~CMessageLoop() override;

    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    // Starts the loop thread at the priority (0 idle to 1 time critical, -1
    // the process default; best effort) and returns once it runs. True when it
    // runs (also when it already did); false when no thread could be made.
    // The owner's thread.
    bool Start(float priority);
    // Makes the loop leave after the command or timer in progress and, unless
    // called on the loop thread, waits for the thread's end, still running the
    // synchronous calls made to the calling thread meanwhile. Queued work stays
    // for a later Start. Does nothing when the loop does not run. The owner's
    // thread or the loop thread.
    void Stop();
    // True while the loop body runs. Any thread.
    bool IsStarted() const { return m_started.load(); }
    // The id of the loop thread (see CThread); 0 before the first Start.
    std::uint32_t GetLoopThreadId() const { return m_loopThreadId.load(); }

    // A timer multiplexer over this loop (10 ms granularity); use it on the
    // loop thread only.
    CTimerSerializer& GetTimerSerializer() { return m_serializer; }

    // On the loop thread: runs the command at once. Elsewhere: queues it and
    // blocks without limit until the loop ran it (serving the synchronous
    // calls made to the calling thread meanwhile), so the loop must be running
    // or about to start. False only when the loop was destroyed first or the
    // command is null.
    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    // Queues the command, also on the loop thread, and returns at once. False
    // only for a null command.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    bool IsCurrentThread() override;

    // Runs the command about every periodMs on the loop thread, the first time
    // periodMs from now; 0 runs it on every pass of the loop. Starting a
    // command that has a timer restarts its countdown now with the new period
    // and cancels a run that was due. The command is not owned; null is
    // ignored.
    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override;
    // Forgets the command's timer, waiting for a run of it in progress on
    // another thread; from inside that run it returns at once. While it waits
    // it keeps serving the synchronous calls made to the calling thread, if
    // that thread is a message loop's, so the run may call it. With
    // deleteCommand the command is deleted, after its run when called from
    // inside it.
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

private:
    struct SCompletion;
    struct SQueueItem;
    struct STimerRecord;
    using TimerRecordPtr = std::shared_ptr<STimerRecord>;

    void Body();
    // Waits for the loop thread's end, serving this thread's synchronous
    // callers meanwhile; returns at once on the loop thread itself.
    void WaitForThreadEnd();
    // Runs the first queued command (with onlyWaitingCallers, the first one
    // whose caller waits in Invoke); false when there is none.
    bool RunQueuedCommand(bool onlyWaitingCallers);
    static bool ServeWaitingCaller(void* self);
    bool RunDueTimer();
    // Moves the due timers to the due list; the next wait in milliseconds.
    std::int32_t ScheduleTimers();
    void RemoveFromDue(const STimerRecord* record);
    void StopThread();

    CCriticalSection m_commandLock;
    std::deque<std::unique_ptr<SQueueItem>> m_queue;
    // Shared with a run in progress, so a record stopped from inside its own
    // command lives until the command returns.
    std::unordered_map<Core::ICommand*, TimerRecordPtr> m_timers;
    std::deque<TimerRecordPtr> m_due;
    CCriticalSection m_timerLock;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
    CWaitableEvent m_wake;
    // Reset by Start, set by the body, never reset by it: a body that ends at
    // once still lets Start return.
    CEvent m_startedEvent;
    CCommandThread m_thread;
    std::int32_t m_waitTime;
    CTimerSerializer m_serializer;
    std::atomic<std::uint32_t> m_loopThreadId{0};
};

} // namespace Orvex::System
