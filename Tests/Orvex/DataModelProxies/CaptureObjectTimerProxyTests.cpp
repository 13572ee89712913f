/*
 * Exercises proxies that follow a target by timer: target changes are collected and published at
 * the next tick, while the proxy's own writes and captures are published at once. A kind struct
 * supplies the classes and numbered values for strings, curves, surfaces or custom properties, and
 * SKindFixture puts a target, a hand-driven timer and a proxy together, so the typed tests and the
 * shared script player work alike for all four. The last tests let another thread write to the
 * target while the test's thread ticks and reads.
 */
#include "Orvex/DataModelProxies/CaptureTimerProxyKinds.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureCurve.h"
#include "Orvex/DataModel/Objects/CMTCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Objects/CMTCaptureSurface.h"
#include "Orvex/DataModel/Support/TimerProxyTestSupport.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{

using namespace Orvex::DataModel;
using OrvexTest::CManualTimerProvider;
using OrvexTest::CaptureTest::CIntPropertyValue;
using OrvexTest::DataModelSupport::CommonTickCases;
using OrvexTest::DataModelSupport::PlayTicks;
using OrvexTest::DataModelSupport::SProxyEventLog;
using OrvexTest::DataModelSupport::STickCase;

// A multi-thread capture object that counts the reads of its value.
template <typename TBase>
class TCountingTarget : public TBase
{
public:
    using TBase::TBase;
    typename TBase::ValueType GetValue() const override
    {
        ++reads;
        return TBase::GetValue();
    }
    mutable std::atomic<int> reads{0};
};

// Per kind: the target class, the proxies, and a value numbered n.
struct SStringKind
{
    using Target = TCountingTarget<Objects::CMTCaptureString>;
    using Proxy = CCaptureStringTimerProxy;
    using ConstProxy = CConstCaptureStringTimerProxy;
    // Write and Number undo each other in every kind: after Write(target, n), Number of the
    // target's value gives n.
    static void Write(Target& target, int n) { target.SetValue(std::to_string(n).c_str()); }
    static int Number(const char* value) { return std::stoi(value); }
};

struct SCurveKind
{
    using Target = TCountingTarget<Objects::CMTCaptureCurve>;
    using Proxy = CCaptureCurveTimerProxy;
    using ConstProxy = CConstCaptureCurveTimerProxy;
    static void Write(Target& target, int n) { target.SetValue(Orvex::Math::CConstantFunction(n)); }
    static int Number(const Orvex::Math::IFunction& value) { return static_cast<int>(value.Evaluate(0.0)); }
};

struct SSurfaceKind
{
    using Target = TCountingTarget<Objects::CMTCaptureSurface>;
    using Proxy = CCaptureSurfaceTimerProxy;
    using ConstProxy = CConstCaptureSurfaceTimerProxy;
    static void Write(Target& target, int n) { target.SetValue(Orvex::Math::CConstantBinaryFunction(n)); }
    static int Number(const Orvex::Math::IBinaryFunction& value) { return static_cast<int>(value.Evaluate(0.0, 0.0)); }
};

struct SPropertyKind
{
    using Target = TCountingTarget<Objects::CMTCaptureCustomProperty>;
    using Proxy = CCaptureCustomPropertyTimerProxy;
    using ConstProxy = CConstCaptureCustomPropertyTimerProxy;
    static void Write(Target& target, int n) { target.SetValue(CIntPropertyValue(n)); }
    static int Number(const Objects::IDynamicPropertyValue& value)
    {
        const auto* number = static_cast<const CIntPropertyValue*>(value.GetObject(CIntPropertyValue::kClassGUID));
        // Gives -1 for a foreign value, which no test writes, so a mismatch cannot pass as a real
        // number.
        return number != nullptr ? number->number : -1;
    }
};

template <typename TKind>
struct SKindFixture
{
    SKindFixture()
    {
        // Written before the proxy exists, so it is not published as a change, and a string proxy
        // starts with a text that std::stoi accepts.
        TKind::Write(target, 0);
        proxy = std::make_unique<typename TKind::Proxy>(target, timer, &lock);
    }

