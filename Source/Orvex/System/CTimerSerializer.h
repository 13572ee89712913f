#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/System/ITimerProvider.h"

#include <cstdint>
#include <list>

namespace Orvex::System
{

// Drives many timers from one timer of a base provider. Periods are rounded up
// to multiples of 10 ms (at least 10); the base timer ticks at the greatest
// common divisor of the periods, and each tick advances every timer.
//
// Not locked: every operation, the base tick included, runs on the base
// provider's thread (the GUI thread or a message loop's thread). Commands run
// by a tick may start and stop timers of this serializer.
class CTimerSerializer : public virtual Core::ICommand, public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // The base provider is not owned and may be null (no base timer then).
    CTimerSerializer(ITimerProvider* baseProvider, bool enabled);
    // Stops the base timer, so the base provider never calls a freed object.
    ~CTimerSerializer() override;

    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;

    // Moves the base timer to another provider, keeping the enabled state.
    void SetBaseProvider(ITimerProvider* provider);
    // Restarts every timer's countdown.
    void ResetCounters();

    // A command started twice gets two timers, each stopped by its own
    // StopTimer. The command is not owned; a null one is ignored.
    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override;
    // Removes the command's first timer; deletes the command when asked.
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    // Registers or stops the base timer; notifies when the state changes.
    void SetEnabled(bool enabled) override;

    // The base tick.
    void Execute() override;

    // The base timer's period in milliseconds; -1 while there is no timer.
    std::int32_t GetBasePeriod() const { return m_basePeriod; }

private:
    struct SEntry
    {
        Core::ICommand* command;
        std::int32_t accumulatedMs;
        std::int32_t periodMs;
    };

    void ChangeBasePeriod(std::int32_t basePeriod);

    std::list<SEntry> m_entries;
    // The entry a running tick visits next; the end when no tick runs.
    std::list<SEntry>::iterator m_cursor;
    std::int32_t m_basePeriod;
    ITimerProvider* m_baseProvider;
    bool m_enabled;
    mutable Core::CEventProvider m_enabledChanged;
};

} // namespace Orvex::System
