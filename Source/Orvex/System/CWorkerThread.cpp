#include "Orvex/System/CWorkerThread.h"

#include "Orvex/System/CPausePoints.h"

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
    if (m_thread.IsCurrentThread())
    {
        m_running.store(true);
        return true;
    }
    // A body stopped from its own task may still be finishing. The flag is
    // set only once it has ended: seen earlier, it would keep that body
    // going, and this wait would never end.
    CPausePoints::Reach(EPausePoint::WorkerStartWaitsForBody);
    m_thread.Wait(-1);
    m_running.store(true);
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
    // Flag first: the body looks at it after every wake-up.
    m_triggered.store(true);
    m_wake.Set();
}

void CWorkerThread::Body()
{
    do
    {
        m_wake.Wait(-1);
        if (!m_running.load())
            break;
        // The wake-up of a Stop that a restart overtook is not a trigger.
        if (!m_triggered.exchange(false))
            continue;
        Core::ICommand* task = m_task.Get();
        if (task != nullptr)
            task->Execute();
        CPausePoints::Reach(EPausePoint::WorkerBodyAfterTask);
    } while (m_running.load());
}

} // namespace Orvex::System
