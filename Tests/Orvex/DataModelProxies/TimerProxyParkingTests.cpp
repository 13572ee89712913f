// Timer proxies that stop their timer while their target is quiet and come
// back at its next change, on whichever thread the change is made.
#include "Orvex/DataModelProxies/CaptureTimerProxyKinds.h"

#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Support/TimerProxyTestSupport.h"
#include "Orvex/System/CTimerSerializer.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Support/CLockedQueueInvoker.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace Orvex::DataModel;
using Objects::CCaptureParamTimerProxy;
using Objects::CConstCaptureParamTimerProxy;
using Objects::CMTCaptureParam;
using Objects::CMTCaptureString;
using OrvexTest::CManualTimerProvider;
using OrvexTest::DataModelSupport::SProxyEventLog;

// The consumer's thread, played by the test: posts from any thread wait
// until it runs them.
class CPostedQueue : public OrvexTest::CLockedQueueInvoker
{
public:
    // Waits (bounded) for a post and runs every one queued.
    bool RunPosted()
    {
        // The base counts posts over the queue's whole life, so the wait asks for one more than
        // were taken so far: after a first run that took 2, it waits for the 3rd.
        if (!WaitForPosts(m_taken + 1))
            return false;
        // Read before running, so a post made by a command that runs here still shows in Queued()
        // afterwards.
        m_taken = GetPosts();
        RunAll();
        return true;
    }
    // Posts not yet taken by RunPosted.
    std::size_t Queued() const { return static_cast<std::size_t>(GetPosts() - m_taken); }

private:
    // A running total, not a length. It has no lock, so RunPosted and Queued belong to one thread,
    // while posts may come from others.
    int m_taken = 0;
};

// A proxy over a target of one kind, the change a source makes, and the
// value the readers should then see.
struct SSourceCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Builds target and proxy over the timer; returns the proxy's core.
    std::function<CTimerProxyCore*(CManualTimerProvider&)> build;
    // The change, on the source's thread.
    std::function<void()> change;
    bool changeOnOtherThread;
    // The events a reader sees once the change is published.
    const char* published;
    // Asked after the resume has run, and through the proxy rather than the target, so it shows
    // what a reader gets.
    std::function<bool()> valueArrived;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const SSourceCase& source, std::ostream* out)
{
    *out << source.name;
}

// Everything a case needs lives here, so the table's functions can reach it.
struct SParkingWorld
{
    // Order matters: members are destroyed from the last to the first, so the event log goes
    // before the proxy it listens to, and the proxies before the targets, queue and timer they
    // refer to.
    CManualTimerProvider timer;
    CPostedQueue consumer;
    CMTCaptureParam param;
    CMTCaptureString text;
    // A case fills just one of the three proxy slots; the others stay null.
    std::unique_ptr<CConstCaptureParamTimerProxy> constParam;
    std::unique_ptr<CCaptureParamTimerProxy> writableParam;
    std::unique_ptr<CConstCaptureStringTimerProxy> constText;
    std::unique_ptr<SProxyEventLog> events;
};

// The table is built before any fixture exists, so its functions capture nothing and look the
// world up here when called. It is valid only between SetUp and TearDown.
SParkingWorld* g_world = nullptr;

// Hands the new proxy to its slot, attaches a fresh log to it and returns it as its core base, so
// the tests can handle every kind alike. The slot keeps ownership.
template <typename TProxy>
CTimerProxyCore* Follow(std::unique_ptr<TProxy>& slot, TProxy* proxy)
{
    slot.reset(proxy);
    g_world->events = std::make_unique<SProxyEventLog>(*proxy);
    return proxy;
}

