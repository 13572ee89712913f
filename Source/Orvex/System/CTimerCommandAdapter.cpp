/*
 * Turns requests into a pending flag that the timer's tick consumes, running the wrapped command.
 */
#include "Orvex/System/CTimerCommandAdapter.h"

namespace Orvex::System
{

namespace
{

constexpr std::int32_t kDefaultRefreshMs = 50;

} // namespace

CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, bool owned)
    : m_command(command, owned ? 1 : 0), m_timer(*this, provider, kDefaultRefreshMs)
{
}

CTimerCommandAdapter::~CTimerCommandAdapter() = default;

void CTimerCommandAdapter::Execute()
{
    m_pending.store(true);
    m_timer.Wake();
}

void CTimerCommandAdapter::OnTimer()
{
    // Cleared before the command runs, so a request made during the run is kept for a later tick;
    // three requests before one tick give one run.
    if (!m_pending.exchange(false))
        return;
    Core::ICommand* command = m_command.Get();
    if (command != nullptr)
        command->Execute();
}

void CTimerCommandAdapter::SetRefreshTime(std::int32_t milliseconds)
{
    m_timer.Restart(milliseconds);
}

} // namespace Orvex::System
