#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CQuietTimer.h"

#include <atomic>
#include <cstdint>

namespace Orvex::System
{

class IThreadInvoker;
class ITimerProvider;

// Coalesces requests into at most one run per refresh period: Execute only
// marks the wrapped command pending, and the next timer tick runs it once.
// Given a resume invoker, the timer stops while no request comes and the
// next request runs the command at once (see CQuietTimer).
class CTimerCommandAdapter : public virtual Core::ICommand,
                             public virtual Core::IRefreshTime,
                             private CQuietTimer::IOwner
{
public:
    // Registers a 50 ms timer with the provider (not owned, may be null; it
    // outlives the adapter). The command is deleted with the adapter when
    // owned.
    CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, bool owned);
    // Stops the timer, then releases the command. On a provider that runs
    // ticks on another thread, this waits for a tick in progress.
    ~CTimerCommandAdapter() override;

    CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
    CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;

    // Requests a run. Any thread; never blocks.
    void Execute() override;
    // The tick, on the provider's thread: runs the command when requested.
    virtual void OnTimer();

    // Re-registers the timer with the new period. The provider's thread or
    // the owner's, as the provider allows.
    void SetRefreshTime(std::int32_t milliseconds) override;
    std::int32_t GetRefreshTime() override { return m_timer.GetPeriodMs(); }

    // Lets the timer stop while no request comes; the invoker runs on the
    // provider's thread and outlives the adapter. Right after construction.
    void SetResumeInvoker(IThreadInvoker* invoker) { m_timer.SetResumeInvoker(invoker); }
    bool IsParked() const { return m_timer.IsParked(); }

private:
    bool HasWork() const override { return m_pending.load(); }
    void OnTick() override { OnTimer(); }

    std::atomic<bool> m_pending{false};
    Core::TOwnership<Core::ICommand> m_command;
    // Last: it starts ticking as it is built.
    CQuietTimer m_timer;
};

} // namespace Orvex::System
