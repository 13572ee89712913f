#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvex::System
{

namespace Detail
{
struct SThreadRun;
}

// A thread that runs a callback, at one of seven priority levels chosen by a
// number from 0 to 1 (see ComputePriorityIndex). Threads are never killed:
// the owner makes the callback return (a flag, an event) and waits for it.
//
// Priorities are best effort on Linux: raising one needs privileges, and a
// thread whose priority Linux refuses still runs, at the priority it started
// with. Start therefore reports whether the thread was created, never whether
// the priority took; SetPriority reports the priority.
//
// Start and destruction belong to the owner; Wait, GetThreadId,
// IsCurrentThread, GetExitCode, IsPriorityApplied and SetRunPriority may be
// called from any thread, the thread's own body included, also while the
// owner starts the thread again.
//
// A thread's identity belongs to its run, not to its kernel id: Linux reuses
// the id of an ended thread, and a later thread with that id is not this
// object's.
class CThread
{
public:
    using Callback = bool (*)(void* userData);

    // Results of Wait.
    static constexpr std::uint32_t kWaitEnded = 0;
    static constexpr std::uint32_t kWaitTimeout = 258;
    static constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;

    // The exit code of a thread whose callback ended by an exception.
    static constexpr std::uint32_t kExitCodeException = 0xFFFFFFFFu;

    // Stores the callback and its user data; with startNow, calls Start(-1).
    CThread(Callback callback, void* userData, bool startNow);

    // Creates a new thread running the callback (a null callback ends at once
    // with exit code 0) and returns once the thread's id is known, so
    // GetThreadId and IsCurrentThread answer from the first instruction of the
    // callback on. A priority >= 0 is applied before the callback runs; a
    // negative one (the framework passes -1) puts the thread at the process
    // default. The handle of a previous run is let go first (see the
    // destructor). True when the thread was created, even when Linux refused
    // its priority; false, with id 0, when no thread could be created.
    virtual bool Start(float priority);

    // Waits for the thread to end: -1 waits without limit, other negative
    // values are very long finite waits (the value read as unsigned). Returns
    // kWaitEnded, kWaitTimeout, or kWaitFailed when the thread was never
    // started or the caller is the running thread itself. Several threads may
    // wait at once.
    virtual std::uint32_t Wait(std::int32_t milliseconds);

    // The kernel id of the last run; 0 before the first Start. Only a hint
    // once the thread has ended: Linux may give the id to another thread.
    virtual std::uint32_t GetThreadId() const;
    // True when the caller is the thread of this object's current run (its
    // body, up to the callback's return). No system call: a thread-local
    // marker of the run is compared.
    virtual bool IsCurrentThread() const;

    // Lets the thread go without waiting for it or stopping it: an ended
    // thread is joined, a running one detached and left to finish on its own.
    // Its owner must still keep whatever the callback uses alive until then.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // The callback's result as 0 or 1 (kExitCodeException when it threw), once
    // the thread has ended; false while it runs or before the first Start.
    bool GetExitCode(std::uint32_t& exitCode) const;
    // Whether Linux applied in full the priority asked of the last Start or
    // SetRunPriority (true when none was asked).
    bool IsPriorityApplied() const;
    // Sets the priority of the current run while its thread is alive (never
    // of another thread that has taken its id since). True when Linux applied
    // it in full; false when the thread has ended or never started.
    bool SetRunPriority(float priority);

    // Sets the priority of a thread of this process by id; a negative value
    // counts as 0 (idle), NaN is refused. True when Linux applied the level's
    // priority in full.
    static bool SetPriority(std::uint32_t threadId, float priority);
    // Waits without limit for a thread started by a CThread to end. Returns at
    // once for an id that no running CThread thread has, and when called from
    // that thread itself (which could never end while it waits).
    static void WaitForThread(std::uint32_t threadId);
    static bool IsSameThreadId(std::uint32_t a, std::uint32_t b) { return a == b; }
    static std::uint32_t GetCurrentThreadId();

    // The level of a priority, from 0 (idle) to 6 (time critical): the value
    // clamped to [0, 1] (upper bound first), multiplied by 6 in single
    // precision and truncated. -1 for NaN, which names no level.
    static int ComputePriorityIndex(float priority);

private:
    static void Run(std::shared_ptr<Detail::SThreadRun> run, std::atomic<std::uint32_t>* threadIdSlot,
                    Callback callback, void* userData, float priority);
    void LetGo();
    std::shared_ptr<Detail::SThreadRun> CurrentRun() const;

    std::thread m_handle;
    // Replaced by Start while other threads may read it: guarded by
    // m_runMutex. m_runMarker mirrors it for IsCurrentThread, which must not
    // lock; it is cleared before the run it names is let go, so it only ever
    // names a run that is still alive.
    mutable std::mutex m_runMutex;
    std::shared_ptr<Detail::SThreadRun> m_run;
    std::atomic<const Detail::SThreadRun*> m_runMarker{nullptr};
    void* m_userData;
    Callback m_callback;
    std::atomic<std::uint32_t> m_threadId{0};
};

// The number of logical processors that the system reports (at least 1).
std::int32_t GetProcessorCount();

} // namespace Orvex::System
