/*
 * Checks a proxy through which a consumer uses an action that belongs to another thread. The proxy
 * keeps its own copy of the enabled and executing state; the action's notifications are posted to
 * the consumer's queue and wait there until RunAll. Tests act on the action or the proxy, then
 * compare the proxy's state and event counts before and after the queue runs.
 */
#include "Orvex/DataModel/Objects/CConstActionMTProxy.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::DataModel::Objects::CAction;
using Orvex::DataModel::Objects::CConstActionMTProxy;
using OrvexTest::CQueueInvoker;
using OrvexTest::CaptureTest::CCountingCommand;
using OrvexTest::DataModelSupport::CAttachInvoker;

// Holds the action, both invokers and the listeners, but no proxy: some tests need the action
// disabled or executing before the proxy is made. A proxy local to a test is destroyed before the
// members it refers to.
class ConstActionMTProxy : public ::testing::Test
{
protected:
    ConstActionMTProxy() : m_action(&m_body, false) {}

    std::unique_ptr<CConstActionMTProxy> MakeProxy()
    {
        auto proxy = std::make_unique<CConstActionMTProxy>(m_action, &m_consumer, m_attach);
        // Connected after construction, so the counters see only what happens to a finished proxy.
        proxy->GetExecutingEvent().Connect(m_executing);
        proxy->GetEnabledChangedEvent().Connect(m_enabled);
        return proxy;
    }

    CCountingCommand m_body;
    CAction m_action;
    CAttachInvoker m_attach;
    CQueueInvoker m_consumer{false};
    CCountingCommand m_executing;
    CCountingCommand m_enabled;
};

TEST_F(ConstActionMTProxy, ExecuteFiresExecutingTwiceWithoutMirroringTheAction)
{
    auto proxy = MakeProxy();
    bool executingInside = false;
    m_body.action = [&] { executingInside = proxy->IsExecuting(); };
    proxy->Execute();
    EXPECT_EQ(m_body.count, 1);
    EXPECT_TRUE(executingInside);
    // One event for the start and one for the end. The empty queue below shows that the action's
    // own notifications of this run are not posted on top, which would announce it twice.
    EXPECT_EQ(m_executing.count, 2);
    EXPECT_FALSE(proxy->IsExecuting());
    EXPECT_EQ(m_consumer.GetQueued(), 0u);
}

TEST_F(ConstActionMTProxy, DisabledCopyMakesExecuteDoNothing)
{
    auto proxy = MakeProxy();
    m_action.SetEnabled(false);
    // The queue has not run, yet the read already gives the new state. Execute then stops at the
    // proxy: neither the body nor an event runs.
    EXPECT_FALSE(proxy->IsEnabled());
    proxy->Execute();
    EXPECT_EQ(m_body.count, 0);
    EXPECT_EQ(m_executing.count, 0);
}

TEST_F(ConstActionMTProxy, ExecutionOnTheActionsThreadArrivesPosted)
{
    auto proxy = MakeProxy();
    // Starts as true, so the false checked below can only come from the read inside the body.
    bool executingSeen = true;
    m_body.action = [&] { executingSeen = proxy->IsExecuting(); };
    m_action.Execute();
    EXPECT_FALSE(executingSeen);
    // The start and the end are two separate posts. Until they run, the proxy does not show the
    // execution.
    EXPECT_EQ(m_consumer.GetQueued(), 2u);
    m_executing.action = [&] { executingSeen = proxy->IsExecuting(); };
    m_consumer.RunAll();
    EXPECT_EQ(m_executing.count, 2);
    EXPECT_FALSE(proxy->IsExecuting());
}

TEST_F(ConstActionMTProxy, MadeWhileExecutingIsExecutingAndNotifiedOnce)
{
    std::unique_ptr<CConstActionMTProxy> proxy;
    CCountingCommand executing;
    m_body.action = [&] {
        // Made inside the body, the proxy takes over the executing state at construction and has
        // missed the start, so only the end is left to announce.
        proxy = std::make_unique<CConstActionMTProxy>(m_action, &m_consumer, m_attach);
        EXPECT_TRUE(proxy->IsExecuting());
    };
    m_action.Execute();
    ASSERT_TRUE(proxy);
    // The end of the execution that was under way reaches it as a post.
    proxy->GetExecutingEvent().Connect(executing);
    m_consumer.RunAll();
    EXPECT_FALSE(proxy->IsExecuting());
    EXPECT_EQ(executing.count, 1);
}

TEST_F(ConstActionMTProxy, ClosedGateKeepsAnEnabledChangePending)
{
    auto proxy = MakeProxy();
    proxy->SetUpdatesEnabled(false);
    m_action.SetEnabled(false);
    // With updates off, even a read does not fetch the change; with updates on, as in
    // DisabledCopyMakesExecuteDoNothing, it does.
    EXPECT_TRUE(proxy->IsEnabled());
    EXPECT_EQ(m_enabled.count, 0);
    proxy->SetUpdatesEnabled(true);
    // The change was kept, not lost: once updates are on again it is applied and announced a
    // single time.
    proxy->Update();
    EXPECT_FALSE(proxy->IsEnabled());
    EXPECT_EQ(m_enabled.count, 1);
}

TEST_F(ConstActionMTProxy, MadeOverADisabledActionIsNotEnabled)
{
    m_action.SetEnabled(false);
    // No change follows the construction, so the disabled state has to be read from the action
    // while the proxy is built.
    auto proxy = MakeProxy();
    EXPECT_FALSE(proxy->IsEnabled());
    proxy->Execute();
    EXPECT_EQ(m_body.count, 0);
}

TEST_F(ConstActionMTProxy, DescriptionChangeIsCopiedAndAnnouncedOnce)
{
    auto proxy = MakeProxy();
    CCountingCommand described;
    proxy->GetInfo().GetEventProvider().Connect(described);
    m_action.GetActionInfo().SetName("Run");
    // The consumer's queue is never run here: reading the name brings the change over, and by then
    // it has been announced once.
    EXPECT_STREQ(proxy->GetInfo().GetName(), "Run");
    EXPECT_EQ(described.count, 1);
}

TEST_F(ConstActionMTProxy, PostedEndOfADestroyedProxyDoesNothing)
{
    auto proxy = MakeProxy();
    m_action.Execute();
    proxy.reset();
    // The two posts are still queued after the proxy is gone. Running them must not touch the
    // destroyed proxy or reach its listeners.
    m_consumer.RunAll();
    EXPECT_EQ(m_executing.count, 0);
}

} // namespace
