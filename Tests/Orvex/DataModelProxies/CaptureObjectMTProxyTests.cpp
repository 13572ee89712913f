/*
 * Drives the copy-holding proxies of capture objects on a single thread. A proxy keeps its own
 * copy of the target's value, fetches it by commands run through the target's invoker, and hears
 * of changes through the consumer's queue or, when it has no consumer, while it is being read. The
 * attach invoker runs commands at once and counts them, and the consumer's queue waits for RunAll,
 * so a test can look at the state between a change and its delivery. The fixture uses a parameter;
 * the tests after it cover curves, null text and a failed attach.
 */
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Orvex::DataModel;
using Objects::CCaptureCurve;
using Objects::CCaptureParam;
using OrvexTest::CQueueInvoker;
using OrvexTest::CaptureTest::CCountingCommand;
using OrvexTest::DataModelSupport::CAttachInvoker;

// Takes over the array and frees it. Null becomes a visible text, since a std::string must not be
// built from a null pointer.
std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "(null)";
    delete[] text;
    return copy;
}

// A parameter in [0, 1] with unit "dB", seen through a writable proxy whose
// consumer's invoker the test pumps.
class CaptureParamMTProxy : public ::testing::Test
{
protected:
    CaptureParamMTProxy()
    {
        m_target.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1.0, 0.5, "gain", "dB");
        m_target.SetValue(0.5);
        m_target.GetValueWrittenEvent().Connect(m_targetWrites);
    }

    std::unique_ptr<CCaptureParamMTProxy> MakeProxy(CQueueInvoker* consumer)
    {
        auto proxy = std::make_unique<CCaptureParamMTProxy>(&m_target, consumer, &m_attach);
        proxy->GetValueChangedEvent().Connect(m_changed);
        proxy->GetBeginCaptureEvent().Connect(m_begin);
        proxy->GetEndCaptureEvent().Connect(m_end);
        // The constructor attaches through m_attach, so the counter is cleared to leave only the
        // calls made after construction.
        m_attach.invokes = 0;
        return proxy;
    }

    // Each test holds its proxy as a local, so the proxy is destroyed before the target, invokers
    // and counters it points to.
    CCaptureParam m_target;
    CAttachInvoker m_attach;
    CQueueInvoker m_consumer{false};
    CCountingCommand m_targetWrites;
    CCountingCommand m_changed;
    CCountingCommand m_begin;
    CCountingCommand m_end;
};

TEST_F(CaptureParamMTProxy, OverACapturedTargetIsCapturedWithoutBegin)
{
    m_target.BeginCapture();
    auto proxy = MakeProxy(&m_consumer);
    EXPECT_TRUE(proxy->IsCaptured());
    // The capture began before the proxy existed, so listeners get an end without a begin.
    EXPECT_EQ(m_begin.count, 0);
    m_target.EndCapture();
    m_consumer.RunAll();
    EXPECT_FALSE(proxy->IsCaptured());
    EXPECT_EQ(m_end.count, 1);
}

TEST_F(CaptureParamMTProxy, ReadOfAnUnchangedProxyNeverCallsTheTarget)
{
    auto proxy = MakeProxy(&m_consumer);
    EXPECT_EQ(proxy->GetValue(), 0.5);
    EXPECT_EQ(proxy->GetInfo().GetMax(), 1.0);
    EXPECT_FALSE(proxy->IsCaptured());
    // The value and description were copied while attaching, so reads are served from the copy.
    EXPECT_EQ(m_attach.invokes, 0);
}

TEST_F(CaptureParamMTProxy, WritingTheHeldValueFiresNothingButReachesTheTarget)
{
    auto proxy = MakeProxy(&m_consumer);
    proxy->SetValue(0.5);
    EXPECT_EQ(m_targetWrites.count, 1);
    EXPECT_EQ(m_changed.count, 0);
}

TEST_F(CaptureParamMTProxy, WriteIsReadBackAndAnnouncedOnceWithoutEcho)
{
    auto proxy = MakeProxy(&m_consumer);
    proxy->SetValue(0.75);
    EXPECT_EQ(proxy->GetValue(), 0.75);
    EXPECT_EQ(m_target.GetValue(), 0.75);
    EXPECT_EQ(m_changed.count, 1);
    // An empty queue shows that the target's own event for this write did not come back as an
    // update.
    EXPECT_EQ(m_consumer.GetQueued(), 0u);
    EXPECT_EQ(TakeText(proxy->GetValueAsString()), "0.75 dB");
}

