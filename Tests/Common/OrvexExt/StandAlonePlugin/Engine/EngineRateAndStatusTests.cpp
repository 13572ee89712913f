// The rate a first start takes from its devices, and what the engine says
// when its session does not open or start.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EngineTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

using EngineRate = EngineFixture;

// The accepted list is unsorted on purpose: one case puts 96000 before 48000, so an engine that
// took the first entry instead of the nearest would fail.
struct RateCase
{
    const char* name;
    double deviceRate;            // the device's own, 0 for none
    std::vector<double> accepted; // empty: every rate
    double expected;
};

TEST_F(EngineRate, WithNoRateChosenTheSessionRunsAtTheDevicesOwnRateOrTheNearestItAccepts)
{
    // With no rate of its own the device is asked for 44100. When that is refused, the nearest
    // accepted rate wins: 48000 is 3900 Hz away, 96000 is 51900 Hz away. Consecutive cases expect
    // different rates, so a preparedRate left in the shared processor by the case before cannot
    // pass for a new one.
    const RateCase cases[] = {
        {"a JACK server at 48 kHz", 48000.0, {48000.0}, 48000.0},
        {"a device of its own rate that takes any", 96000.0, {}, 96000.0},
        {"no rate of its own, 44.1 kHz taken", 0.0, {}, 44100.0},
        {"no rate of its own, 44.1 kHz refused", 0.0, {96000.0, 48000.0}, 48000.0},
        {"its own rate refused", 32000.0, {88200.0}, 88200.0},
    };
    for (const RateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A system per case keeps the devices of earlier cases out of the search. It dies with the
        // loop body, so the engine and the installed pointer must both let go of it before then.
        OrvexTest::CFakeAudioSystem system;
        Orvex::Audio::IO::SetAudioSystemForTests(&system);
        OrvexTest::CFakeAudioSubSystem& subSystem = system.AddSubSystem("Fake");
        OrvexTest::CFakeAudioDevice& device = subSystem.AddDevice("system", 2, 2);
        device.defaultRate = c.deviceRate;
        device.supportedRates = c.accepted;
        CAudioMIDIEngine& e = MakeEngine();
        // The engine's default rate does not count as chosen, which is what lets the device's rate
        // replace it.
        EXPECT_FALSE(e.IsSampleRateChosen());
        e.Open();
        e.Start();
        ASSERT_NE(e.GetSession(), nullptr);
        EXPECT_EQ(e.GetSession()->GetSampleRate(), c.expected);
        EXPECT_EQ(e.GetSampleRate(), c.expected);
        EXPECT_EQ(processor.preparedRate, c.expected);
        EXPECT_TRUE(e.IsAudioRunning());
        EXPECT_STREQ(e.GetStatusText(), "");
        // The engine still refers to the devices of this case's system, so it goes first; the
        // fixture's own system is then put back for the next user.
        engine.reset();
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
    }
}

TEST_F(EngineRate, ARateChosenStaysAndTheEngineSaysWhyTheDeviceRefusesIt)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    OrvexTest::CFakeAudioDevice& device = subSystem.AddDevice("system", 2, 2);
    device.defaultRate = 48000.0;
    device.supportedRates = {48000.0};
    CAudioMIDIEngine& e = MakeEngine();
    e.SetSampleRate(44100.0);
    EXPECT_TRUE(e.IsSampleRateChosen());
    e.Open();
    e.Start();
    // A chosen rate is not swapped for the nearest accepted one, as it would be without a choice:
    // no session opens and 44100 is kept.
    EXPECT_EQ(e.GetSession(), nullptr);
    EXPECT_EQ(e.GetSampleRate(), 44100.0);
    EXPECT_STREQ(e.GetStatusText(), "The audio device \"system\" does not run at 44100 Hz (it runs at 48000 Hz).");

    // Choosing the device's rate runs it and clears the reason.
    e.SetSampleRate(48000.0);
    EXPECT_TRUE(e.IsAudioRunning());
    EXPECT_STREQ(e.GetStatusText(), "");
}

