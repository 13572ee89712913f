#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Core
{
class IConstCapture;
class IValueChangedEventProvider;
} // namespace Orvex::Core

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel
{

// What every timer proxy shares: its own three events, the flags that the
// target's handlers raise, the timer, the pause and update switches.
//
// The handlers run on whatever thread changes the target (the audio thread
// for script values): each stores one atomic flag, takes no lock and
// allocates nothing. Everything else belongs to the timer provider's thread.
// The target and the timer provider must outlive the proxy.
class CTimerProxyCore
{
public:
    static constexpr std::int32_t kDefaultRefreshTimeMs = 50;

    // Connects to the target's begin-capture, end-capture and value-changed
    // events (in that order) and starts the timer.
    CTimerProxyCore(const Core::IConstCapture& targetCapture, const Core::IValueChangedEventProvider& targetValue,
                    System::ITimerProvider& timerProvider);
    virtual ~CTimerProxyCore();

    CTimerProxyCore(const CTimerProxyCore&) = delete;
    CTimerProxyCore& operator=(const CTimerProxyCore&) = delete;

    // The tick, run by the timer.
    virtual void OnTimer() = 0;

    // While paused, ticks do nothing and changes accumulate. Returns whether
    // the proxy is active afterwards.
    bool SetPaused(bool paused);
    bool IsPaused() const { return !m_active.load(); }

    // A period of 0 or less keeps the current timer: a timer that fires on
    // every pass of the loop is never what a skin asks for.
    void RestartTimer(std::int32_t milliseconds);
    std::int32_t GetRefreshTimeMs() const { return m_refreshTime.load(); }

protected:
    bool IsActive() const { return m_active.load(); }

    Core::CEventProvider& ValueChangedEvent() const { return m_valueChanged; }
    Core::CEventProvider& BeginCaptureEvent() const { return m_beginCapture; }
    Core::CEventProvider& EndCaptureEvent() const { return m_endCapture; }
    bool IsPublishedCaptured() const { return m_captured.load(); }

    // Takes the unpublished-change flag.
    bool TakeDirty() { return m_dirty.exchange(false); }

    // Moves the published capture state to the target's; returns the old one.
    bool StepCapture() { return m_captured.exchange(m_targetCaptured.load()); }
    // Begin-capture when the state went from released to captured.
    void NotifyIfBegan(bool old) const;
    // End-capture when it went from captured to released.
    void NotifyIfEnded(bool old) const;

    // The writable proxies' captures: published at once, on the caller's thread.
    bool PublishCaptured(bool captured) { return m_captured.exchange(captured); }

    // Guards the publication against the update switch (re-entrant).
    System::CCriticalSection& GetLock() { return m_lock; }
    bool AreUpdatesEnabled() const { return m_updatesEnabled.load(); }
    void StoreUpdatesEnabled(bool enabled);

private:
    void OnTargetValueChanged() { m_dirty.store(true); }
    void OnTargetBeginCapture() { m_targetCaptured.store(true); }
    void OnTargetEndCapture() { m_targetCaptured.store(false); }
    void Tick() { OnTimer(); }

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    std::atomic<bool> m_dirty{false};
    std::atomic<bool> m_captured{false};
    std::atomic<bool> m_targetCaptured{false};
    const Core::IConstCapture& m_targetCapture;
    const Core::IValueChangedEventProvider& m_targetValue;
    System::ITimerProvider& m_timerProvider;
    Core::ICommand* m_timerCommand = nullptr;
    Core::TCommand<CTimerProxyCore> m_onBeginCapture{this, &CTimerProxyCore::OnTargetBeginCapture};
    Core::TCommand<CTimerProxyCore> m_onEndCapture{this, &CTimerProxyCore::OnTargetEndCapture};
    Core::TCommand<CTimerProxyCore> m_onValueChanged{this, &CTimerProxyCore::OnTargetValueChanged};
    std::atomic<bool> m_active{true};
    std::atomic<std::int32_t> m_refreshTime{kDefaultRefreshTimeMs};
    System::CCriticalSection m_lock;
    std::atomic<bool> m_updatesEnabled{true};
};

} // namespace Orvex::DataModel
