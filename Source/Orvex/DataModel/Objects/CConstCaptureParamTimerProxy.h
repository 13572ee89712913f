#pragma once

#include "Orvex/DataModel/CTimerProxyCore.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObjectTimerProxy.h"

namespace Orvex::DataModel::Objects
{

// Follows a parameter that another thread writes (the audio thread) on the
// consumer's timer: the parameter's events only raise flags, and each tick
// re-reads the number and publishes the capture transitions and the change.
// Readers are notified on the timer's thread, at most once per period.
//
// Without polling, any change event of the target is published at the next
// tick, also when the number came back to the same value. With polling the
// target is read on every tick and only a different number is published (a
// number over a NaN or a NaN over a number differs; a NaN over a NaN does not).
class CConstCaptureParamTimerProxy : public virtual TIConstCaptureObjectTimerProxy<double, IConstParamInfo>,
                                     public CTimerProxyCore
{
public:
    CConstCaptureParamTimerProxy(const IConstCaptureParam& target, System::ITimerProvider& timerProvider);

    Core::IEventProvider& GetValueChangedEvent() const override { return ValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return BeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() const override { return EndCaptureEvent(); }
    bool IsCaptured() const override { return IsPublishedCaptured(); }

    // The number last published; never reads the target.
    double GetValue() const override { return m_cache; }
    // The target's own description and current text, read on the caller's thread.
    const IConstParamInfo& GetInfo() const override { return m_target.GetInfo(); }
    char* GetValueAsString() const override { return m_target.GetValueAsString(); }

    void OnTimer() override;
    void Update() override;
    void SetUpdatesEnabled(bool enabled) override { StoreUpdatesEnabled(enabled); }
    void SetRefreshTime(std::int32_t milliseconds) override { RestartTimer(milliseconds); }
    std::int32_t GetRefreshTime() override { return GetRefreshTimeMs(); }

    // Set by the creator right after construction.
    void SetPolling(bool poll) { m_poll.store(poll); }

protected:
    bool TicksWithoutChanges() const override { return m_poll.load(); }
    // Whether the number differs from the cached one (NaN rule above).
    bool DiffersFromCache(double value) const;
    void StoreCache(double value) { m_cache = value; }

private:
    const IConstCaptureParam& m_target;
    double m_cache;
    std::atomic<bool> m_poll{false};
};

} // namespace Orvex::DataModel::Objects
