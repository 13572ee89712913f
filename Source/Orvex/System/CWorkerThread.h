#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CCommandThread.h"
#include "Orvex/System/CWaitableEvent.h"
#include "Orvex/System/IWorkerTask.h"

#include <atomic>

namespace Orvex::System
{

// One thread that runs one task command each time it is triggered. Triggers
// that arrive before the thread wakes give one run; a trigger during a run
// gives one more run afterwards.
//
// SetTask, Start and Stop belong to the owner's thread. The object has no lock
// around its task: the task is set before Start or while the thread is
// stopped.
class CWorkerThread : public virtual IWorkerTask
{
public:
    CWorkerThread(float priority, bool startNow);
    // Stops the thread and waits for its end, then deletes an owned task.
    ~CWorkerThread() override;

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Replaces the task; an owned previous task (not the new one) is deleted.
    // A null task makes triggers run nothing.
    virtual void SetTask(Core::ICommand* task, bool owned);

    // Starts the thread at the priority given to the constructor; does nothing
    // while it runs. False when no thread could be created.
    bool Start();
    // Makes the thread leave after the run in progress, if any, and waits
    // without limit for its end. Called by the task itself, it returns at once
    // and the thread ends after the task (a later Stop or the destructor
    // waits for that end). Does nothing when never started.
    void Stop();

    bool IsRunning() const { return m_running.load(); }

    // Any thread; never blocks. A trigger before Start is kept for the first
    // wait of the thread.
    void Trigger() override;

private:
    void Body();

    Core::TCommand<CWorkerThread> m_body;
    CCommandThread m_thread;
    std::atomic<bool> m_running{false};
    // Set by Trigger, taken by the body: Stop wakes the body too.
    std::atomic<bool> m_triggered{false};
    float m_priority;
    Core::TOwnership<Core::ICommand> m_task;
    CWaitableEvent m_wake;
};

} // namespace Orvex::System