    typename TKind::Proxy& Proxy() { return *proxy; }
    // Each change writes the next number, so as long as nothing else writes, written equals the
    // target's latest value.
    void ChangeTarget() { TKind::Write(target, ++written); }
    void BeginTarget() { target.BeginCapture(); }
    void EndTarget() { target.EndCapture(); }
    int Published() { return TKind::Number(proxy->GetValue()); }

    // The order matters: the target takes the lock's address, and the proxy is declared after the
    // timer, lock and target so that it is destroyed before them.
    CManualTimerProvider timer;
    Orvex::System::CCriticalSection lock;
    typename TKind::Target target{&lock};
    std::unique_ptr<typename TKind::Proxy> proxy;
    int written = 0;
};

template <typename TKind>
class CaptureObjectTimerProxy : public ::testing::Test
{
};

using Kinds = ::testing::Types<SStringKind, SCurveKind, SSurfaceKind, SPropertyKind>;
TYPED_TEST_SUITE(CaptureObjectTimerProxy, Kinds);

TYPED_TEST(CaptureObjectTimerProxy, PublishesOncePerTickInCaptureOrder)
{
    std::vector<STickCase> cases = CommonTickCases();
    // Capture transitions still go out while updates are disabled.
    cases.push_back({"dbv|n|", {"begin", "value"}});
    // The begin is published at the first tick. With updates off, the second tick sends only the
    // end and holds the change back; the third sends it, and the fourth has nothing left.
    cases.push_back({"b|dev|n||", {"begin", "end", "value", ""}});
    for (const STickCase& c : cases)
    {
        SCOPED_TRACE(c.script);
        SKindFixture<TypeParam> fixture;
        EXPECT_EQ(PlayTicks(fixture, c.script), c.ticks);
        // Whatever was merged or held back, the proxy must end on the target's last value; vvvv|
        // publishes one event and then reads 4.
        EXPECT_EQ(fixture.Published(), fixture.written);
        EXPECT_EQ(fixture.proxy->IsCaptured(), fixture.target.IsCaptured());
    }
}

TYPED_TEST(CaptureObjectTimerProxy, CopiesTheTargetOnceAfterAPublication)
{
    SKindFixture<TypeParam> fixture;
    EXPECT_EQ(fixture.Published(), 0);
    fixture.ChangeTarget();
    fixture.ChangeTarget();
    // Cleared here because building the fixture and the read above may already have read the
    // target.
    fixture.target.reads = 0;
    EXPECT_EQ(fixture.Published(), 0) << "the old copy until the tick";
    EXPECT_EQ(fixture.target.reads, 0);
    fixture.timer.TickAll();
    EXPECT_EQ(fixture.target.reads, 0) << "a publication copies nothing by itself";
    EXPECT_EQ(fixture.Published(), 2);
    EXPECT_EQ(fixture.Published(), 2);
    EXPECT_EQ(fixture.target.reads, 1);
}

TYPED_TEST(CaptureObjectTimerProxy, WritesPublishAtOnceEvenWhenEqual)
{
    SKindFixture<TypeParam> fixture;
    SProxyEventLog events(*fixture.proxy);
    // The second 5 equals the held value and must be published all the same.
    for (const int n : {5, 5})
    {
        // A separate object of the kind holds the value, since GetValue hands out a pointer or
        // reference that must stay valid during the SetValue call.
        typename TypeParam::Target source;
        TypeParam::Write(source, n);
        fixture.proxy->SetValue(source.GetValue());
        EXPECT_EQ(events.Take(), "value");
        EXPECT_EQ(fixture.Published(), 5);
        fixture.timer.TickAll();
        EXPECT_EQ(events.Take(), "") << "the tick does not publish the write again";
    }
}

