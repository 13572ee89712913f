/*
 * Checks how a control message travels from its source into a setting. A learner listens to a
 * message object and, while enabled, copies what arrives into its setting; a timer proxy can stand
 * between them, gathering source events and announcing them on a tick. The tests drive time by
 * hand through a manual timer provider, so nothing is announced until TickAll runs or a resume is
 * executed. Commands that count or log their runs make the number and order of events visible.
 * Listeners are disconnected before they are destroyed, since they are often declared after the
 * object that raises the event.
 */
#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDILearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDITriggerLearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDICurveDisplayNames.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"

#include "Support/CLockedQueueInvoker.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace MIDILearnTest
{
namespace
{

using Orvex::Audio::Plugin::CConstMIDICCMessageTimerProxy;
using Orvex::Audio::Plugin::CMIDIActionTriggerSetting;
using Orvex::Audio::Plugin::CMIDICCMessage;
using Orvex::Audio::Plugin::CMIDICCSetting;
using Orvex::Audio::Plugin::CMIDILearner;
using Orvex::Audio::Plugin::CMIDITriggerLearner;
using Orvex::Audio::Plugin::MIDICCValues;

// Records each run under its name, so the order of two events shows.
struct CRecordingCommand : Orvex::Core::ICommand
{
    // Inside the parentheses log and name are the parameters, outside them the members. The log is
    // held by reference and must outlive the command, while the name is moved in.
    CRecordingCommand(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Execute() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

std::size_t Connections(Orvex::Core::IEventProvider& event)
{
    // A cast to a reference throws std::bad_cast when the event is of another class, so a wrong
    // provider fails the test instead of giving a false count.
    return dynamic_cast<Orvex::Core::CEventProvider&>(event).GetConnectionCount();
}

struct CCounter : Orvex::Core::ICommand
{
    // Counts runs, where the order of events does not matter.
    void Execute() override { ++count; }
    int count = 0;
};

TEST(MIDICurveDisplayNames, NamesEveryCodeFromFastToSlow)
{
    const char* const expected[] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
                                    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};
    // Stops the test before the loop if the counts differ, so expected is not read past its end.
    ASSERT_EQ(std::size(expected), static_cast<std::size_t>(CMIDICCSetting::kCurveCount));
    for (int code = 0; code < CMIDICCSetting::kCurveCount; ++code)
        EXPECT_STREQ(Orvex::Audio::Plugin::GetMIDICurveDisplayName(code), expected[code]) << code;
    // Both ends of the range are tried: -1 lies just below the first code and kCurveCount just
    // above the last. Each gives null and not a neighbouring name.
    EXPECT_EQ(Orvex::Audio::Plugin::GetMIDICurveDisplayName(-1), nullptr);
    EXPECT_EQ(Orvex::Audio::Plugin::GetMIDICurveDisplayName(CMIDICCSetting::kCurveCount), nullptr);
}

// A setting that listens to a note on another channel, so that every learned
// number shows.
struct MIDILearner : ::testing::Test
{
    MIDILearner()
    {
        setting.SetType(2);
        setting.SetChannel(9);
        setting.SetNumber(5);
        setting.SetCurve(3);
        setting.SetMin(0.25);
        setting.SetMax(0.5);
        setting.SetMIDIEnabled(true);
        // Connected after the setters, so settingChanged starts at 0 and counts only what a test
        // does.
        setting.GetChangedEvent().Connect(settingChanged);
    }
    // settingChanged is declared after setting and so dies first. Without this the event would be
    // left holding a dead command for a moment.
    ~MIDILearner() override { setting.GetChangedEvent().DisconnectAll(&settingChanged); }

    CMIDICCMessage message;
    CMIDICCSetting setting;
    CCounter settingChanged;
};

TEST_F(MIDILearner, LearnsTypeNumberAndChannelOnlyWhileOn)
{
    CMIDILearner learner(message, setting, false);
    CCounter toggled;
    learner.GetEnabledChangedEvent().Connect(toggled);

    message.SetMessage(MIDICCValues{3, 74, 100}, false);
    EXPECT_EQ(settingChanged.count, 0);
    EXPECT_EQ(setting.GetNumber(), 5);

    learner.SetEnabled(true);
    // Enabling twice raises the event once, as the count of 1 shows.
    learner.SetEnabled(true);
    EXPECT_EQ(toggled.count, 1);
    EXPECT_TRUE(learner.IsEnabled());

    // The value moves from 100 to 101 because the same message again would raise no changed event,
    // and the learner would have nothing to learn from.
    message.SetMessage(MIDICCValues{3, 74, 101}, false);
    EXPECT_EQ(setting.GetType(), 0);
    EXPECT_EQ(setting.GetNumber(), 74);
    EXPECT_EQ(setting.GetChannel(), 3);
    // One event for each field that changed: type from 2 to 0, number from 5 to 74, channel from 9
    // to 3.
    EXPECT_EQ(settingChanged.count, 3);
    // The rest of the mapping is the user's.
    EXPECT_EQ(setting.GetCurve(), 3);
    EXPECT_EQ(setting.GetMin(), 0.25);
    EXPECT_EQ(setting.GetMax(), 0.5);
    EXPECT_TRUE(setting.IsMIDIEnabled());

    // The same message again: the source raises no changed event.
    message.SetMessage(MIDICCValues{3, 74, 101}, false);
    EXPECT_EQ(settingChanged.count, 3);

    // Learning goes on until switched off.
    message.SetMessage(MIDICCValues{4, 74, 101}, false);
    EXPECT_EQ(setting.GetChannel(), 4);
    learner.SetEnabled(false);
    message.SetMessage(MIDICCValues{5, 75, 101}, false);
    EXPECT_EQ(setting.GetChannel(), 4);
    // One change for switching on and one for switching off; the repeated switch on added none.
    EXPECT_EQ(toggled.count, 2);
    // The counter was declared after the learner and is destroyed before it, so it has to be
    // disconnected by hand.
    learner.GetEnabledChangedEvent().DisconnectAll(&toggled);
}

TEST_F(MIDILearner, DestroyedLearnersLeaveNothingConnected)
{
    // Later counts are compared with this one, so the test does not depend on how many hooks the
    // message starts with.
    const std::size_t before = Connections(message.GetChangedEvent());
    // Lives outside the block so that what it learned can be read after its learner is gone.
    CMIDIActionTriggerSetting trigger;
    {
        CMIDILearner learner(message, setting, true);
        CMIDITriggerLearner triggerLearner(message, trigger, true);
        // Each learner adds one hook to the message's changed event.
        EXPECT_EQ(Connections(message.GetChangedEvent()), before + 2);
        message.SetMessage(MIDICCValues{2, 20, 1}, false);
    }
    EXPECT_EQ(Connections(message.GetChangedEvent()), before);
    EXPECT_EQ(trigger.GetNumber(), 20);
    EXPECT_EQ(trigger.GetChannel(), 2);
    // With both learners destroyed the message reaches neither setting, and the numbers stay at 20
    // instead of becoming 70.
    message.SetMessage(MIDICCValues{7, 70, 1}, false);
    EXPECT_EQ(setting.GetNumber(), 20);
    EXPECT_EQ(trigger.GetNumber(), 20);
}

TEST(MIDICCMessageTimerProxy, PacksEveryMIDINumber)
{
    // The round trip has to keep zeros, large values and a channel of -1, whose sign must survive
    // the packing.
    const MIDICCValues cases[] = {{0, 0, 0}, {16, 127, 127}, {1, 64, 16383}, {-1, 0, 5}};
    for (const MIDICCValues& values : cases)
    {
        const MIDICCValues back = CConstMIDICCMessageTimerProxy::Unpack(CConstMIDICCMessageTimerProxy::Pack(values));
        EXPECT_EQ(back.channel, values.channel);
        EXPECT_EQ(back.number, values.number);
        EXPECT_EQ(back.value, values.value);
    }
}

struct MIDIMessageProxy : ::testing::Test
{
    MIDIMessageProxy()
    {
        // Set before the proxy exists, so the proxy starts out with 1, 2, 3 and has nothing to
        // announce on its first tick.
        message.SetMessage(MIDICCValues{1, 2, 3}, false);
        proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(message, timers);
        proxy->GetReceivedEvent().Connect(received);
        proxy->GetChangedEvent().Connect(changed);
    }
    ~MIDIMessageProxy() override
    {
        // The two commands are declared after the proxy and die before it, so they are taken off
        // its events first. The proxy must not be null here, which binds any test that resets it.
        proxy->GetReceivedEvent().DisconnectAll(&received);
        proxy->GetChangedEvent().DisconnectAll(&changed);
    }

    CMIDICCMessage message;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    // Declared before the commands that hold a reference to it, so it outlives them.
    std::vector<std::string> log;
    CRecordingCommand received{log, "received"};
    CRecordingCommand changed{log, "changed"};
};

TEST_F(MIDIMessageProxy, FoldsSourceEventsIntoOneNotificationPerTick)
{
    EXPECT_EQ(proxy->GetChannel(), 1);
    EXPECT_EQ(proxy->GetNumber(), 2);
    EXPECT_EQ(proxy->GetValue(), 3);
    timers.TickAll();
    EXPECT_TRUE(log.empty());

    // Ten messages with numbers 10 to 19 before a single tick. They become one received and one
    // changed, in that order, and the proxy ends on the last number, 10 + 9 = 19.
    for (int i = 0; i < 10; ++i)
        message.SetMessage(MIDICCValues{5, 10 + i, 64}, false);
    // The GUI sees nothing until the tick.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(proxy->GetNumber(), 2);
    timers.TickAll();
    EXPECT_EQ(log, (std::vector<std::string>{"received", "changed"}));
    EXPECT_EQ(proxy->GetChannel(), 5);
    EXPECT_EQ(proxy->GetNumber(), 19);
    EXPECT_EQ(proxy->GetValue(), 64);

    // The same message again is received, not changed.
    log.clear();
    message.SetMessage(MIDICCValues{5, 19, 64}, false);
    timers.TickAll();
    EXPECT_EQ(log, (std::vector<std::string>{"received"}));
}

TEST_F(MIDIMessageProxy, SetRefreshTimeRestartsTheTimerEvenAtTheSamePeriod)
{
    ASSERT_EQ(timers.timers.size(), 1U);
    EXPECT_EQ(timers.timers[0].periodMs, 50);
    EXPECT_EQ(proxy->GetRefreshTime(), 50);
    // The proxy has already started its timer on construction, so only the differences from these
    // counts matter.
    const int starts = timers.starts;
    const int stops = timers.stops;
    // The same period still costs one stop and one start, and the provider still holds a single
    // timer afterwards.
    proxy->SetRefreshTime(50);
    EXPECT_EQ(timers.starts, starts + 1);
    EXPECT_EQ(timers.stops, stops + 1);
    ASSERT_EQ(timers.timers.size(), 1U);
    EXPECT_EQ(timers.timers[0].periodMs, 50);
    proxy->SetRefreshTime(20);
    EXPECT_EQ(proxy->GetRefreshTime(), 20);
    ASSERT_EQ(timers.timers.size(), 1U);
    EXPECT_EQ(timers.timers[0].periodMs, 20);

    // The restarted timer still ticks the proxy.
    message.SetNumber(9);
    timers.TickAll();
    EXPECT_EQ(log, (std::vector<std::string>{"received", "changed"}));
}

TEST_F(MIDIMessageProxy, DestroyedProxyLeavesNoHookOrTimer)
{
    // These counts include the proxy's own hooks, one on each event, so both must fall by exactly
    // one when it is destroyed.
    const std::size_t changedHooks = Connections(message.GetChangedEvent());
    const std::size_t receivedHooks = Connections(message.GetReceivedEvent());
    EXPECT_GE(changedHooks, 1U);
    EXPECT_GE(receivedHooks, 1U);
    proxy->GetReceivedEvent().DisconnectAll(&received);
    proxy->GetChangedEvent().DisconnectAll(&changed);
    proxy.reset();
    EXPECT_EQ(Connections(message.GetChangedEvent()), changedHooks - 1);
    EXPECT_EQ(Connections(message.GetReceivedEvent()), receivedHooks - 1);
    EXPECT_TRUE(timers.timers.empty());
    // Published while no proxy exists; a hook left behind would be run here.
    message.SetMessage(MIDICCValues{4, 4, 4}, false);
    // The fixture's destructor reaches through proxy, so a new one is put in its place.
    proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(message, timers);
}

TEST_F(MIDIMessageProxy, LearnerBehindTheProxyLearnsOnTheTick)
{
    CMIDICCSetting setting;
    // Connected to the proxy and not to the message, so the setting keeps number 0 until the tick.
    CMIDILearner learner(*proxy, setting, true);
    message.SetMessage(MIDICCValues{3, 74, 1}, false);
    EXPECT_EQ(setting.GetNumber(), 0);
    timers.TickAll();
    EXPECT_EQ(setting.GetNumber(), 74);
    EXPECT_EQ(setting.GetChannel(), 3);
}

// With no message for a second the proxy stops its timer; the next message,
// published on the internals' thread, is announced as soon as the GUI thread
// runs the resume, without waiting for a tick.
TEST_F(MIDIMessageProxy, AMessageAfterAQuietSpellIsAnnouncedAtOnce)
{
    OrvexTest::CLockedQueueInvoker gui;
    proxy->SetResumeInvoker(&gui);
    // The bound keeps a proxy that does not park from looping forever; the assertion below then
    // fails instead.
    for (int tick = 0; tick < Orvex::System::CQuietTimer::kQuietTicksBeforeParking && !proxy->IsParked(); ++tick)
        timers.TickAll();
    ASSERT_TRUE(proxy->IsParked());
    EXPECT_TRUE(timers.timers.empty());

    // Joined at once, so the message is fully published before the queue is examined.
    std::thread internals([&] { message.SetMessage(MIDICCValues{2, 7, 100}, false); });
    internals.join();
    ASSERT_TRUE(gui.WaitForPosts(1)) << "the message rang no resume";
    // The post alone announces nothing. The events come when RunAll executes the resume on this
    // thread, which stands for the GUI thread.
    EXPECT_TRUE(log.empty());
    gui.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"received", "changed"}));
    EXPECT_EQ(proxy->GetNumber(), 7);
    EXPECT_FALSE(proxy->IsParked());
    ASSERT_EQ(timers.timers.size(), 1U);
    // Waking up also brings the timer back, with the period it had before parking.
    EXPECT_EQ(timers.timers[0].periodMs, 50);
}

