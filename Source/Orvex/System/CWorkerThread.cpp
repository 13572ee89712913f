#include "Orvex/System/CWorkerThread.h"

namespace Orvex::System
{

CWorkerThread::CWorkerThread(float priority, bool startNow)
    : m_body(this, &CWorkerThread::Body), m_thread(&m_body, false, false), m_priority(priority), m_task(nullptr, 1),
      m_wake(false)
{
    if (startNow)
        Start();
}

CWorkerThread::~CWorkerThread()
{
    Stop();
    m_task.Release();
}

void CWorkerThread::SetTask(Core::ICommand* task, bool owned)
{
    m_task.Set(task, owned ? 1 : 0);
}

bool CWorkerThread::Start()
{
    if (m_running.load())
        return true;
    // Restarted by its own task after a Stop from it: the body has not left
    // yet and simply goes on.
    m_running.store(true);
    if (m_thread.IsCurrentThread())
        return true;
    // A body stopped from its own task may still be finishing.
    m_thread.Wait(-1);
    if (!m_thread.Start(m_priority))
    {
        m_running.store(false);
        return false;
    }
    return true;
}

void CWorkerThread::Stop()
{
    if (m_running.exchange(false))
        m_wake.Set();
    // Also when already stopped: a Stop from the task itself could not wait,
    // and the owner must not release the thread before its end. Returns at
    // once when never started, ended, or called from the thread itself.
    m_thread.Wait(-1);
}

void CWorkerThread::Trigger()
{
    m_wake.Set();
}

void CWorkerThread::Body()
{
    do
    {
        m_wake.Wait(-1);
        if (!m_running.load())
            break;
        Core::ICommand* task = m_task.Get();
        if (task != nullptr)
            task->Execute();
    } while (m_running.load());
}

} // namespace Orvex::System
