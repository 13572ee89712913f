#include "Orvex/System/CTimerCommandAdapter.h"

#include "Orvex/System/ITimerProvider.h"

namespace Orvex::System
{

namespace
{

constexpr std::int32_t kDefaultRefreshMs = 50;

} // namespace

CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, bool owned)
    : m_provider(provider), m_command(command, owned ? 1 : 0), m_timerCommand(nullptr), m_refreshMs(kDefaultRefreshMs)
{
    RegisterTimer();
}

CTimerCommandAdapter::~CTimerCommandAdapter()
{
    if (m_provider != nullptr)
        m_provider->StopTimer(m_timerCommand, true);
    else
        delete m_timerCommand;
    m_command.Release();
}

void CTimerCommandAdapter::Execute()
{
    m_pending.store(true);
}

void CTimerCommandAdapter::OnTimer()
{
    if (!m_pending.exchange(false))
        return;
    Core::ICommand* command = m_command.Get();
    if (command != nullptr)
        command->Execute();
}

void CTimerCommandAdapter::SetRefreshTime(std::int32_t milliseconds)
{
    if (m_provider != nullptr)
        m_provider->StopTimer(m_timerCommand, true);
    else
        delete m_timerCommand;
    m_timerCommand = nullptr;
    m_refreshMs = milliseconds;
    RegisterTimer();
}

void CTimerCommandAdapter::RegisterTimer()
{
    m_timerCommand = new TimerCommand(this, &CTimerCommandAdapter::OnTimer);
    if (m_provider != nullptr)
        m_provider->StartTimer(m_refreshMs, m_timerCommand);
}

} // namespace Orvex::System
