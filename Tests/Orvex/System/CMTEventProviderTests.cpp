/*
 * Checks that the event provider keeps its notification rules when commands change it from inside
 * a walk, and that calls from other threads wait for the walk in progress. Notify runs the
 * connected commands in order under a lock that its own thread may re-enter, so a command can
 * notify, connect or disconnect while other threads are held off. The tests log or count the runs,
 * and set up the overlap with promises or with a thread that keeps connecting and disconnecting.
 */
#include "Orvex/System/CMTEventProvider.h"

#include "Orvex/Core/EventTestCommands.h"
#include "Orvex/Core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CMTEventProviderTests
{

using Orvex::Core::ICommand;
using Orvex::System::CMTEventProvider;
using OrvexTest::CLoggingCommand;
using Log = std::vector<std::string>;

class CCountingCommand : public ICommand
{
public:
    void Execute() override { m_count.fetch_add(1, std::memory_order_relaxed); }
    int Count() const { return m_count.load(); }

private:
    std::atomic<int> m_count{0};
};

class CFunctionCommand : public ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> action) : m_action(std::move(action)) {}
    void Execute() override { m_action(); }

private:
    std::function<void()> m_action;
};

TEST(CMTEventProviderTest, KeepsTheSingleThreadRules)
{
    CMTEventProvider provider;
    Log log;
    CLoggingCommand a(log, "A"), b(log, "B"), c(log, "C");
    provider.Connect(a);
    provider.Connect(&b);
    provider.Connect(&c);
    // B notifies again from inside the walk. The nested walk adds a second A, but B is not entered
    // again while it runs, and C runs just once across both walks.
    b.SetAction([&] { provider.Notify(); });
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "B", "A", "C"}));

    log.clear();
    b.SetAction([&] {
        ICommand* self = &b;
        provider.Disconnect(self, false);
        provider.DisconnectAll(&c);
        provider.Connect(&c);
    });
    provider.Notify();
    // C was removed while the walk pointed at it, so the walk was at its end
    // when C was connected again.
    EXPECT_EQ(log, (Log{"A", "B"})) << "commands may change the provider under its own lock";
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, (Log{"A", "C"}));
}

TEST(CMTEventProviderTest, ConnectFromAnotherThreadWaitsForTheWalk)
{
    CMTEventProvider provider;
    CCountingCommand late;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    CFunctionCommand blocker([&] {
        // The last Notify of the test runs this command again. Without the early return it would
        // set the promise a second time, which throws.
        if (!first)
            return;
        first = false;
        entered.set_value();
        released.wait();
    });
    provider.Connect(&blocker);

    std::thread notifier([&] { provider.Notify(); });
    // From here on the notifier is inside the blocker, so the connector is sure to start during a
    // walk.
    entered.get_future().wait();

    std::atomic<bool> connected{false};
    std::thread connector([&] {
        provider.Connect(&late);
        connected.store(true);
    });
    // The connector is blocked for as long as the walk runs, however long we
    // wait here; the wait only gives a wrong implementation time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(connected.load());
    EXPECT_EQ(late.Count(), 0);

    release.set_value();
    notifier.join();
    connector.join();
    EXPECT_TRUE(connected.load());
    EXPECT_EQ(late.Count(), 0) << "connected after the walk ended";
    provider.Notify();
    EXPECT_EQ(late.Count(), 1);
}

TEST(CMTEventProviderTest, ConcurrentNotifyAndConnectionsStayConsistent)
{
    CMTEventProvider provider;
    CCountingCommand steady;
    provider.Connect(&steady);
    constexpr int kNotifiers = 4;
    constexpr int kNotifications = 500;
    std::atomic<bool> stop{false};

    std::vector<std::unique_ptr<CCountingCommand>> churn;
    for (int i = 0; i < 4; ++i)
        churn.push_back(std::make_unique<CCountingCommand>());

    std::vector<std::thread> threads;
    for (int t = 0; t < kNotifiers; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kNotifications; ++i)
                provider.Notify();
        });
    std::thread churner([&] {
        while (!stop.load())
        {
            for (auto& command : churn)
                provider.Connect(command.get());
            for (auto& command : churn)
            {
                ICommand* pointer = command.get();
                provider.Disconnect(pointer, false);
            }
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    // Set only after the notifiers are done, so connections can change throughout their walks. The
    // flag is read between rounds, so the last round still disconnects what it connected and just
    // the steady command remains.
    stop.store(true);
    churner.join();

    // The steady command stays connected throughout, so each of the 4 * 500 = 2000 walks must run
    // it exactly once.
    EXPECT_EQ(steady.Count(), kNotifiers * kNotifications);
    EXPECT_EQ(provider.GetConnectionCount(), 1u);
}

} // namespace CMTEventProviderTests
