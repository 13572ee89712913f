#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CWakeRelay.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvex::System
{

class IThreadInvoker;
class ITimerProvider;

// A periodic timer for an owner that only has work after something changed:
// once its ticks found nothing to do kQuietTicksBeforeParking times in a row
// it stops (parks), so an idle program wakes nobody. The owner calls Wake
// after each change, on any thread: while parked, that rings a wake relay (a
// flag store and a futex wake: no lock, no allocation, never blocking), whose
// thread posts the resume to the resume invoker; the resume starts the timer
// again and ticks at once, so the change is handled well within one period.
//
// Without a resume invoker the timer never parks; without a provider there
// is no timer at all. The timer provider, the invoker and the owner outlive
// this object. Everything but Wake and
// IsParked belongs to the timer provider's thread, which the invoker runs on.
class CQuietTimer : private CWakeRelay::CClient
{
public:
    // What the timer asks its owner.
    class IOwner
    {
    public:
        // Any thread: whether a tick now may find something to do, made of
        // the owner's atomic flags; true keeps the timer running (an owner
        // that polls).
        virtual bool HasWork() const = 0;
        // The tick, on the timer provider's thread.
        virtual void OnTick() = 0;

    protected:
        ~IOwner() = default;
    };

    // One second at the default period of 50 ms.
    static constexpr std::int32_t kQuietTicksBeforeParking = 20;

    // Starts the timer (the provider may be null).
    CQuietTimer(IOwner& owner, ITimerProvider* provider, std::int32_t periodMs);
    ~CQuietTimer();

    CQuietTimer(const CQuietTimer&) = delete;
    CQuietTimer& operator=(const CQuietTimer&) = delete;

    // Lets the timer park; null (the default) keeps it running always. Once.
    void SetResumeInvoker(IThreadInvoker* invoker);
    // Stops the timer (deleting its command) and starts a new one with the
    // period; a parked timer runs again.
    void Restart(std::int32_t periodMs);
    std::int32_t GetPeriodMs() const { return m_periodMs.load(); }

    // Any thread, the audio thread included: call after the owner stored the
    // change its HasWork reads. Resumes a parked timer.
    void Wake()
    {
        if (m_parked.load() && !m_rung.exchange(true))
            m_relay.load()->Ring(*this);
    }
    // Whether the timer is stopped until the next Wake. Any thread.
    bool IsParked() const { return m_parked.load(); }

private:
    struct SResumeLink;
    class CResumeCommand;
    using RelayInstance = Core::TSingletonInstance<CWakeRelay, CQuietTimer, CCriticalSection>;

    void Tick();
    // From inside a tick.
    void Park();
    // On the resume invoker's thread.
    void Resume();
    // The relay's thread.
    void OnWake() override;

    IOwner& m_owner;
    ITimerProvider* m_provider;
    Core::ICommand* m_command = nullptr;
    std::atomic<std::int32_t> m_periodMs;
    // The timer thread's count of quiet ticks.
    std::int32_t m_quietTicks = 0;
    std::atomic<bool> m_parked{false};
    std::atomic<bool> m_rung{false};
    IThreadInvoker* m_resumeInvoker = nullptr;
    RelayInstance m_relayHandle;
    // Set once; read by the timer's thread and by Wake.
    std::atomic<CWakeRelay*> m_relay{nullptr};
    // Shared with the resumes posted to the invoker, which may run after this
    // object went.
    std::shared_ptr<SResumeLink> m_resumeLink;
};

} // namespace Orvex::System
