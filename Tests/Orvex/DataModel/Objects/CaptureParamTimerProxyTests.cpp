/*
 * Tests a proxy that follows a capture parameter and republishes its changes on timer ticks. The
 * test writes the target, ticks a manual timer and reads the events the proxy sent since the last
 * look. Between ticks the proxy keeps its old number, whereas writes made through an active proxy
 * are published at once and not repeated at the next tick. Further tests cover polling by
 * difference, restarting and removing the timer, and writes to the target from another thread
 * while the proxy locks are held.
 */
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Support/TimerProxyTestSupport.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using namespace Orvex::DataModel;
using Objects::CCaptureParamTimerProxy;
using Objects::CConstCaptureParamTimerProxy;
using Objects::CMTCaptureParam;
using OrvexTest::CManualTimerProvider;
using OrvexTest::DataModelSupport::CommonTickCases;
using OrvexTest::DataModelSupport::PlayTicks;
using OrvexTest::DataModelSupport::SProxyEventLog;
using OrvexTest::DataModelSupport::STickCase;

// NaN compares unequal to itself, so the polling cases that use it need SameNumber instead of a
// plain comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A parameter of range 0..1000 written by the test and followed by a proxy.
template <typename TProxy>
struct SParamFixture
{
    SParamFixture()
    {
        // The maximum is raised before the proxy is built, so the numbers that the tests write fit
        // the range and only a deliberate 5000 is cut.
        target.GetEditableInfo().SetMax(1000.0);
        proxy = std::make_unique<TProxy>(target, timer);
    }

    TProxy& Proxy() { return *proxy; }
    // Adding 1 makes each call a real change as long as the target is below its maximum of 1000.
    void ChangeTarget() { target.SetValue(target.GetValue() + 1.0); }
    void BeginTarget() { target.BeginCapture(); }
    void EndTarget() { target.EndCapture(); }

    CManualTimerProvider timer;
    CMTCaptureParam target;
    // Declared last so that it is destroyed first, while the timer and the target it refers to
    // still exist.
    std::unique_ptr<TProxy> proxy;
};

// Each instance runs one script against a new fixture and compares the event text of every tick
// with the list in the case.
class ParamTimerProxyTicks : public ::testing::TestWithParam<STickCase>
{
};

TEST_P(ParamTimerProxyTicks, PublishesOncePerTickInCaptureOrder)
{
    SParamFixture<CCaptureParamTimerProxy> fixture;
    EXPECT_EQ(PlayTicks(fixture, GetParam().script), GetParam().ticks);
    // After the last tick the proxy must have caught up with the target, both in number and in
    // capture state.
    EXPECT_EQ(fixture.proxy->GetValue(), fixture.target.GetValue());
    EXPECT_EQ(fixture.proxy->IsCaptured(), fixture.target.IsCaptured());
}

INSTANTIATE_TEST_SUITE_P(Common, ParamTimerProxyTicks, ::testing::ValuesIn(CommonTickCases()));
// Each bar in a script pairs with one entry in the expected list: "dbv|n|" has two bars and two
// entries. Events held back during a tick come out at a later one, with begin before the value and
// end after it.
INSTANTIATE_TEST_SUITE_P(UpdatesDisabledPublishNothing, ParamTimerProxyTicks,
                         ::testing::Values(STickCase{"dbv|n|", {"", "begin,value"}},
                                           STickCase{"b|dev|n||", {"begin", "", "value,end", ""}}));

TEST(ParamTimerProxy, KeepsTheOldNumberUntilTheTick)
{
    SParamFixture<CConstCaptureParamTimerProxy> fixture;
    fixture.target.SetValue(3.0);
    fixture.target.SetValue(4.0);
    // Neither 3.0 nor 4.0 is visible before the tick. The tick then publishes only the latest
    // number, so 3.0 is never seen through the proxy.
    EXPECT_EQ(fixture.proxy->GetValue(), 0.0);
    fixture.timer.TickAll();
    EXPECT_EQ(fixture.proxy->GetValue(), 4.0);
}

// One row of the polling table: the target goes from before to after, and the row says whether one
// tick notifies and which number the proxy then holds.
struct SPollCase
{
    bool poll;
    double before;
    double after;
    bool changeEvent; // the target fires its change event
    bool notified;
    double published;
};

// Treats two NaNs as the same number, which == alone would not.
bool SameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

class ParamTimerProxyPolling : public ::testing::TestWithParam<SPollCase>
{
};

