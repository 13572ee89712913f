#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CCommandThread.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Orvex::System
{

// A dedicated thread that runs the commands handed to it one at a time, in
// the order they were handed over, for any number of client threads. Invoke
// returns once its own command ran; InvokeAsync returns once its command is
// queued, and at most one asynchronous command is outstanding at a time (a
// later InvokeAsync first waits until the previous one finished).
//
// The hand-over is built for an audio thread that hands every block over and
// waits: Invoke does not allocate, the waiting caller spins briefly before it
// sleeps, and the sleeps and wake-ups are futex waits that cost a system call
// only when the other side actually sleeps.
//
// A command that throws on the invoker's thread is abandoned there (the
// exception cannot reach the client) and the thread goes on serving.
class CSingleThreadInvoker : public virtual IThreadInvoker
{
public:
    // Starts the thread, then asks for the priority (0 idle to 1 time
    // critical; best effort, see IsPriorityApplied).
    explicit CSingleThreadInvoker(float priority);
    // Runs the commands already handed over, then stops the thread and waits
    // for its end. Must not be called from the invoker's own thread, nor while
    // clients still hand commands over.
    ~CSingleThreadInvoker() override;

    CSingleThreadInvoker(const CSingleThreadInvoker&) = delete;
    CSingleThreadInvoker& operator=(const CSingleThreadInvoker&) = delete;

    // Any thread: blocks without limit until the command ran; no allocation.
    // On the invoker's thread the command runs at once. False, and a
    // handed-over command deleted unrun, only when the thread could not be
    // created.
    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    // Any thread: queues the command and returns (after the previous
    // asynchronous command finished). On the invoker's thread the command runs
    // at once. False as for Invoke.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // Any thread, an audio thread among them: queues the command and returns
    // without ever waiting, allocating or taking a lock another thread may
    // hold (only a wake-up of a sleeping invoker thread). It has one request
    // slot of its own, apart from InvokeAsync's: false, with nothing queued,
    // while an earlier posted command is still queued or running, while
    // another thread holds the queue, or without a thread. On the invoker's
    // thread the command runs at once. The caller keeps the command alive
    // until it ran (the destructor runs what is queued).
    bool TryPost(Core::ICommand* command);
    // Any thread; no system call.
    bool IsCurrentThread() override;

    // The id of the invoker's thread; 0 when it could not be created.
    std::uint32_t GetThreadId() const { return m_thread.GetThreadId(); }
    // Whether Linux granted the priority asked of the constructor.
    bool IsPriorityApplied() const { return m_priorityApplied; }

private:
    // One command handed over and not yet finished.
    struct SRequest
    {
        Core::ICommand* command = nullptr;
        bool owned = false;
        SRequest* next = nullptr;
        // Set by the invoker's thread once the command ran and was deleted.
        std::atomic<std::uint32_t> done{0};
    };

    void ThreadBody();
    // The calls that need no hand-over: on the invoker's own thread the
    // command runs now (true), without a thread it is refused (false). True
    // when it answered, with the answer in `result`.
    bool AnswerWithoutHandOver(Core::ICommand* command, bool deleteAfter, bool& result);
    void Enqueue(SRequest& request);
    // Under the queue lock: the request goes to the end of the queue.
    void Append(SRequest& request);
    // After a request was queued: counts it and wakes a sleeping thread.
    void SignalWork();
    SRequest* Dequeue();
    void Run(SRequest& request);
    // Blocks until the word is non-zero (with zeroMeansReady, until it is 0).
    void WaitForWord(const std::atomic<std::uint32_t>& word, bool zeroMeansReady);
    // The invoker's thread: sleeps until a command is queued or the invoker
    // stops; `seen` is the work count read before the queue was found empty.
    void WaitForWork(std::uint32_t seen);

    Core::TCommand<CSingleThreadInvoker> m_body;
    CCommandThread m_thread;
    bool m_started = false;
    bool m_priorityApplied = false;

    // The queue of requests, in hand-over order.
    std::mutex m_queueMutex;
    SRequest* m_head = nullptr;
    SRequest* m_tail = nullptr;
    std::atomic<bool> m_running{true};

    // Counts hand-overs; the invoker's thread sleeps on it.
    std::atomic<std::uint32_t> m_workCount{0};
    std::atomic<bool> m_workerSleeping{false};
    // Counts finished requests; waiting clients sleep on it.
    std::atomic<std::uint32_t> m_doneCount{0};
    std::atomic<std::int32_t> m_sleepingClients{0};

    // The one asynchronous request; `m_asyncBusy` is 1 from its hand-over to
    // the end of its run.
    SRequest m_async;
    std::atomic<std::uint32_t> m_asyncBusy{0};
    // The one posted request; busy from its post to the end of its run.
    SRequest m_posted;
    std::atomic<std::uint32_t> m_postedBusy{0};
};

} // namespace Orvex::System
