#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CQuietTimer.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Core
{
class IConstCapture;
class IValueChangedEventProvider;
} // namespace Orvex::Core

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::DataModel
{

// What every timer proxy shares: its own three events, the flags that the
// target's handlers raise, the timer, the pause and update switches.
//
// The handlers run on whatever thread changes the target (the audio thread
// for script values): each stores one atomic flag, takes no lock and
// allocates nothing. Everything else belongs to the timer provider's thread.
// The target and the timer provider must outlive the proxy.
//
// Given a resume invoker, a proxy with nothing to publish for a second stops
// its timer, and the target's next change resumes it at once (see
// CQuietTimer), still without a lock or an allocation on the changing thread.
// A polling proxy never stops: nothing tells it of a change.
class CTimerProxyCore : private System::CQuietTimer::IOwner
{
public:
    static constexpr std::int32_t kDefaultRefreshTimeMs = 50;
    static constexpr std::int32_t kQuietTicksBeforeParking = System::CQuietTimer::kQuietTicksBeforeParking;

    // Starts the timer and connects to the target's begin-capture,
    // end-capture and value-changed events (in that order).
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
    // every pass of the loop is never what a skin asks for. Also resumes a
    // stopped timer.
    void RestartTimer(std::int32_t milliseconds);
    std::int32_t GetRefreshTimeMs() const { return m_timer.GetPeriodMs(); }

    // Lets the timer stop while the target is quiet; the invoker runs on the
    // timer provider's thread and outlives the proxy. Set by the creator
    // right after construction; null (the default) keeps the timer running.
    void SetResumeInvoker(System::IThreadInvoker* invoker) { m_timer.SetResumeInvoker(invoker); }
    // Whether the timer is stopped until the target's next change. Any thread.
    bool IsParked() const { return m_timer.IsParked(); }

protected:
    bool IsActive() const { return m_active.load(); }
    // Whether a tick may have something to publish without a change event
    // of the target (a polling proxy).
    virtual bool TicksWithoutChanges() const { return false; }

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
    // The flag first, then the wake (see CQuietTimer::Wake).
    void OnTargetValueChanged()
    {
        m_dirty.store(true);
        m_timer.Wake();
    }
    void OnTargetBeginCapture()
    {
        m_targetCaptured.store(true);
        m_timer.Wake();
    }
    void OnTargetEndCapture()
    {
        m_targetCaptured.store(false);
        m_timer.Wake();
    }
    // A capture transition, or a change with updates on; a paused proxy
    // publishes nothing, and is woken when it resumes, as one whose updates
    // come back on.
    bool HasWork() const override
    {
        return TicksWithoutChanges() ||
               (IsActive() && (m_captured.load() != m_targetCaptured.load() || (m_dirty.load() && AreUpdatesEnabled())));
    }
    void OnTick() override { OnTimer(); }

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    std::atomic<bool> m_dirty{false};
    std::atomic<bool> m_captured{false};
    std::atomic<bool> m_targetCaptured{false};
    const Core::IConstCapture& m_targetCapture;
    const Core::IValueChangedEventProvider& m_targetValue;
    Core::TCommand<CTimerProxyCore> m_onBeginCapture{this, &CTimerProxyCore::OnTargetBeginCapture};
    Core::TCommand<CTimerProxyCore> m_onEndCapture{this, &CTimerProxyCore::OnTargetEndCapture};
    Core::TCommand<CTimerProxyCore> m_onValueChanged{this, &CTimerProxyCore::OnTargetValueChanged};
    std::atomic<bool> m_active{true};
    System::CCriticalSection m_lock;
    std::atomic<bool> m_updatesEnabled{true};
    // Last: it starts ticking as it is built.
    System::CQuietTimer m_timer;
};

} // namespace Orvex::DataModel
