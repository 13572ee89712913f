/*
 * Drives an event provider that passes an argument to its connected commands, and observes the
 * calls in a shared log. Each log entry joins a handler's name and the value, so the log shows who
 * ran, with what and in which order. A handler can also run an action set by the test, which lets
 * it disconnect handlers or notify again while the provider is still walking its list. A second
 * kind of handler counts its own destruction, for the cases where the provider is asked to delete
 * it.
 */
#include "Orvex/Core/TArgEventProvider.h"

#include "Orvex/Core/TArgCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::Core::TArgEventProvider;
using Orvex::Core::TIArgCommand;
using Log = std::vector<std::string>;

class CLoggingHandler : public TIArgCommand<int>
{
public:
    CLoggingHandler(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void SetAction(std::function<void(int)> action) { m_action = std::move(action); }
    void Execute(int value) override
    {
        // The entry is written before the action runs, so entries from a nested notification come
        // after it.
        m_log.push_back(m_name + std::to_string(value));
        if (m_action)
            m_action(value);
    }

private:
    Log& m_log;
    std::string m_name;
    std::function<void(int)> m_action;
};

class CCountedHandler : public TIArgCommand<int>
{
public:
    explicit CCountedHandler(int& deletions) : m_deletions(deletions) {}
    ~CCountedHandler() override { ++m_deletions; }
    void Execute(int) override {}

private:
    int& m_deletions;
};

class TArgEventProviderTest : public ::testing::Test
{
protected:
    TArgEventProvider<int> provider;
    // The log must stay declared before the handlers, which bind a reference to it when they are
    // built.
    Log log;
    CLoggingHandler a{log, "A"};
    CLoggingHandler b{log, "B"};
    CLoggingHandler c{log, "C"};
};

TEST_F(TArgEventProviderTest, PassesTheArgumentToHandlersInConnectionOrder)
{
    // Connecting the same handler twice keeps two entries, so b runs twice for one notification.
    provider.Connect(&b);
    provider.Connect(a);
    provider.Connect(&b);
    provider.Notify(7);
    EXPECT_EQ(log, (Log{"B7", "A7", "B7"}));
}

TEST_F(TArgEventProviderTest, DisconnectRemovesEveryEntryAndDeletesWhenAsked)
{
    int deletions = 0;
    TIArgCommand<int>* counted = new CCountedHandler(deletions);
    provider.Connect(counted);
    provider.Connect(&a);
    provider.Connect(counted);
    // Both entries of counted go, but the object is deleted once, and the caller's pointer is set
    // to null through the reference parameter.
    provider.Disconnect(counted, true);
    EXPECT_EQ(counted, nullptr);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(provider.GetConnectionCount(), 1u);

    TIArgCommand<int>* handler = &a;
    provider.Connect(&a);
    // This removes both connections of a, the one made at the beginning and the one just added.
    // Without deletion the pointer keeps its value.
    provider.Disconnect(handler, false);
    EXPECT_EQ(handler, &a);
    EXPECT_EQ(provider.GetConnectionCount(), 0u);

    TIArgCommand<int>* none = nullptr;
    provider.Disconnect(none, true);
    provider.Notify(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TArgEventProviderTest, HandlerRemovingItselfOrTheNextKeepsTheWalkValid)
{
    provider.Connect(&a);
    provider.Connect(&b);
    provider.Connect(&c);
    // While a runs it removes its own entry and the next one, so the walk must continue with c.
    a.SetAction([this](int) {
        TIArgCommand<int>* self = &a;
        provider.Disconnect(self, false);
        provider.DisconnectAll(&b);
    });
    provider.Notify(1);
    EXPECT_EQ(log, (Log{"A1", "C1"}));

    log.clear();
    provider.Notify(2);
    EXPECT_EQ(log, (Log{"C2"}));
}

TEST_F(TArgEventProviderTest, HandlerThatDeletesAnotherDuringTheWalkIsSafe)
{
    int deletions = 0;
    TIArgCommand<int>* counted = new CCountedHandler(deletions);
    provider.Connect(&a);
    provider.Connect(counted);
    provider.Connect(&c);
    // A walk that had already picked counted as its next stop would now call a destroyed object.
    a.SetAction([&](int) { provider.Disconnect(counted, true); });
    provider.Notify(3);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(log, (Log{"A3", "C3"}));
}

TEST_F(TArgEventProviderTest, ReentrantNotifySkipsTheRunningHandler)
{
    provider.Connect(&a);
    provider.Connect(&b);
    provider.Connect(&c);
    // The outer call logs A1 and B1, then b starts the nested one, which skips b because it is
    // still running and logs A2 and C2. The outer walk resumes with C1. The check for 1 keeps the
    // nesting to one level.
    b.SetAction([this](int value) {
        if (value == 1)
            provider.Notify(2);
    });
    provider.Notify(1);
    EXPECT_EQ(log, (Log{"A1", "B1", "A2", "C2", "C1"}));
}

TEST_F(TArgEventProviderTest, WorksWithTArgCommandAndReferenceArguments)
{
    struct Target
    {
        std::string seen;
        void Take(const std::string& text) { seen += text; }
    } target;
    TArgEventProvider<const std::string&> textEvent;
    Orvex::Core::TArgCommand<Target, const std::string&> command(&target, &Target::Take);
    textEvent.Connect(command);
    // The literal becomes a temporary string that lives until Notify returns, so the handler must
    // copy what it keeps.
    textEvent.Notify("ab");
    textEvent.Notify("c");
    EXPECT_EQ(target.seen, "abc");
}

} // namespace
