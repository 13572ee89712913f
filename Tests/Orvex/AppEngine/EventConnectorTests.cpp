/*
 * Checks that a connector runs its command on each notification of a provider until Disconnect is
 * called, and that it removes only its own command. Its destructor must not use the provider,
 * which may be gone by then.
 */
#include "Orvex/AppEngine/CEventConnector.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::AppEngine::CEventConnector;
using Orvex::Core::CEventProvider;
using OrvexTest::CaptureTest::CCountingCommand;

TEST(EventConnectorTest, RunsTheCommandUntilDisconnected)
{
    CEventProvider provider;
    CCountingCommand command;
    CEventConnector connector(provider, command);
    provider.Notify();
    EXPECT_EQ(command.count, 1);

    connector.Disconnect();
    // A second Disconnect must do nothing.
    connector.Disconnect();
    provider.Notify();
    EXPECT_EQ(command.count, 1);
    EXPECT_FALSE(provider.IsConnected(&command));
}

TEST(EventConnectorTest, DisconnectLeavesOtherListenersOfTheProvider)
{
    CEventProvider provider;
    CCountingCommand mine;
    CCountingCommand other;
    // Connected directly, so the connector has no claim to it.
    provider.Connect(other);
    CEventConnector connector(provider, mine);
    connector.Disconnect();
    provider.Notify();
    EXPECT_EQ(mine.count, 0);
    EXPECT_EQ(other.count, 1);
}

TEST(EventConnectorTest, DestroyingWithoutDisconnectLeavesAProviderThatIsAlreadyGone)
{
    CCountingCommand command;
    // Held by pointers so that the provider can be destroyed before the connector, the reverse of
    // what locals in this order would do.
    auto provider = std::make_unique<CEventProvider>();
    auto connector = std::make_unique<CEventConnector>(*provider, command);
    provider.reset();
    connector.reset(); // must not touch the destroyed provider (ASan watches)
    EXPECT_EQ(command.count, 0);
}

} // namespace
