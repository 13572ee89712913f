// The instance's idle, preset and input-sweep timers stop once nothing is
// left for them, and the next change brings them back: its resume does the
// tick's work at once, so the change is handled within one period.
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/System/CQuietTimer.h"

#include "Support/CLockedQueueInvoker.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

namespace PluginTimerParkingTests
{
namespace
{

using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::System::CQuietTimer;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::PluginInternals;

// Timers ticked by hand whose resumes wait, from any thread, until the test
// runs them as the timer thread would.
class CParkingTimers : public OrvexTest::CManualTimerProvider, public OrvexTest::CLockedQueueInvoker
{
};

class PluginTimerParking : public PluginInternals
{
protected:
    COfflinePluginDriver& Start()
    {
        COfflinePluginDriver::Options options;
        options.timers = &parking;
        return Driver(options);
    }

    // Ticks until every timer of the instance parked: false when some never
    // does. Counting to the idle updates and their first refresh come first.
    bool TickUntilParked()
    {
        for (int tick = 0; tick < 4 * CQuietTimer::kQuietTicksBeforeParking && !parking.timers.empty(); ++tick)
            driver->TickTimers();
        return parking.timers.empty();
    }

    // Runs the resumes the change rang once `count` of them arrived.
    bool RunResumes(int count)
    {
        if (!parking.WaitForPosts(m_taken + count))
            return false;
        m_taken = parking.GetPosts();
        parking.RunAll();
        return true;
    }

    // Quiet ticks after parking start nothing and post nothing.
    void ExpectStaysParked()
    {
        const int starts = parking.starts;
        const int posts = parking.GetPosts();
        for (int tick = 0; tick < 2 * CQuietTimer::kQuietTicksBeforeParking; ++tick)
            driver->TickTimers();
        EXPECT_EQ(parking.starts, starts);
        EXPECT_EQ(parking.GetPosts(), posts) << "nothing rang a resume";
    }

    CParkingTimers parking;

private:
    int m_taken = 0;
};

TEST_F(PluginTimerParking, EveryTimerParksOnceNothingIsLeftForIt)
{
    struct SCase
    {
        const char* name;
        bool setUp;
        bool block;
    };
    const SCase cases[] = {
        {"before the host's set-up", false, false},
        {"set up without a block", true, false},
        {"after the blocks stopped", true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        COfflinePluginDriver& d = Start();
        if (c.setUp)
            d.Setup();
        if (c.block)
            d.Block(256);
        const int notified = d.guiNotifications;
        ASSERT_TRUE(TickUntilParked()) << parking.timers.size() << " timers still run";
        // Once set up, the idle updates took the outputs over before parking.
        EXPECT_EQ(d.guiNotifications > notified, c.setUp);
        ExpectStaysParked();
    }
}

TEST_F(PluginTimerParking, AnInputChangedWhileParkedReachesTheFilterAndTheOutputsAtTheResume)
{
    struct SCase
    {
        const char* name;
        std::function<void(COfflinePluginDriver&)> change;
        // The parked timers the change resumes.
        int resumes;
    };
    const SCase cases[] = {
        {"a host parameter", [](COfflinePluginDriver& d) { d.SetParam(1, 4.0); }, 1},
        // The sweep comes back too, for the value the string replaced.
        {"an input string", [](COfflinePluginDriver& d) { d.internals->GetInputStrings().GetAt(0)->SetValue("new"); },
         2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        COfflinePluginDriver& d = Start();
        d.Setup();
        d.Block(256);
        ASSERT_TRUE(TickUntilParked());
        const int applied = d.filter->applyCalls;
        const int notified = d.guiNotifications;
        std::thread writer([&] { c.change(d); });
        writer.join();
        ASSERT_TRUE(RunResumes(c.resumes)) << "the change rang no resume";
        // The resume's own tick, before any tick of the timer.
        EXPECT_GT(d.filter->applyCalls, applied);
        EXPECT_GT(d.guiNotifications, notified);
        EXPECT_FALSE(parking.timers.empty()) << "the timers run again for the changes to come";
        EXPECT_TRUE(TickUntilParked()) << "and stop after the next quiet spell";
    }
}

TEST_F(PluginTimerParking, MIDIWhileParkedReachesMIDILearnAndItsBlockAllocatesNothing)
{
    COfflinePluginDriver& d = Start();
    d.Setup();
    d.Block(256);
    ASSERT_TRUE(TickUntilParked());
    // A control change on channel 1.
    d.midiIn.ReceiveEvent(CMIDIEvent(std::uint8_t{0xB0}, std::uint8_t{7}, std::uint8_t{99}));
    {
        OrvexTest::CThreadAllocationCounter counter;
        d.Block(256);
        counter.Stop();
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(counter.Count(), 0) << "the wakes of the audio thread allocate";
        }
    }
    // The block woke the idle timer, its MIDI the preset timer.
    ASSERT_TRUE(RunResumes(2));
    EXPECT_EQ(d.internals->GetMIDIController().GetLastCCMessage().GetNumber(), 7);
    EXPECT_EQ(d.internals->GetMIDIController().GetLastCCMessage().GetValue(), 99);
    EXPECT_TRUE(TickUntilParked());
}

} // namespace
} // namespace PluginTimerParkingTests
