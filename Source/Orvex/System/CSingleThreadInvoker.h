#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CCommandThread.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CWaitableEvent.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>

namespace Orvex::System
{

// A dedicated thread that runs one command at a time, handed over through a
// one-command mailbox.
//
// It serves one client thread: the mailbox has no lock, so a client that
// shares the invoker between threads serialises its calls. At most one
// command is outstanding; a call made while an asynchronous command is still
// running first waits for it, so commands run in the order they were given.
//
// A command that throws on the invoker's thread is abandoned there (the
// exception cannot reach the client) and the thread goes on serving.
class CSingleThreadInvoker : public virtual IThreadInvoker
{
public:
    // Starts the thread and asks for the priority (0 idle to 1 time critical;
    // best effort, see CThread).
    explicit CSingleThreadInvoker(float priority);
    // Stops the thread after the command in the mailbox (if any) ran, and
    // waits for its end. Must not be called from the invoker's own thread.
    ~CSingleThreadInvoker() override;

    CSingleThreadInvoker(const CSingleThreadInvoker&) = delete;
    CSingleThreadInvoker& operator=(const CSingleThreadInvoker&) = delete;

    // Client thread: blocks until the command ran. On the invoker's thread the
    // command runs at once. False, and a handed-over command deleted unrun,
    // only when the thread could not be created.
    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    // Client thread: returns once the command is in the mailbox (after the
    // previous asynchronous command finished). On the invoker's thread the
    // command runs at once. False as for Invoke.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // Any thread.
    bool IsCurrentThread() override;

    // The id of the invoker's thread; 0 when it could not be created.
    std::uint32_t GetThreadId() const { return m_thread.GetThreadId(); }

private:
    void ThreadBody();
    static bool RunNow(Core::ICommand* command, bool deleteAfter);
    // Waits until the thread is idle, then hands it the command.
    void Post(Core::ICommand* command, bool deleteAfter);
    // Invoke and InvokeAsync: the same hand-over, then either waiting for the
    // command to run or leaving the wait to the next call.
    bool Dispatch(Core::ICommand* command, bool deleteAfter, bool waitUntilRun);

    Core::TCommand<CSingleThreadInvoker> m_body;
    CCommandThread m_thread;
    std::atomic<bool> m_running{true};
    bool m_asyncPending = true;
    bool m_started = false;
    Core::TOwnership<Core::ICommand> m_mailbox;
    CWaitableEvent m_wake{false};
    CWaitableEvent m_done{false};
    CEvent m_exited{false};
};

} // namespace Orvex::System