// The internals' timer thread publishes while the GUI ticks the proxy with a
// learner on: every learned pair is one that was published.
TEST(MIDICCMessageTimerProxyThreads, LearnsOnlyPublishedPairsWhileAnotherThreadPublishes)
{
    CMIDICCMessage message;
    OrvexTest::CManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy(message, timers);
    CMIDICCSetting setting;
    CMIDILearner learner(proxy, setting, true);

    std::atomic<bool> done{false};
    std::thread publisher([&] {
        for (int i = 0; i < 20000; ++i)
        {
            const bool first = (i % 2) == 0;
            // Even steps publish channel 1 with number 10, odd steps channel 2 with number 20. A
            // mixture of two messages would show as 1 with 20 or 2 with 10. The mask keeps the
            // value within 0 to 127, so step 130 sends 2.
            message.SetMessage(first ? MIDICCValues{1, 10, i & 127} : MIDICCValues{2, 20, i & 127}, false);
        }
        done.store(true);
    });
    int ticks = 0;
    int mismatches = 0;
    // The second condition gives at least one tick even if the publisher is done before the loop
    // begins.
    while (!done.load() || ticks == 0)
    {
        timers.TickAll();
        ++ticks;
        const int channel = setting.GetChannel();
        const int number = setting.GetNumber();
        const bool published = (channel == 1 && number == 10) || (channel == 2 && number == 20);
        // Channel 0 with number 0 is the setting before it has learned anything, so it is not a
        // mismatch.
        if (!published && !(channel == 0 && number == 0))
            ++mismatches;
        std::this_thread::yield();
    }
    publisher.join();
    // The ticks in the loop may all have come before the first message. One more after the join
    // makes sure a published message is learned before the final checks.
    timers.TickAll();
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(setting.GetChannel() == 1 || setting.GetChannel() == 2);
    // Holds for both published pairs, 1 with 10 and 2 with 20, and for neither mixture.
    EXPECT_EQ(setting.GetNumber(), setting.GetChannel() * 10);
}

} // namespace
} // namespace MIDILearnTest
