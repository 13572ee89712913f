/*
 * Checks when a controller message fires its changed and received events. Each table row names one
 * way of setting the message, the number of changed events it should cause and the values it
 * should leave. The loop gives every row a fresh message with counters connected to both events,
 * runs the step and compares.
 */
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"

#include "Orvex/Core/TCommand.h"

#include <gtest/gtest.h>

#include <functional>

namespace MIDICCMessageTests
{
using Orvex::Audio::Plugin::CMIDICCMessage;
using Orvex::Audio::Plugin::MIDICCValues;

struct Counter
{
    int count = 0;
    void Add() { ++count; }
};

// Each case starts from channel 1, number 2, value 3.
TEST(MIDICCMessage, SettersFireChangedOnlyOnChangeAndReceivedAlways)
{
    struct Case
    {
        const char* name;
        std::function<void(CMIDICCMessage&)> set;
        // There is no such column for received events, because each step must cause exactly one,
        // even when no value differs.
        int changed;
        MIDICCValues after;
    };
    const Case cases[] = {
        {"same channel", [](CMIDICCMessage& m) { m.SetChannel(1); }, 0, {1, 2, 3}},
        {"new channel", [](CMIDICCMessage& m) { m.SetChannel(9); }, 1, {9, 2, 3}},
        {"new number", [](CMIDICCMessage& m) { m.SetNumber(64); }, 1, {1, 64, 3}},
        {"new value", [](CMIDICCMessage& m) { m.SetValue(0); }, 1, {1, 2, 0}},
        {"same message",
         [](CMIDICCMessage& m) {
             m.SetMessage({1, 2, 3}, false);
         },
         0,
         {1, 2, 3}},
        {"same message forced",
         [](CMIDICCMessage& m) {
             // The second argument forces the changed event although all three values stay the
             // same.
             m.SetMessage({1, 2, 3}, true);
         },
         1,
         {1, 2, 3}},
        {"all three new, one event",
         [](CMIDICCMessage& m) {
             // Three values change, yet the event fires once for the whole message, not once per
             // value.
             m.SetMessage({4, 5, 6}, false);
         },
         1,
         {4, 5, 6}},
        {"only the last differs",
         [](CMIDICCMessage& m) {
             m.SetMessage({1, 2, 7}, false);
         },
         1,
         {1, 2, 7}},
        {"copy",
         [](CMIDICCMessage& m) {
             CMIDICCMessage other;
             other.SetMessage({16, 127, 127}, false);
             m.CopyFrom(other, false);
         },
         1,
         {16, 127, 127}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCMessage message;
        // The starting values are set before the counters are connected, so this call is not
        // counted.
        message.SetMessage({1, 2, 3}, false);
        Counter changed;
        Counter received;
        Orvex::Core::TCommand<Counter> onChanged(&changed, &Counter::Add);
        Orvex::Core::TCommand<Counter> onReceived(&received, &Counter::Add);
        message.GetChangedEvent().Connect(onChanged);
        message.GetReceivedEvent().Connect(onReceived);
        c.set(message);
        EXPECT_EQ(changed.count, c.changed);
        EXPECT_EQ(received.count, 1);
        EXPECT_EQ(message.GetChannel(), c.after.channel);
        EXPECT_EQ(message.GetNumber(), c.after.number);
        EXPECT_EQ(message.GetValue(), c.after.value);
        // The commands are destroyed before the message, in reverse order of declaration, so they
        // have to be disconnected first.
        message.GetChangedEvent().DisconnectAll(&onChanged);
        message.GetReceivedEvent().DisconnectAll(&onReceived);
    }
}

} // namespace MIDICCMessageTests
