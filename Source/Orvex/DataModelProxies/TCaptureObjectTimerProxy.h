#pragma once

#include "Orvex/DataModel/TICaptureObjectTimerProxy.h"
#include "Orvex/DataModelProxies/TConstCaptureObjectTimerProxy.h"

namespace Orvex::DataModel
{

// The writable timer proxy of a text, curve, surface or custom property:
// writes and captures go to the target at once, on the caller's thread, and
// are published there immediately (a write also when the value is equal), so
// the next tick does not publish them again.
template <typename T, typename IInfo>
class TCaptureObjectTimerProxy : public virtual TICaptureObjectTimerProxy<T, IInfo>,
                                 public TConstCaptureObjectTimerProxy<T, IInfo>
{
public:
    using Base = TConstCaptureObjectTimerProxy<T, IInfo>;

    TCaptureObjectTimerProxy(TICaptureObject<T, IInfo>& target, System::ITimerProvider& timerProvider,
                             Core::ILock* targetLock = nullptr)
        : Base(target, timerProvider, targetLock), m_writableTarget(target)
    {
    }

    void SetValue(T value) override
    {
        m_writableTarget.SetValue(value);
        PublishWrite();
    }

    bool SetValueFromString(const char* text) override
    {
        const bool parsed = m_writableTarget.SetValueFromString(text);
        PublishWrite();
        return parsed;
    }

    void BeginCapture() override
    {
        const bool was = this->PublishCaptured(true);
        m_writableTarget.BeginCapture();
        this->NotifyIfBegan(was);
    }

    void EndCapture() override
    {
        const bool was = this->PublishCaptured(false);
        m_writableTarget.EndCapture();
        this->NotifyIfEnded(was);
    }

private:
    // The flag is cleared before the read-back, so a change that another
    // thread makes in between is published at the next tick.
    void PublishWrite()
    {
        this->TakeDirty();
        this->Refill();
        this->ValueChangedEvent().Notify();
    }

    TICaptureObject<T, IInfo>& m_writableTarget;
};

} // namespace Orvex::DataModel