std::vector<SSourceCase> SourceCases()
{
    return {
        {"AMeterWrittenOnTheAudioThread",
         [](CManualTimerProvider& timer) {
             // 0.75 and the next case's 0.25 are exact in binary and below the maximum of 1.0 set
             // in SetUp, so comparing with == is sound.
             return Follow(g_world->constParam, new CConstCaptureParamTimerProxy(g_world->param, timer));
         },
         [] { g_world->param.SetValue(0.75); }, true, "value", [] { return g_world->constParam->GetValue() == 0.75; }},
        {"AParameterChangedFromTheHostThread",
         [](CManualTimerProvider& timer) {
             return Follow(g_world->writableParam, new CCaptureParamTimerProxy(g_world->param, timer));
         },
         [] { g_world->param.SetValue(0.25); }, true, "value",
         [] { return g_world->writableParam->GetValue() == 0.25; }},
        {"ACaptureBegunFromTheHostThread",
         [](CManualTimerProvider& timer) {
             // Beginning a capture changes no value, so this case expects "begin" and checks the
             // captured state instead.
             return Follow(g_world->writableParam, new CCaptureParamTimerProxy(g_world->param, timer));
         },
         [] { g_world->param.BeginCapture(); }, true, "begin", [] { return g_world->writableParam->IsCaptured(); }},
        {"AStringOutputWrittenByTheScript",
         [](CManualTimerProvider& timer) {
             return Follow(g_world->constText, new CConstCaptureStringTimerProxy(g_world->text, timer));
         },
         [] { g_world->text.SetValue("gain 3 dB"); }, true, "value",
         [] { return std::string(g_world->constText->GetValue()) == "gain 3 dB"; }},
    };
}

class TimerProxyParking : public ::testing::TestWithParam<SSourceCase>
{
protected:
    void SetUp() override
    {
        // Must come before build, which stores the proxy and its log through this pointer.
        g_world = &world;
        world.param.GetEditableInfo().SetMax(1.0);
        core = GetParam().build(world.timer);
        // Without a resume invoker the proxy would not park, and every test of this fixture waits
        // for that.
        core->SetResumeInvoker(&world.consumer);
    }
    void TearDown() override { g_world = nullptr; }

    // Ticks until the proxy parks; false when it never does.
    bool TickUntilParked()
    {
        // Allows one tick more than the threshold: were it 5, up to 6 ticks would run, fewer if
        // the proxy parks sooner.
        for (int tick = 0; tick <= CTimerProxyCore::kQuietTicksBeforeParking && !core->IsParked(); ++tick)
            world.timer.TickAll();
        return core->IsParked();
    }

    SParkingWorld world;
    CTimerProxyCore* core = nullptr;
};

TEST_P(TimerProxyParking, AQuietProxyStopsItsTimerAndFiresNothing)
{
    ASSERT_TRUE(TickUntilParked());
    EXPECT_TRUE(world.timer.timers.empty()) << "a parked proxy keeps no timer";
    // Counting starts also catches a timer that was started and stopped again, which the empty
    // list alone would miss.
    const int startsBefore = world.timer.starts;
    for (int tick = 0; tick < 3 * CTimerProxyCore::kQuietTicksBeforeParking; ++tick)
        world.timer.TickAll();
    EXPECT_EQ(world.timer.starts, startsBefore);
    // The first Take since the log was attached in SetUp, so it covers the ticks before parking
    // too.
    EXPECT_EQ(world.events->Take(), "");
    EXPECT_EQ(world.consumer.Queued(), 0U) << "nothing woke the consumer";
}

// The change is published by the resume itself, before any tick of the
// timer: so within one refresh period of the change, whatever the period.
TEST_P(TimerProxyParking, AChangeAfterAQuietSpellIsPublishedWithoutWaitingForATick)
{
    ASSERT_TRUE(TickUntilParked());
    if (GetParam().changeOnOtherThread)
    {
        // The join ends the change itself, but its post may still be on the way; RunPosted's
        // bounded wait covers that gap.
        std::thread source(GetParam().change);
        source.join();
    }
    else
        GetParam().change();
    ASSERT_TRUE(world.consumer.RunPosted()) << "the change rang no resume";
    EXPECT_EQ(world.events->Take(), GetParam().published);
    EXPECT_TRUE(GetParam().valueArrived());
    EXPECT_FALSE(core->IsParked());
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(world.timer.timers.size(), 1U) << "the timer runs again for the changes to come";
    EXPECT_EQ(world.timer.timers.front().periodMs, core->GetRefreshTimeMs());
    EXPECT_TRUE(TickUntilParked()) << "and stops after the next quiet spell";
}