TYPED_TEST(CaptureObjectTimerProxy, CapturesPublishAtOnceAndNotAgain)
{
    SKindFixture<TypeParam> fixture;
    OrvexTest::DataModelSupport::ExpectCapturesPublishAtOnce(fixture);
}

TYPED_TEST(CaptureObjectTimerProxy, ReadOnlyProxyFollowsAndLetsGo)
{
    SKindFixture<TypeParam> fixture;
    auto follower = std::make_unique<typename TypeParam::ConstProxy>(fixture.target, fixture.timer, &fixture.lock);
    SProxyEventLog events(*follower);
    fixture.ChangeTarget();
    fixture.timer.TickAll();
    EXPECT_EQ(events.Take(), "value");
    EXPECT_EQ(TypeParam::Number(follower->GetValue()), 1);
    EXPECT_EQ(&follower->GetInfo(), &fixture.target.GetInfo());
    follower.reset();
    fixture.ChangeTarget();
    fixture.timer.TickAll();
    // Only the timer of the fixture's own proxy is left, so the follower removed its timer when
    // destroyed.
    EXPECT_EQ(fixture.timer.timers.size(), 1u);
}

TEST(StringTimerProxy, TextWritesAreParsedByTheTarget)
{
    SKindFixture<SStringKind> fixture;
    SProxyEventLog events(*fixture.proxy);
    EXPECT_TRUE(fixture.proxy->SetValueFromString("42"));
    EXPECT_EQ(events.Take(), "value");
    EXPECT_EQ(fixture.Published(), 42);
    std::unique_ptr<char[]> text(fixture.proxy->GetValueAsString());
    EXPECT_STREQ(text.get(), "42");
}

// The target is written from another thread in a loop while the consumer
// ticks and reads; at the end the proxy shows the target's last value.
template <typename TProxy, typename TTarget, typename TWrite, typename TRead>
void FollowAWriterThread(TTarget& target, TProxy& proxy, CManualTimerProvider& timer, TWrite write, TRead read)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Runs at least 199 rounds, even if the reader stops it early, and writes only 0 to 99, so
        // that the 100 written after the loop marks the final value.
        for (int n = 1; !stop.load() || n < 200; ++n)
        {
            write(n % 100);
            target.BeginCapture();
            target.EndCapture();
        }
        write(100);
    });
    SProxyEventLog events(proxy);
    for (int tick = 0; tick < 300; ++tick)
    {
        timer.TickAll();
        read();
    }
    stop.store(true);
    writer.join();
    // The writer is joined first, so this tick sees its final write and a finished capture.
    timer.TickAll();
    EXPECT_FALSE(proxy.IsCaptured());
    EXPECT_GE(events.value.count, 1);
    // A capture that begins and ends between two ticks publishes neither event, so the counts stay
    // equal without matching the number of rounds.
    EXPECT_EQ(events.begin.count, events.end.count);
}

TEST(TimerProxyThreads, StringProxyFollowsAWriterThread)
{
    CManualTimerProvider timer;
    Orvex::System::CCriticalSection lock;
    Objects::CMTCaptureString target(&lock);
    CConstCaptureStringTimerProxy proxy(target, timer, &lock);
    FollowAWriterThread(
        target, proxy, timer, [&](int n) { target.SetValue(std::to_string(n).c_str()); },
        [&] {
            std::unique_ptr<char[]> text(proxy.GetValueAsString());
            (void)proxy.GetValue();
        });
    EXPECT_STREQ(proxy.GetValue(), "100");
}

TEST(TimerProxyThreads, ParamProxyFollowsAWriterThread)
{
    CManualTimerProvider timer;
    Objects::CMTCaptureParam target;
    // The range has to hold the values up to 100 that the writer sends.
    target.GetEditableInfo().SetMax(1000.0);
    Objects::CCaptureParamTimerProxy proxy(target, timer);
    FollowAWriterThread(
        target, proxy, timer, [&](int n) { target.SetValue(n); }, [&] { (void)proxy.GetValue(); });
    EXPECT_EQ(proxy.GetValue(), 100.0);
}

} // namespace
