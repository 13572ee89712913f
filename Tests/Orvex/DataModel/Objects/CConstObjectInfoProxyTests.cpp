/*
 * Checks a consumer-side copy of an object's name, comment and metadata. Changes to the target are
 * posted to the consumer as notifications, and the new texts are fetched through the attach
 * invoker when the consumer next reads. The tests count notifications against attach calls to show
 * when a read is served from the copy and when it has to fetch.
 */
#include "Orvex/DataModel/Objects/CConstObjectInfoProxy.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::DataModel::CObjectInfo;
using Orvex::DataModel::Objects::CConstObjectInfoProxy;
using OrvexTest::CQueueInvoker;
using OrvexTest::CaptureTest::CCountingCommand;
using OrvexTest::DataModelSupport::CAttachInvoker;
using OrvexTest::DataModelSupport::CTestMetadataStore;

class ConstObjectInfoProxy : public ::testing::Test
{
protected:
    ConstObjectInfoProxy() : m_proxy(m_target, &m_consumer, m_attach)
    {
        m_proxy.GetEventProvider().Connect(m_listener);
        // Drops the calls made while the proxy was built and connected, so a test counts only
        // those its own reads cause.
        m_attach.invokes = 0;
    }

    CObjectInfo m_target{"gain", "the gain"};
    CAttachInvoker m_attach;
    CQueueInvoker m_consumer{false};
    // Declared after the target and both invokers, so it is destroyed before the objects it refers
    // to.
    CConstObjectInfoProxy m_proxy;
    CCountingCommand m_listener;
};

TEST_F(ConstObjectInfoProxy, ReadsOfAnUnchangedProxyStayOnTheConsumer)
{
    EXPECT_STREQ(m_proxy.GetName(), "gain");
    EXPECT_STREQ(m_proxy.GetComment(), "the gain");
    EXPECT_EQ(m_attach.invokes, 0);
}

TEST_F(ConstObjectInfoProxy, TwoChangesGiveTwoNotifications)
{
    m_target.SetName("a");
    m_target.SetName("b");
    m_consumer.RunAll();
    EXPECT_EQ(m_listener.count, 2);
    EXPECT_STREQ(m_proxy.GetName(), "b");
    // Both changes are fetched by one call: the first read takes the latest name, and "a" is never
    // seen by the consumer.
    EXPECT_EQ(m_attach.invokes, 1);
}

TEST_F(ConstObjectInfoProxy, ANameReadBetweenDeliveriesDropsTheSecond)
{
    m_target.SetName("a");
    m_target.SetName("b");
    ASSERT_EQ(m_consumer.GetQueued(), 2u);
    // The read during the first delivery already fetches "b". The second delivery then has nothing
    // new to tell and is dropped, so the count stays at one.
    m_listener.action = [this] { EXPECT_STREQ(m_proxy.GetName(), "b"); };
    m_consumer.RunAll();
    EXPECT_EQ(m_listener.count, 1);
}

TEST_F(ConstObjectInfoProxy, MetadataReadPullsFirst)
{
    auto* metadata = new CTestMetadataStore();
    m_target.SetMetadata(metadata, true);
    // The queue is not run; the read itself fetches the change with one attach call. It returns
    // the target's own pointer, not a clone.
    EXPECT_EQ(m_proxy.GetMetadata(), metadata);
    EXPECT_EQ(m_attach.invokes, 1);
}

TEST_F(ConstObjectInfoProxy, WithoutUpdateInvokerNotifiesOnTheTargetsThread)
{
    // Without an update invoker there is no queue to wait in, so the listener is called before
    // SetComment returns.
    CConstObjectInfoProxy proxy(m_target, nullptr, m_attach);
    CCountingCommand listener;
    proxy.GetEventProvider().Connect(listener);
    m_target.SetComment("x");
    EXPECT_EQ(listener.count, 1);
    EXPECT_STREQ(proxy.GetComment(), "x");
}

} // namespace