// The target's number changes silently; then, when the case says so, the
// target fires its change event by hand.
TEST_P(ParamTimerProxyPolling, NotifiesByEventOrByDifference)
{
    const SPollCase& c = GetParam();
    SParamFixture<CConstCaptureParamTimerProxy> fixture;
    fixture.target.LockedSetValue(c.before);
    // The proxy is rebuilt after the first write, so the number it starts from is c.before and not
    // the fixture's initial 0.
    fixture.proxy = std::make_unique<CConstCaptureParamTimerProxy>(fixture.target, fixture.timer);
    fixture.proxy->SetPolling(c.poll);
    SProxyEventLog events(*fixture.proxy);
    // The cast reaches the switch that mutes the event. On a reference, dynamic_cast throws if the
    // object is of another class, so a mismatch cannot pass unnoticed.
    auto& changed = dynamic_cast<Orvex::Core::CEventProvider&>(fixture.target.GetValueChangedEvent());
    changed.SetEventsEnabled(false);
    fixture.target.LockedSetValue(c.after);
    changed.SetEventsEnabled(true);
    if (c.changeEvent)
        changed.Notify();
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), c.notified ? "value" : "");
    EXPECT_TRUE(SameNumber(fixture.proxy->GetValue(), c.published));
}

// Without polling only the event counts: 5 to 5 with an event notifies, while 5 to 6 without one
// leaves the old 5 published. With polling only the difference counts: 5 to 5 stays silent despite
// the event, and 5 to 6 notifies without one. NaN to NaN is no difference, but a step into or out
// of NaN is.
INSTANTIATE_TEST_SUITE_P(
    Table, ParamTimerProxyPolling,
    ::testing::Values(SPollCase{false, 5.0, 5.0, true, true, 5.0}, SPollCase{false, 5.0, 6.0, false, false, 5.0},
                      SPollCase{true, 5.0, 5.0, true, false, 5.0}, SPollCase{true, 5.0, 6.0, false, true, 6.0},
                      SPollCase{true, 5.0, kNaN, false, true, kNaN}, SPollCase{true, kNaN, 5.0, false, true, 5.0},
                      SPollCase{true, kNaN, kNaN, true, false, kNaN}));

TEST(ParamTimerProxyWrites, NotifyOnlyOnADifferenceOrAnUnpublishedChange)
{
    SParamFixture<CCaptureParamTimerProxy> fixture;
    SProxyEventLog events(*fixture.proxy);
    // The target already holds 0, so this write makes no difference and sends nothing.
    fixture.proxy->SetValue(0.0);
    EXPECT_EQ(events.Take(), "");
    fixture.proxy->SetValue(7.0);
    EXPECT_EQ(events.Take(), "value");
    EXPECT_EQ(fixture.proxy->GetValue(), 7.0);
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "") << "the write was already published";

    fixture.target.SetValue(9.0);
    // The proxy still caches 7 while the target is at 9. Writing 7 leaves the cached number
    // unchanged, yet it must notify because the target's move to 9 was pending. It also settles
    // that change, so the next tick is silent.
    fixture.proxy->SetValue(7.0);
    EXPECT_EQ(events.Take(), "value") << "the target's change was unpublished";
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "");
}

TEST(ParamTimerProxyWrites, CachesWhatTheTargetKeeps)
{
    SParamFixture<CCaptureParamTimerProxy> fixture;
    // The target limits 5000 to its maximum of 1000. The proxy has to cache that result and not
    // the number it was handed, or the two would disagree.
    fixture.proxy->SetValue(5000.0);
    EXPECT_EQ(fixture.target.GetValue(), 1000.0);
    EXPECT_EQ(fixture.proxy->GetValue(), 1000.0);
}

TEST(ParamTimerProxyWrites, CapturesPublishAtOnceAndNotAgain)
{
    SParamFixture<CCaptureParamTimerProxy> fixture;
    OrvexTest::DataModelSupport::ExpectCapturesPublishAtOnce(fixture);
}

TEST(ParamTimerProxyWrites, TextIsParsedByTheTargetAndPublishedAtOnce)
{
    SParamFixture<CCaptureParamTimerProxy> fixture;
    SProxyEventLog events(*fixture.proxy);
    EXPECT_TRUE(fixture.proxy->SetValueFromString("12"));
    EXPECT_EQ(events.Take(), "value");
    EXPECT_EQ(fixture.proxy->GetValue(), 12.0);
    fixture.proxy->SetPaused(true);
    // While paused, the text still reaches the target and the call reports success; only the
    // notification is held back.
    EXPECT_TRUE(fixture.proxy->SetValueFromString("13"));
    EXPECT_EQ(events.Take(), "") << "a paused proxy publishes at its next active tick";
    EXPECT_FALSE(fixture.proxy->SetValueFromString("not a number"));
}

TEST(ParamTimerProxy, DescriptionAndTextAreTheTargets)
{
    SParamFixture<CConstCaptureParamTimerProxy> fixture;
    // Addresses are compared because the proxy passes on the target's own info object and does not
    // keep a copy.
    EXPECT_EQ(&fixture.proxy->GetInfo(), &fixture.target.GetInfo());
    fixture.target.SetValue(2.0);
    std::unique_ptr<char[]> proxyText(fixture.proxy->GetValueAsString());
    std::unique_ptr<char[]> targetText(fixture.target.GetValueAsString());
    EXPECT_STREQ(proxyText.get(), targetText.get());
}