// These run as EachSource/TimerProxyParking, apart from the plain tests below that share the suite
// name; a filter of TimerProxyParking.* selects only the plain ones.
INSTANTIATE_TEST_SUITE_P(EachSource, TimerProxyParking, ::testing::ValuesIn(SourceCases()),
                         [](const ::testing::TestParamInfo<SSourceCase>& info) { return info.param.name; });

struct SQuietFixture
{
    SQuietFixture()
    {
        target.GetEditableInfo().SetMax(1000.0);
        proxy = std::make_unique<CCaptureParamTimerProxy>(target, timer);
        proxy->SetResumeInvoker(&consumer);
    }
    // Runs the full spell without checking the result, so callers test IsParked themselves.
    void TickQuietSpell()
    {
        for (int tick = 0; tick <= CTimerProxyCore::kQuietTicksBeforeParking; ++tick)
            timer.TickAll();
    }

    // As in SParkingWorld, the proxy is declared last so that it is destroyed before what it
    // refers to.
    CManualTimerProvider timer;
    CPostedQueue consumer;
    CMTCaptureParam target;
    std::unique_ptr<CCaptureParamTimerProxy> proxy;
};

// The audio thread's change of a parked proxy's target: a flag, a counter and
// a futex wake, nothing allocated.
TEST(TimerProxyParking, TheAudioThreadsWakeAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    SQuietFixture fixture;
    HalvaneTests::CSignal warmed;
    HalvaneTests::CSignal parked;
    // Starts at a count that cannot pass, and is read only after the join, so it needs no atomic.
    long allocations = -1;
    std::thread audio([&] {
        // The thread's first write sets up its own state once.
        fixture.target.SetValue(1.0);
        warmed.Set();
        parked.Wait();
        // Created after the wait and stopped right after the write, so only the write to the
        // parked proxy's target is counted.
        OrvexTest::CThreadAllocationCounter counter;
        fixture.target.SetValue(2.0);
        counter.Stop();
        allocations = counter.Count();
    });
    warmed.Wait();
    // The warm-up write is itself a change to publish, which can delay the quiet count, so two
    // spells are run.
    fixture.TickQuietSpell();
    fixture.TickQuietSpell();
    // Kept for later rather than asserted here: a fatal failure would return with the audio thread
    // still waiting, and destroying a joinable std::thread ends the program.
    const bool wasParked = fixture.proxy->IsParked();
    parked.Set();
    audio.join();
    ASSERT_TRUE(wasParked);
    EXPECT_EQ(allocations, 0);
    ASSERT_TRUE(fixture.consumer.RunPosted());
    EXPECT_EQ(fixture.proxy->GetValue(), 2.0);
}

TEST(TimerProxyParking, AParameterWrittenThroughTheProxyIsPublishedAtOnceAndTheProxyResumes)
{
    SQuietFixture fixture;
    fixture.TickQuietSpell();
    ASSERT_TRUE(fixture.proxy->IsParked());
    SProxyEventLog events(*fixture.proxy);
    // The event comes from within this call; the resume it also posts is run below and must add no
    // second one.
    fixture.proxy->SetValue(7.0);
    EXPECT_EQ(events.Take(), "value");
    ASSERT_TRUE(fixture.consumer.RunPosted());
    EXPECT_FALSE(fixture.proxy->IsParked());
    EXPECT_EQ(events.Take(), "") << "the write is not published twice";
}

