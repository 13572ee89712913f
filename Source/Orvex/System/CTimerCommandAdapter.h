#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"

#include <atomic>
#include <cstdint>

namespace Orvex::System
{

class ITimerProvider;

// Coalesces requests into at most one run per refresh period: Execute only
// marks the wrapped command pending, and the next timer tick runs it once.
class CTimerCommandAdapter : public virtual Core::ICommand, public virtual Core::IRefreshTime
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
    std::int32_t GetRefreshTime() override { return m_refreshMs; }

private:
    using TimerCommand = Core::TCommand<CTimerCommandAdapter>;

    void RegisterTimer();

    std::atomic<bool> m_pending{false};
    ITimerProvider* m_provider;
    Core::TOwnership<Core::ICommand> m_command;
    TimerCommand* m_timerCommand;
    std::int32_t m_refreshMs;
};

} // namespace Orvex::System
