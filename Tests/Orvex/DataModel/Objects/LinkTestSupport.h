#pragma once

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Support/TimerTestDoubles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace OrvexTest::LinkTest
{

using CaptureTest::CCountingCommand;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes over an array-new text; "<null>" for none.
inline std::string Text(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

// The model's clock and timer, stepped by hand. Build it before the objects
// that read the clock or register ticks.
struct SManualTime
{
    // Advances the clock, then ticks every timer once.
    void Tick(std::int64_t milliseconds)
    {
        CFakeClock::AdvanceMs(milliseconds);
        timer.TickAll();
    }

    CFakeClock clock;
    CManualTimerProvider timer;
};

// A parameter over a range with counters of its writes, value changes and
// capture events (connected after the initial value is stored).
class CWatchedParam
{
public:
    CWatchedParam(double min, double max, double value)
    {
        SetRange(min, max);
        param.SetValue(value);
        param.GetValueWrittenEvent().Connect(written);
        param.GetValueChangedEvent().Connect(changed);
        param.GetBeginCaptureEvent().Connect(begun);
        param.GetEndCaptureEvent().Connect(ended);
    }

    void SetRange(double min, double max)
    {
        param.GetEditableInfo().SetMax(max);
        param.GetEditableInfo().SetMin(min);
        param.GetEditableInfo().SetMax(max);
    }

    void ResetCounts()
    {
        written.count = 0;
        changed.count = 0;
        begun.count = 0;
        ended.count = 0;
    }

    double Value() const { return param.GetValue(); }

    Orvex::DataModel::Objects::CCaptureParam param;
    CCountingCommand written;
    CCountingCommand changed;
    CCountingCommand begun;
    CCountingCommand ended;
};

} // namespace OrvexTest::LinkTest
