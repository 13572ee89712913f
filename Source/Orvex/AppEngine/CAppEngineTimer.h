#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/IRefreshTime.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::AppEngine
{

// A periodic event source of a model: while running, the model's timer
// provider executes it every period and each execution fires the elapsed
// event. Lives on the model's thread; Execute comes from the provider's.
class CAppEngineTimer : public virtual Core::IRefreshTime, public virtual Core::IEnable, public virtual Core::ICommand
{
public:
    // The provider is not owned and must outlive the timer.
    explicit CAppEngineTimer(System::ITimerProvider* provider);
    ~CAppEngineTimer() override;

    CAppEngineTimer(const CAppEngineTimer&) = delete;
    CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;

    virtual Core::IEventProvider& GetElapsedEvent();

    // The stored period, as set. A period below kMinimumPeriodMs (0 until a
    // refresh time is given) is asked of the provider as that minimum, so an
    // unset period never spins the loop.
    void SetRefreshTime(std::int32_t milliseconds) override;
    std::int32_t GetRefreshTime() override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() const override;
    void SetEnabled(bool enabled) override;

    // One tick.
    void Execute() override;

    static constexpr std::int32_t kMinimumPeriodMs = 10;

private:
    void Start();
    void Stop();

    mutable Core::CEventProvider m_elapsedEvent;
    mutable Core::CEventProvider m_runningChangedEvent;
    System::ITimerProvider* m_provider;
    std::int32_t m_periodMs = 0;
    bool m_running = false;
};

} // namespace Orvex::AppEngine
