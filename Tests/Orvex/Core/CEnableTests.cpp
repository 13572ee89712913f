/*
 * Checks that an enable flag starts out true and raises its changed event only on a real change,
 * not when set to the value it has.
 */
#include "Orvex/Core/CEnable.h"

#include "Orvex/Core/TCommand.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Core::CEnable;
using Orvex::Core::IEnable;

struct Counter
{
    int count = 0;
    void Increment() { ++count; }
};

TEST(CEnableTest, NotifiesOnlyWhenTheFlagChanges)
{
    CEnable enable;
    Counter counter;
    Orvex::Core::TCommand<Counter> command(&counter, &Counter::Increment);
    IEnable& asEnable = enable;
    asEnable.GetEnabledChangedEvent().Connect(command);

    EXPECT_TRUE(asEnable.IsEnabled());
    asEnable.SetEnabled(true);
    EXPECT_EQ(counter.count, 0);

    asEnable.SetEnabled(false);
    EXPECT_FALSE(asEnable.IsEnabled());
    EXPECT_EQ(counter.count, 1);

    asEnable.SetEnabled(false);
    EXPECT_EQ(counter.count, 1);

    asEnable.SetEnabled(true);
    EXPECT_EQ(counter.count, 2);
    // The command is destroyed before enable, being declared after it, so it is disconnected
    // first.
    asEnable.GetEnabledChangedEvent().DisconnectAll(&command);
}

} // namespace
