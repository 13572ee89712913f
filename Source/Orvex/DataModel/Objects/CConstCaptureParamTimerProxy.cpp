/*
 * Publishes a parameter's value and captures from timer ticks. Update reports a begun capture
 * first, then the value, then an ended capture, so a change made during a short capture still
 * falls between its two events.
 */
#include "Orvex/DataModel/Objects/CConstCaptureParamTimerProxy.h"

#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/Core/TScopedLock.h"

namespace Orvex::DataModel::Objects
{

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(const IConstCaptureParam& target,
                                                           System::ITimerProvider& timerProvider)
    : CTimerProxyCore(target, target, timerProvider), m_target(target), m_cache(target.GetValue())
{
}

bool CConstCaptureParamTimerProxy::DiffersFromCache(double value) const
{
    return !Core::FloatEquals(m_cache, value);
}

void CConstCaptureParamTimerProxy::OnTimer()
{
    if (IsActive())
        Update();
}

void CConstCaptureParamTimerProxy::Update()
{
    Core::TScopedLock<System::CCriticalSection> guard(GetLock());
    if (!AreUpdatesEnabled())
        return;
    const bool old = StepCapture();
    NotifyIfBegan(old);
    // Read once, so both tests below use the same mode even if it is switched meanwhile.
    const bool poll = m_poll.load();
    // Taken before the read: a change made after it is published next time.
    if (TakeDirty() || poll)
    {
        const double value = m_target.GetValue();
        const bool changed = DiffersFromCache(value);
        m_cache = value;
        // With 0.5 cached and 0.5 read, a raised flag still notifies without polling, while with
        // polling nothing fires. The cache is already updated, so listeners read the new number.
        if (changed || !poll)
            ValueChangedEvent().Notify();
    }
    NotifyIfEnded(old);
}

} // namespace Orvex::DataModel::Objects
