/*
 * Covers objects that tie event connections to their own lifetime. A callback helper connects a
 * command to a provider when built and disconnects it when destroyed, and a mux passes
 * notifications from two sources on to its own commands. The destroy adapter lets either be owned
 * through a plain IDestroy pointer. Connection counts and a shared log of command names show the
 * effect, and the providers are declared first so that they outlive what is connected to them.
 */
#include "Orvex/CoreUtilities/CCallbackHelper.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/EventTestCommands.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/CoreUtilities/CEventProviderMux.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Core::CEventProvider;
using Orvex::Core::IDestroy;
using Orvex::CoreUtilities::CCallbackHelper;
using Orvex::CoreUtilities::CEventProviderMux;
using Orvex::CoreUtilities::TDestroyAdapter;
using OrvexTest::CLoggingCommand;
using Log = std::vector<std::string>;

TEST(CCallbackHelperTest, ConnectsForItsLifetimeAndRemovesEveryEntry)
{
    CEventProvider provider;
    Log log;
    CLoggingCommand command(log, "A");
    {
        CCallbackHelper guard(provider, command);
        // The guard removes every entry of its command when it goes, not just the one it made, so
        // the count below is 0 and not 1.
        provider.Connect(command); // a second entry of the same command
        provider.Notify();
        EXPECT_EQ(log, (Log{"A", "A"}));
    }
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
    log.clear();
    provider.Notify();
    EXPECT_TRUE(log.empty());
}

TEST(CCallbackHelperTest, NullProviderOrCommandMakesAnInertGuard)
{
    CEventProvider provider;
    Log log;
    CLoggingCommand command(log, "A");
    {
        CCallbackHelper noProvider(nullptr, &command);
        CCallbackHelper noCommand(&provider, nullptr);
    }
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
}

TEST(TDestroyAdapterTest, DeletesTheHeldObjectThroughIDestroy)
{
    CEventProvider provider;
    Log log;
    CLoggingCommand command(log, "A");
    std::vector<std::unique_ptr<IDestroy>> owned;
    owned.emplace_back(new TDestroyAdapter<CCallbackHelper>(new CCallbackHelper(provider, command)));
    // An adapter may hold null; destroying it must then do nothing.
    owned.emplace_back(new TDestroyAdapter<CCallbackHelper>(nullptr));
    EXPECT_EQ(provider.GetConnectionCount(), 1u);
    owned.clear();
    EXPECT_EQ(provider.GetConnectionCount(), 0u);
}

TEST(CEventProviderMuxTest, EitherSourceNotifiesTheMuxCommands)
{
    CEventProvider first;
    CEventProvider second;
    Log log;
    CLoggingCommand command(log, "M");
    {
        CEventProviderMux mux(first, second);
        mux.Connect(command);
        first.Notify();
        second.Notify();
        EXPECT_EQ(log, (Log{"M", "M"}));
        // Takes the command off the mux itself; the connections to the two sources stay until the
        // mux is destroyed.
        mux.DisconnectAll(&command);
    }
    EXPECT_EQ(first.GetConnectionCount(), 0u) << "the mux leaves its sources when destroyed";
    EXPECT_EQ(second.GetConnectionCount(), 0u);
}

TEST(CEventProviderMuxTest, MuxHeldInAnAdapterDisconnectsWhenDestroyed)
{
    CEventProvider first;
    CEventProvider second;
    std::unique_ptr<IDestroy> owned(new TDestroyAdapter<CEventProviderMux>(new CEventProviderMux(first, second)));
    EXPECT_EQ(first.GetConnectionCount(), 1u);
    owned.reset();
    EXPECT_EQ(first.GetConnectionCount(), 0u);
    // An entry left behind would make this call reach the deleted mux.
    first.Notify();
}

} // namespace
