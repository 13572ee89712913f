#include "Orvex/DataModel/CTimerProxyCore.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/System/StartMemberTimer.h"

namespace Orvex::DataModel
{

struct CTimerProxyCore::SResumeLink
{
    // Held while a posted resume runs, so a proxy going on another thread
    // waits for it.
    System::CCriticalSection lock;
    CTimerProxyCore* owner = nullptr;
};

class CTimerProxyCore::CResumeCommand final : public Core::ICommand
{
public:
    explicit CResumeCommand(std::shared_ptr<SResumeLink> link) : m_link(std::move(link)) {}
    void Execute() override
    {
        Core::TScopedLock<System::CCriticalSection> guard(m_link->lock);
        if (m_link->owner != nullptr)
            m_link->owner->Resume();
    }

private:
    std::shared_ptr<SResumeLink> m_link;
};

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
    if (System::CWakeRelay* relay = m_relay.load())
    {
        // No wake reaches the proxy after this, and a resume already posted
        // finds no owner.
        relay->Unregister(*this);
        Core::TScopedLock<System::CCriticalSection> guard(m_resumeLink->lock);
        m_resumeLink->owner = nullptr;
    }
    // Also when parked: the provider deletes a command it no longer runs.
    m_timerProvider.StopTimer(m_timerCommand, true);
}

void CTimerProxyCore::SetResumeInvoker(System::IThreadInvoker* invoker)
{
    if (invoker == nullptr || m_relay.load() != nullptr)
        return;
    m_resumeInvoker = invoker;
    m_resumeLink = std::make_shared<SResumeLink>();
    m_resumeLink->owner = this;
    System::CWakeRelay* relay = m_relayHandle.Get();
    relay->Register(*this);
    m_relay.store(relay);
}

bool CTimerProxyCore::SetPaused(bool paused)
{
    m_active.store(!paused);
    // What accumulated while paused is published by the next tick.
    if (!paused && m_relay.load() != nullptr)
        RingIfParked();
    return !paused;
}

void CTimerProxyCore::Tick()
{
    if (m_relay.load() == nullptr || TicksWithoutChanges())
    {
        OnTimer();
        return;
    }
    const bool quiet = !HasPublishableChanges();
    OnTimer();
    if (!quiet)
    {
        m_quietTicks = 0;
        return;
    }
    if (++m_quietTicks >= kQuietTicksBeforeParking)
        Park();
}

void CTimerProxyCore::Park()
{
    m_parked.store(true);
    // A change that came before the flag was seen rang nobody: the proxy
    // goes on ticking instead.
    if (HasPublishableChanges())
    {
        m_parked.store(false);
        m_quietTicks = 0;
        return;
    }
    // Kept, not deleted: the same command runs again on resume.
    m_timerProvider.StopTimer(m_timerCommand, false);
}

void CTimerProxyCore::Resume()
{
    if (!m_parked.load())
        return;
    // Parked cleared first: a change from now on finds the timer running.
    m_parked.store(false);
    m_rung.store(false);
    m_quietTicks = 0;
    m_timerProvider.StartTimer(m_refreshTime.load(), m_timerCommand);
    // The change is published now; the timer paces the ones after it.
    Tick();
}

void CTimerProxyCore::OnWake()
{
    m_resumeInvoker->InvokeAsync(new CResumeCommand(m_resumeLink), true);
}

void CTimerProxyCore::RestartTimer(std::int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    m_timerProvider.StopTimer(m_timerCommand, true);
    m_timerCommand = nullptr;
    // A resume still on its way finds the proxy running.
    m_parked.store(false);
    m_rung.store(false);
    m_quietTicks = 0;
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
    {
        Core::TScopedLock<System::CCriticalSection> guard(m_lock);
        m_updatesEnabled.store(enabled);
    }
    if (enabled && m_relay.load() != nullptr)
        RingIfParked();
}

} // namespace Orvex::DataModel
