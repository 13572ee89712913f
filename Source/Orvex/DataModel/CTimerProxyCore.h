#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CWakeRelay.h"

#include <atomic>
#include <cstdint>
#include <memory>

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
// Given a resume invoker, a proxy that found nothing to publish for
// kQuietTicksBeforeParking ticks in a row stops its timer (it parks), so an
// idle skin wakes nobody. The target's next change then also rings a wake
// relay (a flag store and a futex wake, still no lock and no allocation), and
// the relay's thread posts the resume to the invoker, which publishes at once
// and starts the timer again: the change reaches the readers well within one
// refresh period. A polling proxy never parks: nothing tells it of a change.
class CTimerProxyCore : private System::CWakeRelay::CClient
{
public:
    static constexpr std::int32_t kDefaultRefreshTimeMs = 50;
    // One second at the default period.
    static constexpr std::int32_t kQuietTicksBeforeParking = 20;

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
    // every pass of the loop is never what a skin asks for. Also resumes a
    // parked proxy.
    void RestartTimer(std::int32_t milliseconds);
    std::int32_t GetRefreshTimeMs() const { return m_refreshTime.load(); }

    // Lets the proxy park once quiet; the invoker runs on the timer
    // provider's thread and outlives the proxy. Set by the creator right
    // after construction, on the timer provider's thread; null (the default)
    // keeps the timer running always.
    void SetResumeInvoker(System::IThreadInvoker* invoker);
    // Whether the timer is stopped until the target's next change. Any thread.
    bool IsParked() const { return m_parked.load(); }

protected:
    bool IsActive() const { return m_active.load(); }
    // Whether a tick may have something to publish without a change event
    // of the target (a polling proxy): such a proxy never parks.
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
    struct SResumeLink;
    class CResumeCommand;
    using RelayInstance = Core::TSingletonInstance<System::CWakeRelay, CTimerProxyCore, System::CCriticalSection>;

    // The flag first, then the parked test: Park stores parked before it
    // tests the flags, so one of the two sides sees the other.
    void OnTargetValueChanged()
    {
        m_dirty.store(true);
        RingIfParked();
    }
    void OnTargetBeginCapture()
    {
        m_targetCaptured.store(true);
        RingIfParked();
    }
    void OnTargetEndCapture()
    {
        m_targetCaptured.store(false);
        RingIfParked();
    }
    // Any thread: asks the relay for one resume of a parked proxy.
    void RingIfParked()
    {
        if (m_parked.load() && !m_rung.exchange(true))
            m_relay.load()->Ring(*this);
    }
    // Whether a tick may publish something: a capture transition, or a change
    // with updates on. A paused proxy publishes nothing; it is rung when it
    // resumes, as one whose updates come back on.
    bool HasPublishableChanges() const
    {
        return IsActive() && (m_captured.load() != m_targetCaptured.load() || (m_dirty.load() && AreUpdatesEnabled()));
    }
    void Tick();
    // On the timer's thread, from inside its tick.
    void Park();
    // On the resume invoker's thread.
    void Resume();
    // The relay's thread.
    void OnWake() override;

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
    // Parking; the counter and the command's registration belong to the
    // timer's thread.
    std::int32_t m_quietTicks = 0;
    std::atomic<bool> m_parked{false};
    std::atomic<bool> m_rung{false};
    System::IThreadInvoker* m_resumeInvoker = nullptr;
    RelayInstance m_relayHandle;
    // Set once; read by the timer's thread and by the target's handlers.
    std::atomic<System::CWakeRelay*> m_relay{nullptr};
    // Shared with the resumes posted to the invoker, which may run after the
    // proxy went.
    std::shared_ptr<SResumeLink> m_resumeLink;
};

} // namespace Orvex::DataModel
