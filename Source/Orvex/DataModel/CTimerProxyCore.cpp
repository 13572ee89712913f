/*
 * Feeds a timer-driven proxy from its target. The constructor connects commands that raise flags
 * and wake the timer, and the derived class's tick turns those flags into the proxy's own events.
 * Lifting a pause or enabling updates also wakes the timer, as changes may already be waiting.
 */
#include "Orvex/DataModel/CTimerProxyCore.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Core/IConstCapture.h"

namespace Orvex::DataModel
{

CTimerProxyCore::CTimerProxyCore(const Core::IConstCapture& targetCapture,
                                 const Core::IValueChangedEventProvider& targetValue,
                                 System::ITimerProvider& timerProvider)
    : m_targetCapture(targetCapture), m_targetValue(targetValue), m_timer(*this, &timerProvider, kDefaultRefreshTimeMs)
{
    m_targetCapture.GetBeginCaptureEvent().Connect(m_onBeginCapture);
    m_targetCapture.GetEndCaptureEvent().Connect(m_onEndCapture);
    m_targetValue.GetValueChangedEvent().Connect(m_onValueChanged);
    const bool captured = m_targetCapture.IsCaptured();
    // Both flags start equal, so a target already captured at construction causes no begin-capture
    // event on the first tick.
    m_captured.store(captured);
    m_targetCaptured.store(captured);
}

CTimerProxyCore::~CTimerProxyCore()
{
    m_targetCapture.GetBeginCaptureEvent().DisconnectAll(&m_onBeginCapture);
    m_targetCapture.GetEndCaptureEvent().DisconnectAll(&m_onEndCapture);
    m_targetValue.GetValueChangedEvent().DisconnectAll(&m_onValueChanged);
}

bool CTimerProxyCore::SetPaused(bool paused)
{
    // Stored before the wake, because HasWork reads it.
    m_active.store(!paused);
    // What accumulated while paused is published by the next tick.
    if (!paused)
        m_timer.Wake();
    return !paused;
}

void CTimerProxyCore::RestartTimer(std::int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    m_timer.Restart(milliseconds);
}

void CTimerProxyCore::NotifyIfBegan(bool old) const
{
    if (!old && m_captured.load())
        m_beginCapture.Notify();
}

void CTimerProxyCore::NotifyIfEnded(bool old) const
{
    if (old && !m_captured.load())
        m_endCapture.Notify();
}

void CTimerProxyCore::StoreUpdatesEnabled(bool enabled)
{
    {
        // Taking the lock keeps the switch from moving while a publication holds it; the wake
        // comes after release.
        Core::TScopedLock<System::CCriticalSection> guard(m_lock);
        m_updatesEnabled.store(enabled);
    }
    if (enabled)
        m_timer.Wake();
}

} // namespace Orvex::DataModel
