#pragma once

#include <atomic>

namespace Orvex::System
{

// Points inside the runtime's threading code where a test can hold a thread,
// to reach the interleavings that only a preemption at that very point gives
// (a loop destroyed between a caller's queueing and its wake-up, a pool
// destroyed under a trigger). Without a hook each point costs one atomic load.
enum class EPausePoint
{
    // CWorkerThread::Start from another thread, before it waits for a body
    // that stopped itself.
    WorkerStartWaitsForBody,
    // The worker's body, right after its task returned.
    WorkerBodyAfterTask,
    // CMessageLoop::Start, after the thread was created and before it waits
    // for the body to begin.
    LoopStartWaitsForBegin,
    // CMessageLoop::Start from another thread, before it waits for a body that
    // stopped itself.
    LoopStartWaitsForBody,
    // The loop's body, right after a queued command ran.
    LoopBodyAfterCommand,
    // CMessageLoop::Invoke from another thread: the item is queued and the
    // queue lock released.
    LoopInvokeQueued,
    // CMessageLoop::Invoke from another thread, just before it waits.
    LoopInvokeWaiting,
    // A pool task's Trigger, after it decided to signal the workers.
    PoolTaskSignalling,
    // A pool task's Trigger, after it signalled.
    PoolTaskSignalled,
    // CMainThreadInvoker::BindToCurrentThread, between making its new window
    // and letting the old one go.
    MainInvokerRebinding,
    // A window invoker's Invoke: the command is queued, before the send to
    // the window's thread.
    WindowInvokerQueued,
    // The plug-in internals' Shutdown, before it waits for the work in
    // progress on the main thread.
    PluginShutdownClosesMainThreadWork,
    // The script watchdog, having found a running call overdue, before it
    // takes that call over to abort it.
    ScriptWatchdogAborts,
};

class CPausePoints
{
public:
    using Hook = void (*)(EPausePoint point);

    // Installs the hook (null removes it). Tests only.
    static void SetHook(Hook hook) { s_hook.store(hook); }

    static void Reach(EPausePoint point)
    {
        if (const Hook hook = s_hook.load(std::memory_order_acquire))
            hook(point);
    }

private:
    static inline std::atomic<Hook> s_hook{nullptr};
};

} // namespace Orvex::System
