/*
 * Checks a relay that stands between listeners and an event provider that can be exchanged.
 * Listeners connect to the wrapper once, and the wrapper holds a single connection to the provider
 * currently bound. Each listener appends its mark to a shared string, so one comparison shows who
 * ran, how often and in what order. The providers are declared before the wrapper, so a bound
 * wrapper is destroyed while its provider still exists.
 */
#include "Orvex/Math/CEventProviderWrapper.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using Orvex::Core::CEventProvider;
using Orvex::Core::CEventProviderWrapper;

// A listener that records its runs in a shared log.
class CListener
{
public:
    // The command is bound to this object's address, so a listener has to stay where it was built
    // while it is connected.
    CListener(std::string& log, char mark) : m_log(&log), m_mark(mark), m_command(this, &CListener::Run) {}

    Orvex::Core::ICommand& Command() { return m_command; }
    std::function<void()> onRun;

private:
    // The mark is written before the callback runs, so the log shows the call even when the
    // callback changes the bindings.
    void Run()
    {
        *m_log += m_mark;
        if (onRun)
            onRun();
    }

    std::string* m_log;
    char m_mark;
    Orvex::Core::TCommand<CListener> m_command;
};

TEST(EventProviderWrapper, UnboundWrapperRelaysNothingButNotifiesItsListeners)
{
    std::string log;
    CListener listener(log, 'a');
    CEventProvider provider;
    CEventProviderWrapper wrapper;
    wrapper.Connect(listener.Command());
    provider.Notify();
    EXPECT_EQ(log, "");
    wrapper.Notify();
    EXPECT_EQ(log, "a");
}

TEST(EventProviderWrapper, ListenersFollowTheBoundProviderAcrossExchanges)
{
    std::string log;
    CListener listener(log, 'a');
    CEventProvider first;
    CEventProvider second;
    CEventProviderWrapper wrapper;
    wrapper.Connect(listener.Command());
    wrapper.SetWrappedProvider(&first);
    first.Notify();
    EXPECT_EQ(log, "a");
    // Binding a new provider also drops the old one: the next notification of the first adds
    // nothing, and only the second brings the log to two marks.
    wrapper.SetWrappedProvider(&second);
    first.Notify();
    second.Notify();
    EXPECT_EQ(log, "aa");
    wrapper.SetWrappedProvider(nullptr);
    second.Notify();
    EXPECT_EQ(log, "aa");
    // Unbinding removes the wrapper's connection to the provider but keeps the listener connected
    // to the wrapper, ready for a later binding.
    EXPECT_EQ(wrapper.GetConnectionCount(), 1u);
    EXPECT_EQ(second.GetConnectionCount(), 0u);
}

TEST(EventProviderWrapper, BindingTheSameProviderTwiceRelaysOnceAtTheEnd)
{
    std::string log;
    CListener viaWrapper(log, 'w');
    CListener direct(log, 'd');
    CEventProvider provider;
    CEventProviderWrapper wrapper;
    wrapper.Connect(viaWrapper.Command());
    wrapper.SetWrappedProvider(&provider);
    provider.Connect(direct.Command());
    // Binding again disconnects and reconnects, which moves the wrapper behind the direct
    // listener. The log therefore reads dw, and the provider has two connections, not three.
    wrapper.SetWrappedProvider(&provider);
    provider.Notify();
    EXPECT_EQ(log, "dw");
    EXPECT_EQ(provider.GetConnectionCount(), 2u);
}

TEST(EventProviderWrapper, DestroyingABoundWrapperDisconnectsIt)
{
    std::string log;
    CListener listener(log, 'a');
    CListener other(log, 'o');
    CEventProvider provider;
    provider.Connect(other.Command());
    {
        CEventProviderWrapper wrapper;
        wrapper.Connect(listener.Command());
        wrapper.SetWrappedProvider(&provider);
        provider.Notify();
    }
    provider.Notify();
    // The first notification gives o and then a. After the inner scope has destroyed the wrapper,
    // only o follows.
    EXPECT_EQ(log, "oao");
    EXPECT_EQ(provider.GetConnectionCount(), 1u);
}

TEST(EventProviderWrapper, DisabledEventsStopTheRelayOnly)
{
    std::string log;
    CListener listener(log, 'a');
    CEventProvider provider;
    CEventProviderWrapper wrapper;
    wrapper.Connect(listener.Command());
    wrapper.SetWrappedProvider(&provider);
    // A notification that arrives while events are disabled is dropped and not kept for later, so
    // the log ends with one mark and not two.
    wrapper.SetEventsEnabled(false);
    provider.Notify();
    EXPECT_EQ(log, "");
    wrapper.SetEventsEnabled(true);
    provider.Notify();
    EXPECT_EQ(log, "a");
}

TEST(EventProviderWrapper, TwoWrappersRelayInBindingOrder)
{
    std::string log;
    CListener first(log, '1');
    CListener second(log, '2');
    CEventProvider provider;
    CEventProviderWrapper wrapperB;
    CEventProviderWrapper wrapperA;
    wrapperA.Connect(first.Command());
    wrapperB.Connect(second.Command());
    // The listeners were connected in the opposite order, so the result 21 comes from the order in
    // which the wrappers were bound.
    wrapperB.SetWrappedProvider(&provider);
    wrapperA.SetWrappedProvider(&provider);
    provider.Notify();
    EXPECT_EQ(log, "21");
}

TEST(EventProviderWrapper, RebindingDuringARelayedNotification)
{
    std::string log;
    CEventProvider oldProvider;
    CEventProvider newProvider;
    CEventProviderWrapper wrapper;
    CListener listener(log, 'a');
    CListener after(log, 'z');
    wrapper.Connect(listener.Command());
    wrapper.SetWrappedProvider(&oldProvider);
    oldProvider.Connect(after.Command());
    // The wrapper leaves the old provider while that provider is still calling its connections.
    // The connection after it must still be reached, which gives az.
    listener.onRun = [&] { wrapper.SetWrappedProvider(&newProvider); };
    oldProvider.Notify();
    EXPECT_EQ(log, "az") << "the old provider finishes its walk";
    // Without the callback the last two notifications no longer rebind: the old provider reaches
    // only z and the new one only a.
    listener.onRun = nullptr;
    oldProvider.Notify();
    newProvider.Notify();
    EXPECT_EQ(log, "azza");
}

} // namespace