TEST(TimerProxyParking, AProxyWithoutAResumeInvokerOrThatPollsNeverParks)
{
    CManualTimerProvider timer;
    CPostedQueue consumer;
    CMTCaptureParam target;
    CConstCaptureParamTimerProxy plain(target, timer);
    CConstCaptureParamTimerProxy polled(target, timer);
    // Polling alone must keep this one ticking, since it does have an invoker; the plain one lacks
    // only that.
    polled.SetPolling(true);
    polled.SetResumeInvoker(&consumer);
    for (int tick = 0; tick < 3 * CTimerProxyCore::kQuietTicksBeforeParking; ++tick)
        timer.TickAll();
    EXPECT_FALSE(plain.IsParked());
    EXPECT_FALSE(polled.IsParked());
    EXPECT_EQ(timer.timers.size(), 2U);
}

TEST(TimerProxyParking, ChangesMadeWhilePausedArePublishedWhenThePauseEnds)
{
    SQuietFixture fixture;
    fixture.proxy->SetPaused(true);
    fixture.TickQuietSpell();
    ASSERT_TRUE(fixture.proxy->IsParked());
    fixture.target.SetValue(5.0);
    // Attached after the change, so whatever it records was published once the pause ended.
    SProxyEventLog events(*fixture.proxy);
    fixture.proxy->SetPaused(false);
    ASSERT_TRUE(fixture.consumer.RunPosted());
    EXPECT_EQ(events.Take(), "value");
    EXPECT_EQ(fixture.proxy->GetValue(), 5.0);
}

TEST(TimerProxyParking, ANewRefreshTimeStartsAParkedProxyAgain)
{
    SQuietFixture fixture;
    fixture.TickQuietSpell();
    ASSERT_TRUE(fixture.proxy->IsParked());
    // Restarts the timer within the call; no posted resume has to run first.
    fixture.proxy->SetRefreshTime(200);
    EXPECT_FALSE(fixture.proxy->IsParked());
    ASSERT_EQ(fixture.timer.timers.size(), 1U);
    EXPECT_EQ(fixture.timer.timers.front().periodMs, 200);
}

TEST(TimerProxyParking, AProxyDestroyedWithAResumeOnItsWayIsNotReached)
{
    SQuietFixture fixture;
    fixture.TickQuietSpell();
    ASSERT_TRUE(fixture.proxy->IsParked());
    fixture.target.SetValue(3.0);
    // Waits for the post without running it, so the resume is still queued when the proxy goes.
    // RunPosted then finds it at once, as nothing was taken yet.
    ASSERT_TRUE(fixture.consumer.WaitForPosts(1));
    fixture.proxy.reset();
    EXPECT_TRUE(fixture.consumer.RunPosted());
}

// An animation on the same serializer as parked proxies keeps its ticks.
TEST(TimerProxyParking, OtherTimersOfTheSkinKeepTicking)
{
    CManualTimerProvider base;
    Orvex::System::CTimerSerializer serializer(&base, true);
    CPostedQueue consumer;
    CMTCaptureParam target;
    CConstCaptureParamTimerProxy proxy(target, serializer);
    proxy.SetResumeInvoker(&consumer);
    OrvexTest::CaptureTest::CCountingCommand animation;
    serializer.StartTimer(CTimerProxyCore::kDefaultRefreshTimeMs, &animation);
    for (int tick = 0; tick <= CTimerProxyCore::kQuietTicksBeforeParking; ++tick)
        base.TickAll();
    ASSERT_TRUE(proxy.IsParked());
    // Taken after parking, so the difference covers only the next ten ticks, one call for each.
    const int before = animation.count;
    for (int tick = 0; tick < 10; ++tick)
        base.TickAll();
    EXPECT_EQ(animation.count - before, 10);
    // The animation is destroyed before the serializer, so it has to be taken off first.
    serializer.StopTimer(&animation, false);
}

} // namespace