// The target's owner answers a write by moving the target on, inside the
// write: the proxy reads where the target ended, not what it wrote.
TEST_F(CaptureParamMTProxy, AChangeOfTheTargetDuringAWriteIsNotLost)
{
    auto proxy = MakeProxy(&m_consumer);
    CCountingCommand corrector;
    corrector.action = [this] {
        // The nested SetValue fires this event again with 0.25, and the test for 0.75 ends the
        // recursion there.
        if (m_target.GetValue() == 0.75)
            m_target.SetValue(0.25);
    };
    m_target.GetValueChangedEvent().Connect(corrector);
    proxy->SetValue(0.75);
    m_consumer.RunAll();
    EXPECT_EQ(m_target.GetValue(), 0.25);
    EXPECT_EQ(proxy->GetValue(), 0.25);
    EXPECT_EQ(TakeText(proxy->GetValueAsString()), "0.25 dB");
    // The corrector is a local while the target belongs to the fixture, so the link must be cut
    // before it goes out of scope.
    m_target.GetValueChangedEvent().DisconnectAll(&corrector);
}

TEST_F(CaptureParamMTProxy, TenTargetChangesGiveOneNotificationAndOneCopy)
{
    auto proxy = MakeProxy(&m_consumer);
    // Read inside the handler, the proxy already shows the last of the ten values, 10 * 0.0625 =
    // 0.625, which is exact in binary.
    m_changed.action = [&] { EXPECT_EQ(proxy->GetValue(), 0.625); };
    for (int i = 1; i <= 10; ++i)
        m_target.SetValue(i * 0.0625);
    EXPECT_EQ(m_attach.invokes, 0);
    m_consumer.RunAll();
    (void)proxy->GetValue();
    EXPECT_EQ(m_changed.count, 1);
    EXPECT_EQ(m_attach.invokes, 1);
}

TEST_F(CaptureParamMTProxy, DescriptionChangeIsAnnouncedOnceAfterTheCopy)
{
    auto proxy = MakeProxy(&m_consumer);
    CCountingCommand described;
    double maxSeen = 0.0;
    described.action = [&] { maxSeen = proxy->GetInfo().GetMax(); };
    proxy->GetInfo().GetEventProvider().Connect(described);
    m_target.GetEditableInfo().SetMax(4.0);
    EXPECT_EQ(described.count, 0);
    m_consumer.RunAll();
    EXPECT_EQ(described.count, 1);
    EXPECT_EQ(maxSeen, 4.0);
}

TEST_F(CaptureParamMTProxy, SetValueFromStringGivesTheTargetsParseOnTheNextRead)
{
    auto proxy = MakeProxy(&m_consumer);
    EXPECT_TRUE(proxy->SetValueFromString("7"));
    EXPECT_EQ(m_changed.count, 0);
    // The parameter's maximum is 1.0, so the target turns 7 into 1.0. The proxy cannot know that
    // result beforehand and fetches it on this read.
    EXPECT_EQ(proxy->GetValue(), 1.0);
    m_consumer.RunAll();
    EXPECT_EQ(m_changed.count, 1);
}

TEST_F(CaptureParamMTProxy, WriteWhosePushCannotRunChangesNothing)
{
    auto proxy = MakeProxy(&m_consumer);
    m_attach.alive = false;
    proxy->SetValue(0.25);
    EXPECT_EQ(m_changed.count, 0);
    EXPECT_EQ(m_target.GetValue(), 0.5);
    m_attach.alive = true;
    EXPECT_EQ(proxy->GetValue(), 0.5);
    EXPECT_EQ(m_attach.invokes, 2);
}

TEST_F(CaptureParamMTProxy, PullModeAnnouncesOnTheReadersThread)
{
    auto proxy = MakeProxy(nullptr);
    m_target.SetValue(0.25);
    m_target.BeginCapture();
    EXPECT_EQ(m_changed.count, 0);
    EXPECT_EQ(proxy->GetValue(), 0.25);
    EXPECT_EQ(m_changed.count, 1);
    EXPECT_TRUE(proxy->IsCaptured());
    EXPECT_EQ(m_begin.count, 1);
    // The echo of the proxy's own write is announced once more on reading.
    proxy->SetValue(0.75);
    EXPECT_EQ(m_changed.count, 2);
    EXPECT_EQ(proxy->GetValue(), 0.75);
    // One for the target's change, one for the proxy's own write and one for the echo.
    EXPECT_EQ(m_changed.count, 3);
}

