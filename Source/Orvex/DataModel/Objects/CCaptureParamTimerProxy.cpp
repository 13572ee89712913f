#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"

namespace Orvex::DataModel::Objects
{

CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam& target, System::ITimerProvider& timerProvider)
    : CConstCaptureParamTimerProxy(target, timerProvider), m_writableTarget(target)
{
}

void CCaptureParamTimerProxy::SetValue(double value)
{
    const bool pending = TakeDirty();
    m_writableTarget.SetValue(value);
    // Cleared before the read-back: a change from another thread after it is
    // published at the next tick. The target may have clamped the number.
    TakeDirty();
    const double stored = m_writableTarget.GetValue();
    const bool changed = DiffersFromCache(stored);
    StoreCache(stored);
    if (changed || pending)
        ValueChangedEvent().Notify();
}

void CCaptureParamTimerProxy::BeginCapture()
{
    const bool was = PublishCaptured(true);
    m_writableTarget.BeginCapture();
    NotifyIfBegan(was);
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool was = PublishCaptured(false);
    m_writableTarget.EndCapture();
    NotifyIfEnded(was);
}

bool CCaptureParamTimerProxy::SetValueFromString(const char* text)
{
    const bool parsed = m_writableTarget.SetValueFromString(text);
    OnTimer();
    return parsed;
}

} // namespace Orvex::DataModel::Objects
