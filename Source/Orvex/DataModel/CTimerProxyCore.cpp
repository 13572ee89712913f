#include "Orvex/DataModel/CTimerProxyCore.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/System/StartMemberTimer.h"

namespace Orvex::DataModel
{

CTimerProxyCore::CTimerProxyCore(const Core::IConstCapture& targetCapture,
                                 const Core::IValueChangedEventProvider& targetValue,
                                 System::ITimerProvider& timerProvider)
    : m_targetCapture(targetCapture), m_targetValue(targetValue), m_timerProvider(timerProvider)
{
    m_targetCapture.GetBeginCaptureEvent().Connect(m_onBeginCapture);
    m_targetCapture.GetEndCaptureEvent().Connect(m_onEndCapture);
    m_targetValue.GetValueChangedEvent().Connect(m_onValueChanged);
    m_timerCommand = System::StartMemberTimer(m_timerProvider, kDefaultRefreshTimeMs, this, &CTimerProxyCore::Tick);
    const bool captured = m_targetCapture.IsCaptured();
    m_captured.store(captured);
    m_targetCaptured.store(captured);
}

CTimerProxyCore::~CTimerProxyCore()
{
    m_targetCapture.GetBeginCaptureEvent().DisconnectAll(&m_onBeginCapture);
    m_targetCapture.GetEndCaptureEvent().DisconnectAll(&m_onEndCapture);
    m_targetValue.GetValueChangedEvent().DisconnectAll(&m_onValueChanged);
    m_timerProvider.StopTimer(m_timerCommand, true);
}

bool CTimerProxyCore::SetPaused(bool paused)
{
    m_active.store(!paused);
    return !paused;
}

void CTimerProxyCore::RestartTimer(std::int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    m_timerProvider.StopTimer(m_timerCommand, true);
    m_timerCommand = nullptr;
    m_timerCommand = System::StartMemberTimer(m_timerProvider, milliseconds, this, &CTimerProxyCore::Tick);
    m_refreshTime.store(milliseconds);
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
    Core::TScopedLock<System::CCriticalSection> guard(m_lock);
    m_updatesEnabled.store(enabled);
}

} // namespace Orvex::DataModel