TEST_F(CaptureParamMTProxy, OwnCaptureIsPublishedAtOnceAndNotTwice)
{
    auto proxy = MakeProxy(&m_consumer);
    proxy->BeginCapture();
    EXPECT_TRUE(m_target.IsCaptured());
    EXPECT_EQ(m_begin.count, 1);
    EXPECT_EQ(m_consumer.GetQueued(), 0u);
    proxy->EndCapture();
    EXPECT_FALSE(m_target.IsCaptured());
    EXPECT_EQ(m_end.count, 1);
}

TEST_F(CaptureParamMTProxy, DisabledUpdatesAccumulateUntilTheNextUpdate)
{
    auto proxy = MakeProxy(&m_consumer);
    proxy->SetUpdatesEnabled(false);
    m_target.SetValue(0.25);
    m_consumer.RunAll();
    EXPECT_EQ(m_changed.count, 0);
    EXPECT_EQ(proxy->GetValue(), 0.5);
    proxy->SetUpdatesEnabled(true);
    // The queue was already pumped while updates were off, so the test asks for the waiting change
    // with an explicit Update.
    proxy->Update();
    EXPECT_EQ(m_changed.count, 1);
    EXPECT_EQ(proxy->GetValue(), 0.25);
}

TEST_F(CaptureParamMTProxy, QueuedUpdateOfADestroyedProxyDoesNothing)
{
    auto proxy = MakeProxy(&m_consumer);
    m_target.SetValue(0.25);
    m_target.BeginCapture();
    proxy.reset();
    m_consumer.RunAll();
    EXPECT_EQ(m_changed.count + m_begin.count, 0);
    m_target.SetValue(0.75);
    // Had the destroyed proxy stayed connected to the target, this change would have queued
    // another command.
    EXPECT_EQ(m_consumer.GetQueued(), 0u);
}

TEST(CaptureCurveMTProxy, ReturnsItsOwnCloneReplacedByEachPull)
{
    CCaptureCurve target;
    CAttachInvoker attach;
    CQueueInvoker consumer(false);
    CCaptureCurveMTProxy proxy(&target, &consumer, &attach);
    const Orvex::Math::IFunction* first = &proxy.GetValue();
    EXPECT_NE(first, &target.GetValue());
    EXPECT_EQ(first->Evaluate(0.3), 0.3);
    target.SetValue(target.GetInfo().GetDefaultFunction());
    consumer.RunAll();
    // The proxy is asked again because the pull replaced its clone, and first may point to a
    // destroyed function.
    EXPECT_NE(&proxy.GetValue(), &target.GetValue());
    EXPECT_EQ(proxy.GetValue().Evaluate(0.3), target.GetValue().Evaluate(0.3));
}

TEST(CaptureStringMTProxy, NullTextReadsNull)
{
    Objects::CMTCaptureString target(nullptr);
    target.LockedSetValue(nullptr);
    CAttachInvoker attach;
    CConstCaptureStringMTProxy proxy(&target, nullptr, &attach);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    target.LockedSetValue("x");
    EXPECT_STREQ(proxy.GetValue(), "x");
}

TEST(CaptureParamMTProxyAttach, WithoutAttachShowsDefaultsAndRetriesEachRead)
{
    CCaptureParam target;
    target.GetEditableInfo().SetMax(1.0);
    target.SetValue(0.75);
    CAttachInvoker attach;
    attach.alive = false;
    {
        CConstCaptureParamMTProxy proxy(&target, nullptr, &attach);
        EXPECT_EQ(proxy.GetValue(), 0.0);
        attach.alive = true;
        EXPECT_EQ(proxy.GetValue(), 0.75);
        // Refusing commands again before the block ends makes the proxy's destructor run without a
        // working invoker; the connection count must still drop to zero.
        attach.alive = false;
    }
    // The handlers made for an attach that never ran are not left behind.
    EXPECT_EQ(dynamic_cast<Orvex::Core::CEventProvider&>(target.GetValueChangedEvent()).GetConnectionCount(), 0u);
}

} // namespace
