#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/CTimerProxyCore.h"
#include "Orvex/DataModel/ObjectLockGuard.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObjectTimerProxy.h"

#include <optional>
#include <type_traits>

namespace Orvex::DataModel
{

// Follows a text, curve, surface or custom property that another thread
// changes, on the consumer's timer (include the kind's header, as for
// TCaptureObject). The target's events only raise flags; each tick publishes
// the capture transitions and, as one notification, the value changes of the
// period. The value is copied lazily: a publication empties the cache and
// the first GetValue after it copies the target's value, once.
//
// The copy runs on the reader's thread while another thread may replace the
// value; the target lock (the lock the target is written under, shared with
// the target at its construction; null when one thread does both) is held
// around it so that the copy never meets a half-replaced value.
template <typename T, typename IInfo>
class TConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<T, IInfo>, public CTimerProxyCore
{
public:
    using Kind = TCaptureKind<IInfo>;
    using Holder = typename Kind::template Holder<Core::CEventProvider>;
    using ITarget = TIConstCaptureObject<T, IInfo>;
    static_assert(std::is_same_v<typename Kind::ValueType, T>, "T is the value type of the kind of IInfo");

    TConstCaptureObjectTimerProxy(const ITarget& target, System::ITimerProvider& timerProvider,
                                  Core::ILock* targetLock = nullptr)
        : CTimerProxyCore(target, target, timerProvider), m_target(target), m_targetLock(targetLock)
    {
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return ValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return BeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() const override { return EndCaptureEvent(); }
    bool IsCaptured() const override { return IsPublishedCaptured(); }

    // The cached copy; valid until the next publication.
    T GetValue() const override
    {
        if (!m_cache)
            const_cast<TConstCaptureObjectTimerProxy&>(*this).Refill();
        return m_cache->GetValue();
    }

    // The target's own description and current text, on the caller's thread.
    const IInfo& GetInfo() const override { return m_target.GetInfo(); }
    char* GetValueAsString() const override
    {
        ObjectLockGuard guard(m_targetLock);
        return m_target.GetValueAsString();
    }

    // Capture transitions are published even with updates disabled.
    void OnTimer() override
    {
        if (!IsActive())
            return;
        const bool old = StepCapture();
        NotifyIfBegan(old);
        Update();
        NotifyIfEnded(old);
    }

    void Update() override
    {
        Core::TScopedLock<System::CCriticalSection> guard(GetLock());
        if (!AreUpdatesEnabled() || !TakeDirty())
            return;
        m_cache.reset();
        ValueChangedEvent().Notify();
    }

    void SetUpdatesEnabled(bool enabled) override { StoreUpdatesEnabled(enabled); }
    void SetRefreshTime(std::int32_t milliseconds) override { RestartTimer(milliseconds); }
    std::int32_t GetRefreshTime() override { return GetRefreshTimeMs(); }

protected:
    // Copies the target's current value into a fresh cache.
    void Refill()
    {
        m_cache.reset();
        m_cache.emplace();
        ObjectLockGuard guard(m_targetLock);
        m_cache->SetValue(m_target.GetValue());
    }

private:
    const ITarget& m_target;
    Core::ILock* m_targetLock;
    std::optional<Holder> m_cache;
};

} // namespace Orvex::DataModel
