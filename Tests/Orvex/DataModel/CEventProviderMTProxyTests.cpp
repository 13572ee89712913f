/*
 * Checks how a proxy relays its target's notifications to connected commands, either at once or
 * through a queueing invoker that delivers when the test calls RunAll. The fixture holds the
 * target, both invokers and the counting listener; the tests build their proxies over them, so a
 * proxy goes before the objects it refers to. The listener's count, read before and after RunAll,
 * shows when a notification arrived.
 */
#include "Orvex/DataModel/CEventProviderMTProxy.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::DataModel::CEventProviderMTProxy;
using OrvexTest::CQueueInvoker;
using OrvexTest::CaptureTest::CCountingCommand;
using OrvexTest::DataModelSupport::CAttachInvoker;

class EventProviderMTProxy : public ::testing::Test
{
protected:
    Orvex::Core::CEventProvider m_target;
    CAttachInvoker m_attach;
    CQueueInvoker m_consumer{false};
    CCountingCommand m_listener;
};

TEST_F(EventProviderMTProxy, WithoutUpdateInvokerNotifiesAtOnce)
{
    CEventProviderMTProxy proxy(m_target, nullptr, m_attach);
    proxy.Connect(m_listener);
    m_target.Notify();
    EXPECT_EQ(m_listener.count, 1);
}

TEST_F(EventProviderMTProxy, OnTheUpdateInvokersThreadNotifiesAtOnce)
{
    m_consumer.onInvokerThread = true;
    CEventProviderMTProxy proxy(m_target, &m_consumer, m_attach);
    proxy.Connect(m_listener);
    m_target.Notify();
    EXPECT_EQ(m_listener.count, 1);
    EXPECT_EQ(m_consumer.posts, 0);
}

TEST_F(EventProviderMTProxy, EachTargetNotificationGivesOneOnTheConsumer)
{
    CEventProviderMTProxy proxy(m_target, &m_consumer, m_attach);
    proxy.Connect(m_listener);
    m_target.Notify();
    m_target.Notify();
    m_target.Notify();
    // Three posts are pending and none are merged, so RunAll takes the count from 0 to 3.
    EXPECT_EQ(m_listener.count, 0);
    m_consumer.RunAll();
    EXPECT_EQ(m_listener.count, 3);
}

TEST_F(EventProviderMTProxy, CommandConnectedAfterThePostIsNotified)
{
    CEventProviderMTProxy proxy(m_target, &m_consumer, m_attach);
    // Nobody is connected yet, so the later count of 1 shows that the commands are looked up at
    // delivery, not at the post.
    m_target.Notify();
    proxy.Connect(m_listener);
    m_consumer.RunAll();
    EXPECT_EQ(m_listener.count, 1);
}

TEST_F(EventProviderMTProxy, PostedNotificationOfADestroyedProxyDoesNothing)
{
    auto proxy = std::make_unique<CEventProviderMTProxy>(m_target, &m_consumer, m_attach);
    proxy->Connect(m_listener);
    m_target.Notify();
    proxy.reset();
    // The handler is off the target, but the post is still queued and must cope with its proxy
    // being gone.
    EXPECT_EQ(m_target.GetConnectionCount(), 0u);
    m_consumer.RunAll();
    EXPECT_EQ(m_listener.count, 0);
}

TEST_F(EventProviderMTProxy, HandlerLeftOnTheTargetDoesNothingAfterTheProxyWent)
{
    auto proxy = std::make_unique<CEventProviderMTProxy>(m_target, nullptr, m_attach);
    proxy->Connect(m_listener);
    // With this flag off the proxy's handler is not taken off the target, which the connection
    // count of 1 below confirms.
    m_attach.alive = false;
    proxy.reset();
    ASSERT_EQ(m_target.GetConnectionCount(), 1u);
    m_target.Notify();
    EXPECT_EQ(m_listener.count, 0);
}

} // namespace
