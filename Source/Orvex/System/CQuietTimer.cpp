#include "Orvex/System/CQuietTimer.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/System/StartMemberTimer.h"

#include <utility>

namespace Orvex::System
{

struct CQuietTimer::SResumeLink
{
    // Held while a posted resume runs, so a timer going on another thread
    // waits for it.
    CCriticalSection lock;
    CQuietTimer* owner = nullptr;
};

class CQuietTimer::CResumeCommand final : public Core::ICommand
{
public:
    explicit CResumeCommand(std::shared_ptr<SResumeLink> link) : m_link(std::move(link)) {}
    void Execute() override
    {
        Core::TScopedLock<CCriticalSection> guard(m_link->lock);
        if (m_link->owner != nullptr)
            m_link->owner->Resume();
    }

private:
    std::shared_ptr<SResumeLink> m_link;
};

CQuietTimer::CQuietTimer(IOwner& owner, ITimerProvider* provider, std::int32_t periodMs)
    : m_owner(owner), m_provider(provider), m_periodMs(periodMs)
{
    if (m_provider != nullptr)
        m_command = StartMemberTimer(*m_provider, periodMs, this, &CQuietTimer::Tick);
}

CQuietTimer::~CQuietTimer()
{
    if (CWakeRelay* relay = m_relay.load())
    {
        // No wake reaches this object after this, and a resume already
        // posted finds no owner.
        relay->Unregister(*this);
        Core::TScopedLock<CCriticalSection> guard(m_resumeLink->lock);
        m_resumeLink->owner = nullptr;
    }
    // Also when parked: the provider deletes a command it no longer runs.
    if (m_provider != nullptr)
        m_provider->StopTimer(m_command, true);
}

void CQuietTimer::SetResumeInvoker(IThreadInvoker* invoker)
{
    if (invoker == nullptr || m_provider == nullptr || m_relay.load() != nullptr)
        return;
    m_resumeInvoker = invoker;
    m_resumeLink = std::make_shared<SResumeLink>();
    m_resumeLink->owner = this;
    CWakeRelay* relay = m_relayHandle.Get();
    relay->Register(*this);
    m_relay.store(relay);
}

void CQuietTimer::Restart(std::int32_t periodMs)
{
    m_periodMs.store(periodMs);
    if (m_provider == nullptr)
        return;
    m_provider->StopTimer(m_command, true);
    m_command = nullptr;
    // A resume still on its way finds the timer running.
    m_parked.store(false);
    m_rung.store(false);
    m_quietTicks = 0;
    m_command = StartMemberTimer(*m_provider, periodMs, this, &CQuietTimer::Tick);
}

void CQuietTimer::Tick()
{
    if (m_relay.load() == nullptr)
    {
        m_owner.OnTick();
        return;
    }
    const bool quiet = !m_owner.HasWork();
    m_owner.OnTick();
    if (!quiet)
    {
        m_quietTicks = 0;
        return;
    }
    if (++m_quietTicks >= kQuietTicksBeforeParking)
        Park();
}

void CQuietTimer::Park()
{
    // Parked first, then the owner's flags; Wake stores them first, then
    // reads parked: one of the two sides sees the other.
    m_parked.store(true);
    if (m_owner.HasWork())
    {
        m_parked.store(false);
        m_quietTicks = 0;
        return;
    }
    // Kept, not deleted: the same command runs again on resume.
    m_provider->StopTimer(m_command, false);
}

void CQuietTimer::Resume()
{
    if (!m_parked.load())
        return;
    // Parked cleared first: a change from now on finds the timer running.
    m_parked.store(false);
    m_rung.store(false);
    m_quietTicks = 0;
    m_provider->StartTimer(m_periodMs.load(), m_command);
    // The change is handled now; the timer paces the ones after it.
    Tick();
}

void CQuietTimer::OnWake()
{
    m_resumeInvoker->InvokeAsync(new CResumeCommand(m_resumeLink), true);
}

} // namespace Orvex::System
