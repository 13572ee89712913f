#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CPreciseCPUWatch.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"

#include "Support/CQueueInvoker.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace OrvexTest
{

// A timer provider ticked by hand, on the test's thread.
class CManualTimerProvider : public Orvex::System::ITimerProvider
{
public:
    struct STimer
    {
        Orvex::Core::ICommand* command;
        std::int32_t periodMs;
    };

    void StartTimer(std::int32_t periodMs, Orvex::Core::ICommand* command) override
    {
        ++starts;
        const auto found = Find(command);
        if (found != timers.end())
            found->periodMs = periodMs;
        else
            timers.push_back(STimer{command, periodMs});
    }

    void StopTimer(Orvex::Core::ICommand* command, bool deleteCommand) override
    {
        ++stops;
        const auto found = Find(command);
        if (found != timers.end())
            timers.erase(found);
        if (deleteCommand)
            delete command;
    }

    // -1 when the command has no timer.
    std::int32_t PeriodOf(const Orvex::Core::ICommand* command)
    {
        const auto found = Find(command);
        return found != timers.end() ? found->periodMs : -1;
    }

    // Ticks every timer once; a timer stopped by an earlier one is skipped.
    void TickAll()
    {
        const std::vector<STimer> snapshot = timers;
        for (const STimer& timer : snapshot)
        {
            if (Find(timer.command) != timers.end())
                timer.command->Execute();
        }
    }

    std::vector<STimer> timers;
    int starts = 0;
    int stops = 0;

private:
    std::vector<STimer>::iterator Find(const Orvex::Core::ICommand* command)
    {
        return std::find_if(timers.begin(), timers.end(),
                            [command](const STimer& timer) { return timer.command == command; });
    }
};

// Replaces the performance counter by a clock stepped by hand, for the
// lifetime of the object. Loops must be built after it and destroyed before.
class CFakeClock
{
public:
    CFakeClock()
    {
        Now().store(1000000000);
        Orvex::System::CPreciseCPUWatch::SetCounterSource(&Read);
    }
    ~CFakeClock() { Orvex::System::CPreciseCPUWatch::SetCounterSource(nullptr); }

    CFakeClock(const CFakeClock&) = delete;
    CFakeClock& operator=(const CFakeClock&) = delete;

    static void AdvanceMs(std::int64_t milliseconds) { Now().fetch_add(milliseconds * 1000000); }

private:
    static std::atomic<std::int64_t>& Now()
    {
        static std::atomic<std::int64_t> now{0};
        return now;
    }
    static std::int64_t Read() { return Now().load(); }
};

} // namespace OrvexTest
