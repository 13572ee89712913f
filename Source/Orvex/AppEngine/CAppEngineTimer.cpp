/*
 * Turns the ticks of a timer provider into an elapsed event. SetEnabled and SetRefreshTime decide
 * when the provider is asked to start or stop, and each Execute fires the event; without a
 * provider the running flag still changes, but no tick is requested.
 */
#include "Orvex/AppEngine/CAppEngineTimer.h"

#include "Orvex/System/ITimerProvider.h"

#include <algorithm>

namespace Orvex::AppEngine
{

CAppEngineTimer::CAppEngineTimer(System::ITimerProvider* provider) : m_provider(provider) {}

CAppEngineTimer::~CAppEngineTimer()
{
    if (!m_running)
        return;
    // Cleared before the notification, so a listener that asks IsEnabled sees the timer stopped.
    m_running = false;
    Stop();
    m_runningChangedEvent.Notify();
}

Core::IEventProvider& CAppEngineTimer::GetElapsedEvent()
{
    return m_elapsedEvent;
}

void CAppEngineTimer::SetRefreshTime(std::int32_t milliseconds)
{
    if (milliseconds == m_periodMs)
        return;
    m_periodMs = milliseconds;
    if (m_running)
    {
        // The period is handed over only in StartTimer, so a running timer must restart to use the
        // new one.
        Stop();
        Start();
    }
}

std::int32_t CAppEngineTimer::GetRefreshTime()
{
    return m_periodMs;
}

bool CAppEngineTimer::IsEnabled() const
{
    return m_running;
}

Core::IEventProvider& CAppEngineTimer::GetEnabledChangedEvent() const
{
    return m_runningChangedEvent;
}

void CAppEngineTimer::SetEnabled(bool enabled)
{
    if (enabled == m_running)
        return;
    m_running = enabled;
    if (enabled)
        Start();
    else
        Stop();
    m_runningChangedEvent.Notify();
}

void CAppEngineTimer::Execute()
{
    m_elapsedEvent.Notify();
}

void CAppEngineTimer::Start()
{
    if (m_provider != nullptr)
        m_provider->StartTimer(std::max(m_periodMs, kMinimumPeriodMs), this);
}

void CAppEngineTimer::Stop()
{
    if (m_provider != nullptr)
        m_provider->StopTimer(this, false);
}

} // namespace Orvex::AppEngine