TEST(ParamTimerProxy, RefreshTimeRestartsTheTimerAndIgnoresNonPositivePeriods)
{
    SParamFixture<CConstCaptureParamTimerProxy> fixture;
    ASSERT_EQ(fixture.timer.timers.size(), 1u);
    EXPECT_EQ(fixture.timer.timers[0].periodMs, 50);
    EXPECT_EQ(fixture.proxy->GetRefreshTime(), 50);
    const int starts = fixture.timer.starts;
    // Setting the same period still stops and restarts the timer, hence one more start and one
    // stop.
    fixture.proxy->SetRefreshTime(50);
    EXPECT_EQ(fixture.timer.starts, starts + 1);
    EXPECT_EQ(fixture.timer.stops, 1);
    fixture.proxy->SetRefreshTime(200);
    EXPECT_EQ(fixture.proxy->GetRefreshTime(), 200);
    // Zero and negative periods are ignored, so both the reported time and the running timer stay
    // at 200.
    for (const int period : {0, -5})
    {
        fixture.proxy->SetRefreshTime(period);
        EXPECT_EQ(fixture.proxy->GetRefreshTime(), 200);
    }
    ASSERT_EQ(fixture.timer.timers.size(), 1u);
    EXPECT_EQ(fixture.timer.timers[0].periodMs, 200);

    SProxyEventLog events(*fixture.proxy);
    fixture.target.SetValue(1.0);
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "value") << "the restarted timer still ticks the proxy";
    // Destroying the proxy must also remove its timer, or a later tick would call into a dead
    // object.
    fixture.proxy.reset();
    EXPECT_TRUE(fixture.timer.timers.empty());
}

TEST(ParamTimerProxy, DestroyedProxyLeavesTheTargetFree)
{
    SParamFixture<CConstCaptureParamTimerProxy> fixture;
    fixture.proxy.reset();
    // A handler still connected to the target would run here on a destroyed proxy.
    fixture.target.SetValue(3.0);
    fixture.target.BeginCapture();
    EXPECT_TRUE(fixture.timer.timers.empty());
}

// Exposes the proxy's own lock, so the test can hold it while the target is written.
class CLockExposingProxy : public CConstCaptureParamTimerProxy
{
public:
    using CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy;
    using CTimerProxyCore::GetLock;
};

TEST(ParamTimerProxy, TargetWritesAllocateNothingAndTakeNoProxyLock)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CManualTimerProvider timer;
    CMTCaptureParam target;
    target.GetEditableInfo().SetMax(1000.0);
    // Declared after the timer and the target, so the proxies are destroyed before the objects
    // they refer to.
    std::vector<std::unique_ptr<CLockExposingProxy>> proxies;
    for (int i = 0; i < 8; ++i)
        proxies.push_back(std::make_unique<CLockExposingProxy>(target, timer));
    for (auto& proxy : proxies)
        proxy->GetLock().Lock();

    // Another thread writes while every proxy lock is held here: a handler
    // that took one would never return (the watchdog then fails the run).
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CSignal go;
    HalvaneTests::CSignal done;
    HalvaneTests::CSignal ready;
    // Starts at -1 so that a count which was never stored cannot pass for zero allocations.
    long count = -1;
    std::thread writer([&] {
        // The thread's first write sets up its own state once.
        target.SetValue(1.0);
        target.BeginCapture();
        target.EndCapture();
        // The handshake keeps the warm-up write and capture above outside the counted stretch.
        ready.Set();
        go.Wait();
        // Only the writer's allocations count: the watchdog and this test's
        // waiting thread are not under test.
        OrvexTest::CThreadAllocationCounter allocations;
        for (int i = 0; i < 1000; ++i)
        {
            // The values stay within 0 to 899, below the maximum of 1000, and each differs from
            // the one before, so every pass is a real change.
            target.SetValue(static_cast<double>(i % 900));
            target.BeginCapture();
            target.EndCapture();
        }
        // Counting stops before the signal is set, so the cost of signalling is left out.
        allocations.Stop();
        count = allocations.Count();
        done.Set();
    });
    ready.Wait();
    go.Set();
    done.Wait();
    // After the join, count can be read without further synchronisation.
    writer.join();
    for (auto& proxy : proxies)
        proxy->GetLock().Unlock();

    EXPECT_EQ(count, 0);
    SProxyEventLog events(*proxies[3]);
    timer.TickAll();
    // All 1001 writes collapse into a single value event. The captures ended before the tick, so
    // neither begin nor end is reported.
    EXPECT_EQ(events.Take(), "value");
    // The last pass has i = 999, and 999 % 900 leaves 99.
    EXPECT_EQ(proxies[3]->GetValue(), 999.0 - 900.0);
}

} // namespace
