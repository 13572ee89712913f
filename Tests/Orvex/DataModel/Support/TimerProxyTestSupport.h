#pragma once

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvexTest::DataModelSupport
{

// Records the three events of a timer proxy, in order.
struct SProxyEventLog
{
    template <typename TProxy>
    explicit SProxyEventLog(TProxy& proxy)
    {
        proxy.GetValueChangedEvent().Connect(value);
        proxy.GetBeginCaptureEvent().Connect(begin);
        proxy.GetEndCaptureEvent().Connect(end);
    }

    // The events since the last call, comma-separated.
    std::string Take()
    {
        std::string joined;
        for (const std::string& entry : log)
            joined += (joined.empty() ? "" : ",") + entry;
        log.clear();
        return joined;
    }

    std::vector<std::string> log;
    CaptureTest::CCountingCommand value{&log, "value"};
    CaptureTest::CCountingCommand begin{&log, "begin"};
    CaptureTest::CCountingCommand end{&log, "end"};
};

// Plays a script against a fixture with a proxy (Proxy()), a timer
// (timer) and a target it can change (ChangeTarget, BeginTarget, EndTarget).
// Letters: v change, b begin, e end (on the target); p pause, r resume,
// d disable updates, n enable them (on the proxy); | tick. Returns what the
// proxy published at each tick.
template <typename TFixture>
std::vector<std::string> PlayTicks(TFixture& fixture, const std::string& script)
{
    SProxyEventLog events(fixture.Proxy());
    std::vector<std::string> ticks;
    for (const char step : script)
    {
        switch (step)
        {
        case 'v': fixture.ChangeTarget(); break;
        case 'b': fixture.BeginTarget(); break;
        case 'e': fixture.EndTarget(); break;
        case 'p': fixture.Proxy().SetPaused(true); break;
        case 'r': fixture.Proxy().SetPaused(false); break;
        case 'd': fixture.Proxy().SetUpdatesEnabled(false); break;
        case 'n': fixture.Proxy().SetUpdatesEnabled(true); break;
        case '|':
            fixture.timer.TickAll();
            ticks.push_back(events.Take());
            break;
        default: break;
        }
    }
    return ticks;
}

// A writable proxy's captures are published at once on the caller's thread,
// and the target's own echo adds nothing at the next tick.
template <typename TFixture>
void ExpectCapturesPublishAtOnce(TFixture& fixture)
{
    SProxyEventLog events(fixture.Proxy());
    fixture.Proxy().BeginCapture();
    EXPECT_EQ(events.Take(), "begin");
    EXPECT_TRUE(fixture.target.IsCaptured());
    fixture.Proxy().BeginCapture();
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "");
    fixture.Proxy().EndCapture();
    EXPECT_EQ(events.Take(), "end");
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "");
}

struct STickCase
{
    const char* script;
    std::vector<std::string> ticks;
};

// What every kind publishes alike.
inline const std::vector<STickCase>& CommonTickCases()
{
    static const std::vector<STickCase> cases = {
        {"vvvv|", {"value"}},
        {"v||", {"value", ""}},
        {"be|", {""}},
        {"b|e|", {"begin", "end"}},
        {"b|e||", {"begin", "end", ""}},
        {"bv|", {"begin,value"}},
        {"b|ve|", {"begin", "value,end"}},
        {"bve|", {"value"}},
        {"pvb|v|r|", {"", "", "begin,value"}},
        {"pbe|r|", {"", ""}},
        {"b|pe|r|", {"begin", "", "end"}},
        {"pv|r||", {"", "value", ""}},
    };
    return cases;
}

} // namespace OrvexTest::DataModelSupport
