/*
 * Passes timer registrations to a synchronizing provider built over a private loop, and starts or
 * stops that loop as the enabled flag changes.
 */
#include "Orvex/System/CThreadedTimer.h"

namespace Orvex::System
{

CThreadedTimer::CThreadedTimer(IThreadInvoker* targetInvoker, bool enabled)
    : m_targetInvoker(targetInvoker), m_synchronizedProvider(&m_loop, targetInvoker), m_enabled(enabled)
{
    if (enabled)
        m_loop.Start(-1.0f);
}

CThreadedTimer::~CThreadedTimer()
{
    // Members are destroyed in reverse order, so the provider goes before the loop it was built
    // on; the loop must have stopped by then.
    m_loop.Stop();
}

void CThreadedTimer::StartTimer(std::int32_t periodMs, Core::ICommand* command)
{
    m_synchronizedProvider.StartTimer(periodMs, command);
}

void CThreadedTimer::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    m_synchronizedProvider.StopTimer(command, deleteCommand);
}

void CThreadedTimer::SetEnabled(bool enabled)
{
    if (m_enabled.exchange(enabled) == enabled)
        return;
    if (!enabled)
        m_loop.Stop();
    else if (!m_loop.IsStarted())
        m_loop.Start(-1.0f);
    m_enabledChanged.Notify();
}

} // namespace Orvex::System