TEST_F(EngineRate, ARateReadFromTheSettingsIsAChosenOne)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("system", 2, 2).defaultRate = 48000.0;
    CAudioMIDIEngine& e = MakeEngine();
    Orvex::Serialization::CXmlDataObject settings("Config", Orvex::Serialization::CXmlDataObject::kAttributeMode);
    // The device's own rate is 48000, so a session at 96000 can only come from this document.
    const std::string text = "<Config sampleRate=\"96000\"/>";
    ASSERT_TRUE(settings.Parse(text.c_str(), text.size()));
    e.DeSerialize(settings);
    EXPECT_TRUE(e.IsSampleRateChosen());
    e.Open();
    ASSERT_NE(e.GetSession(), nullptr);
    EXPECT_EQ(e.GetSession()->GetSampleRate(), 96000.0);
}

using EngineStatus = EngineFixture;

// The name is both the trace label and the key that the loop compares to set up the fault, so
// changing it here means changing it there too.
struct StatusCase
{
    const char* name;
    const char* expected;
};

TEST_F(EngineStatus, AnEngineThatDoesNotRunSaysWhy)
{
    const StatusCase cases[] = {
        {"no such driver type", "The audio driver type \"ALSA\" is not available."},
        {"a driver type without devices", "The audio driver type \"ALSA\" has no audio device."},
        {"no device chosen", "No audio device of \"Fake\" is chosen."},
        {"a session that does not open", "The audio device \"system\" did not open at 44100 Hz in blocks of 256."},
        {"a session that does not start", "The audio device \"system\" did not start."},
    };
    for (const StatusCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A std::string makes the comparisons below compare text and not pointers.
        const std::string name = c.name;
        OrvexTest::CFakeAudioSystem system;
        Orvex::Audio::IO::SetAudioSystemForTests(&system);
        // Both other driver types have a device, so the reason must come from the failed search
        // for a type and not from a lack of devices.
        if (name == "no such driver type")
        {
            // Neither JACK nor ALSA, which the engine looks for.
            system.AddSubSystem("OSS").AddDevice("system", 2, 2);
            system.AddSubSystem("Pulse").AddDevice("system", 2, 2);
        }
        else if (name == "a driver type without devices")
        {
            // Both types the engine looks for are present and empty, so neither can supply a
            // device; the expected text names ALSA.
            system.AddSubSystem("ALSA");
            system.AddSubSystem("JACK Audio Connection Kit");
        }
        else
        {
            OrvexTest::CFakeAudioSubSystem& subSystem = system.AddSubSystem("Fake");
            subSystem.AddDevice("system", 2, 2);
            subSystem.failOpening = name == "a session that does not open";
        }
        CAudioMIDIEngine& e = MakeEngine();
        if (name == "no device chosen")
        {
            // No device has the index -5. Both directions are set, so that neither one is left to
            // open a session.
            e.SetInputDevice(-5);
            e.SetOutputDevice(-5);
        }
        e.Open();
        if (name == "a session that does not start")
        {
            // The flag lives on the session, so it can be set only after Open has made one and
            // must be set before Start.
            ASSERT_NE(e.GetSession(), nullptr);
            static_cast<OrvexTest::CFakeAudioSession*>(e.GetSession())->startSucceeds = false;
        }
        // Start is called even where Open has failed: the reason must still be there afterwards.
        e.Start();
        EXPECT_FALSE(e.IsAudioRunning());
        EXPECT_STREQ(e.GetStatusText(), c.expected);
        engine.reset();
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
    }
}

// Not running is not in itself a reason: after a Stop that was asked for, the status text stays
// empty.
TEST_F(EngineStatus, AStopAsAskedIsNoFailure)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    e.Start();
    EXPECT_STREQ(e.GetStatusText(), "");
    e.Stop();
    EXPECT_FALSE(e.IsAudioRunning());
    EXPECT_STREQ(e.GetStatusText(), "");
}

} // namespace
} // namespace EngineTests
