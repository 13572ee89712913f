/*
 * Runs the standalone engine on fake audio and MIDI systems and checks which driver type and
 * devices it picks, what its setters store or reopen, and when it prepares, starts and stops its
 * processor. A test adds its fake devices first and then builds the engine, which may look at them
 * as early as its constructor. Results are read from three sides: the engine's getters, the fake
 * session it opened and the processor that records its calls. The suite names are aliases of one
 * fixture, so the suites share the same rig. Event counters are locals and are disconnected before
 * they go out of scope.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Core/IEventProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace EngineTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

using EngineSelection = EngineFixture;

// The index is known as soon as the engine is built, but the name of the driver type is stored by
// Open.
TEST_F(EngineSelection, TheOnlyDriverTypeIsUsedAndItsNameStored)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    EXPECT_EQ(e.GetSubSystemIndex(), 0);
    EXPECT_STREQ(e.GetSubSystemName(), "");
    e.Open();
    EXPECT_STREQ(e.GetSubSystemName(), "Fake");
    EXPECT_NE(e.GetSession(), nullptr);
}

// One row: two driver types, whether each has a device, the name the engine should hold after it
// is built, and the driver type it should have open after Open.
struct DriverTypeCase
{
    const char* first;
    bool firstHasDevice;
    const char* second;
    bool secondHasDevice;
    const char* storedName;
    const char* opened; // null: no session
};

TEST_F(EngineSelection, SeveralDriverTypesPickJackWhenItsServerRunsElseAlsa)
{
    // In row 1 JACK has a device and wins over ALSA, though it is listed second; the stored "JACK"
    // is enough to find the longer name. In row 2 JACK has no device, which stands for a server
    // that isn't running, so ALSA is taken. In row 3 neither is there: "ALSA" is stored all the
    // same, matches nothing, and no session opens.
    const DriverTypeCase cases[] = {
        {"ALSA", true, "JACK Audio Connection Kit", true, "JACK", "JACK Audio Connection Kit"},
        {"ALSA", true, "JACK Audio Connection Kit", false, "ALSA", "ALSA"},
        {"OSS", true, "Pulse", true, "ALSA", nullptr},
    };
    for (const DriverTypeCase& c : cases)
    {
        SCOPED_TRACE(c.storedName);
        // Declared before the engine's block, so the engine is gone before the system whose
        // devices it uses.
        OrvexTest::CFakeAudioSystem system;
        OrvexTest::CFakeAudioSubSystem& first = system.AddSubSystem(c.first);
        if (c.firstHasDevice)
            first.AddDevice("one", 2, 2);
        OrvexTest::CFakeAudioSubSystem& second = system.AddSubSystem(c.second);
        if (c.secondHasDevice)
            second.AddDevice("two", 2, 2);
        // Has to come before the engine is built, because the constructor already picks the name
        // from the driver types it finds.
        Orvex::Audio::IO::SetAudioSystemForTests(&system);
        // A new processor for each row, so its counts start from zero.
        CRecordingProcessor local;
        {
            CAudioMIDIEngine e;
            e.SetProcessor(&local);
            // With several driver types the choice is held as a name, and the index stays at -1
            // until Open.
            EXPECT_EQ(e.GetSubSystemIndex(), -1);
            EXPECT_STREQ(e.GetSubSystemName(), c.storedName);
            e.Open();
            if (c.opened == nullptr)
            {
                EXPECT_EQ(e.GetSession(), nullptr);
                EXPECT_EQ(e.GetSubSystem(), nullptr);
                // Prepared without device values.
                EXPECT_FALSE(local.prepared.initialize);
                EXPECT_EQ(local.prepared.maxBlockSize, -1);
                EXPECT_EQ(local.prepared.paramSlotsCount, 2);
                EXPECT_EQ(local.prepared.ioConfigIndex, -1);
                EXPECT_EQ(local.prepared.inputsCount, 0);
                EXPECT_EQ(local.prepared.outputsCount, 0);
                // A processor is still given a usable rate when there is no device to ask.
                EXPECT_EQ(local.preparedRate, 44100.0);
                e.Start();
                // Start reaches the processor even without a session, but audio counts as running
                // only with one.
                EXPECT_EQ(local.starts, 1);
                EXPECT_FALSE(e.IsAudioRunning());
            }
            else
            {
                ASSERT_NE(e.GetSession(), nullptr);
                EXPECT_STREQ(e.GetSubSystem()->GetName(), c.opened);
            }
        }
        // Puts the fixture's system back before this row's system goes out of scope, or the
        // pointer would dangle.
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
    }
}

// A default device needs both the word in its name and channels that way. For the input, "Mic" has
// channels but not the word and "Line Input Jack" has the word but no inputs, so index 2 is taken.
// For the output, "Line Input Jack" has channels but not the word "Output", so index 3 is taken.
TEST_F(EngineSelection, DefaultDeviceNamesTakeTheFirstDeviceWithChannelsThatWay)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("Mic", 2, 0);
    subSystem.AddDevice("Line Input Jack", 0, 2);
    subSystem.AddDevice("Input Box", 2, 0);
    subSystem.AddDevice("Output Bus", 0, 2);
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    EXPECT_STREQ(e.GetInputDeviceName(), "Input Box");
    EXPECT_STREQ(e.GetOutputDeviceName(), "Output Bus");
    EXPECT_EQ(e.GetInputDeviceIndex(), 2);
    EXPECT_EQ(e.GetOutputDeviceIndex(), 3);
    ASSERT_NE(e.GetSession(), nullptr);
    // The session must get the very devices that the indices name, not just devices with equal
    // names.
    EXPECT_EQ(Session(subSystem).inputDevice, subSystem.GetDevices().GetAt(2));
    EXPECT_EQ(Session(subSystem).outputDevice, subSystem.GetDevices().GetAt(3));
}

// Neither name has "Input" or "Output" in it, so both directions fall back to the default device,
// here the first one added.
TEST_F(EngineSelection, DefaultNamesMatchingNoDeviceTakeTheDefaultDevice)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("system", 2, 2);
    subSystem.AddDevice("other", 2, 2);
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    ASSERT_NE(e.GetSession(), nullptr);
    EXPECT_STREQ(e.GetInputDeviceName(), "system");
    EXPECT_STREQ(e.GetOutputDeviceName(), "system");
    EXPECT_EQ(e.GetInputDeviceIndex(), 0);
}

// The two devices share a name, so only the index can tell them apart, and index 1 must give the
// second. Once that one is removed, index 1 is past the end of the list and the stored name "Twin"
// leads to index 0.
TEST_F(EngineSelection, AnIndexBeyondTheListFallsBackToTheName)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("Twin", 2, 2);
    subSystem.AddDevice("Twin", 2, 2);
    CAudioMIDIEngine& e = MakeEngine();
    e.SetInputDevice(1);
    e.Open();
    EXPECT_EQ(Session(subSystem).inputDevice, subSystem.GetDevices().GetAt(1));
    EXPECT_STREQ(e.GetInputDeviceName(), "Twin");

    // Devices live as long as their system: the engine lets go of it first.
    e.Close();
    subSystem.RemoveLastDevice();
    e.Open();
    ASSERT_NE(e.GetSession(), nullptr);
    EXPECT_EQ(Session(subSystem).inputDevice, subSystem.GetDevices().GetAt(0));
    EXPECT_EQ(e.GetInputDeviceIndex(), 0);
}

TEST_F(EngineSelection, ASingleDeviceDriverTypeMirrorsTheInputToTheOutput)
{
    // The false marks a driver type that uses one device for both directions, so setting the input
    // has to move the output as well.
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Solo", false);
    subSystem.AddDevice("first", 2, 2);
    subSystem.AddDevice("second", 2, 2);
    CAudioMIDIEngine& e = MakeEngine();
    e.SetInputDevice(1);
    EXPECT_EQ(e.GetOutputDeviceIndex(), 1);
    EXPECT_EQ(e.GetOutputDevice(), e.GetInputDevice());
    EXPECT_EQ(e.GetInputDevice(), subSystem.GetDevices().GetAt(1));
}

// -5 is no index in the list and leaves no name to fall back on, so Open ends without a session.
// The latency is then 0.
TEST_F(EngineSelection, NamesThatMatchNothingLeaveNoSession)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.SetInputDevice(-5);
    e.SetOutputDevice(-5);
    e.Open();
    EXPECT_EQ(e.GetSession(), nullptr);
    EXPECT_EQ(subSystem.liveSessions, 0);
    EXPECT_EQ(e.GetIOLatencyMs(), 0.0);
}

using EngineSetters = EngineFixture;

// Each setter gets the value its own getter returns. Reopening would interrupt the sound, so
// neither the number of opened sessions nor the running event may move.
TEST_F(EngineSetters, TheSameValueAgainReopensNothing)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    e.Start();
    // Taken after Open and Start, so that only sessions opened by the setters would count.
    const int opened = subSystem.openedSessions;
    CEventCounter running;
    e.GetRunningChangedEvent().Connect(running);
    e.SetBufferSize(e.GetBufferSize());
    e.SetSampleRate(e.GetSampleRate());
    e.SetConfigIndex(e.GetConfigIndex());
    e.SetSubSystem(e.GetSubSystemIndex());
    e.SetInputDevice(e.GetInputDeviceIndex());
    e.SetOutputDevice(e.GetOutputDeviceIndex());
    EXPECT_EQ(subSystem.openedSessions, opened);
    EXPECT_EQ(running.runs.load(), 0);
    e.GetRunningChangedEvent().DisconnectAll(&running);
}

// The new size needs a new session: exactly one more is opened, the old one is closed (one is left
// alive), the processor is prepared again for 512, and the audio runs on because it ran before.
TEST_F(EngineSetters, BlockSizeWhileRunningReopensAndRunsAgain)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    e.Start();
    const int before = subSystem.openedSessions;
    e.SetBufferSize(512);
    ASSERT_NE(e.GetSession(), nullptr);
    EXPECT_EQ(subSystem.openedSessions, before + 1);
    EXPECT_EQ(subSystem.liveSessions, 1);
    EXPECT_EQ(e.GetSession()->GetBlockSize(), 512);
    EXPECT_TRUE(e.IsAudioRunning());
    EXPECT_EQ(processor.prepared.maxBlockSize, 512);
}

// With nothing open the setter still goes through the closing steps, which stop the processor once
// and fire the running event once. It opens no session; the size is kept for the next Open.
TEST_F(EngineSetters, BlockSizeWhileClosedClosesAgainAndOnlyStores)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    CEventCounter running;
    e.GetRunningChangedEvent().Connect(running);
    e.SetBufferSize(1024);
    EXPECT_EQ(e.GetBufferSize(), 1024);
    EXPECT_EQ(e.GetSession(), nullptr);
    EXPECT_EQ(subSystem.liveSessions, 0);
    EXPECT_EQ(processor.stops, 1);
    EXPECT_EQ(running.runs.load(), 1);
    e.GetRunningChangedEvent().DisconnectAll(&running);
}

TEST_F(EngineSetters, BlockSizeAndRateAreClampedToWhatTheEngineCanRun)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    // The limits are 16 and 4096, both included: 15 becomes 16, 4097 becomes 4096, and zero or a
    // negative size becomes 16.
    const struct
    {
        std::int32_t given;
        std::int32_t kept;
    } blocks[] = {{0, 16}, {-7, 16}, {15, 16}, {16, 16}, {4096, 4096}, {4097, 4096}, {1 << 30, 4096}};
    for (const auto& c : blocks)
    {
        e.SetBufferSize(c.given);
        EXPECT_EQ(e.GetBufferSize(), c.kept) << c.given;
    }
    // Finite rates are held between 8000 and 768000, so 7999 becomes 8000 and 1e12 becomes 768000.
    // NaN and infinity become 44100 instead; NaN is neither below nor above a limit, so comparing
    // with the limits alone would let it through.
    const struct
    {
        double given;
        double kept;
    } rates[] = {{0.0, 8000.0},       {-1.0, 8000.0},     {96000.0, 96000.0},     {1e12, 768000.0},
                 {std::nan(""), 44100.0}, {INFINITY, 44100.0}, {7999.0, 8000.0}};
    for (const auto& c : rates)
    {
        e.SetSampleRate(c.given);
        // An exact comparison is right here, since the kept value is the given one, a limit or the
        // fallback, and never the result of arithmetic.
        EXPECT_EQ(e.GetSampleRate(), c.kept) << c.given;
    }
}

// The first configuration has two inputs and the second, "Quad In", has four. Going from 0 to 1
// keeps entry 1 on channel 3 and adds entries 2 and 3 as -1, which means no channel. Index 4 is
// past the end and reads as -1 too.
TEST_F(EngineSetters, ConfigurationIndexResizesTheMapsKeepingEntries)
{
    // Four device inputs, so that channel 3 exists when it is assigned below.
    OneDevice(4, 2);
    CAudioMIDIEngine& e = MakeEngine();
    EXPECT_EQ(e.GetConfigIndex(), 0);
    EXPECT_EQ(e.GetInputMapSize(), 2);
    e.SetInputChannel(1, 3);
    e.SetConfigIndex(1);
    EXPECT_EQ(e.GetInputMapSize(), 4);
    EXPECT_EQ(e.GetInputChannel(1), 3);
    EXPECT_EQ(e.GetInputChannel(2), -1);
    EXPECT_EQ(e.GetInputChannel(3), -1);
    EXPECT_EQ(e.GetInputChannel(4), -1);
    EXPECT_STREQ(e.GetCurrentIOConfiguration().GetName(), "Quad In");
}

// Setting a processor resets the maps even when it is the same one: input 0 goes back from 1 to 0,
// and output 1 from -1 to 1.
TEST_F(EngineSetters, SetProcessorResetsTheMapsToIdentity)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.SetInputChannel(0, 1);
    e.SetOutputChannel(1, -1);
    // Output 9 is outside the map of two entries; the call must change nothing, and reading it
    // back gives -1.
    e.SetOutputChannel(9, 0);
    e.SetProcessor(&processor);
    for (std::int32_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(e.GetInputChannel(k), k);
        EXPECT_EQ(e.GetOutputChannel(k), k);
    }
    EXPECT_EQ(e.GetOutputChannel(9), -1);
}

// Built without a processor, the engine has to answer with an empty description, so that callers
// need no null check.
TEST_F(EngineSetters, WithoutAProcessorTheEmptyDescriptionIsShown)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine(false);
    const Orvex::Audio::DSP::IProcessInfo& info = e.GetProcessInfo();
    EXPECT_STREQ(info.GetName(), "Main");
    EXPECT_EQ(info.GetInputs().GetCount(), 0);
    EXPECT_EQ(info.GetOutputBusses().GetCount(), 0);
    EXPECT_EQ(info.GetIOConfigurations().GetCount(), 0);
    EXPECT_EQ(info.GetDefaultIOConfiguration(), -1);
    // With no configuration to choose, the description itself serves as the current one. The cast
    // turns it into the same base type, so that the two addresses can be compared.
    EXPECT_EQ(&e.GetCurrentIOConfiguration(), static_cast<const Orvex::Audio::DSP::IIOConfiguration*>(&info));
}

// The session reports seconds: 0.002 + 0.0055 = 0.0075 s, which is 7.5 ms. The values are set
// after Open, so the engine has to ask the session on each call and not keep what it read when
// opening.
TEST_F(EngineSetters, LatencyIsTheSessionsInAndOutInMilliseconds)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    Session(subSystem).inputLatency = 0.002;
    Session(subSystem).outputLatency = 0.0055;
    EXPECT_DOUBLE_EQ(e.GetIOLatencyMs(), 7.5);
}

// Open alone already prepares the processor with the block size and the device's channel counts
// and hands the engine's callback to the session; the processor is started only afterwards.
TEST_F(EngineSetters, StartPreparesAndStartsTheProcessorBeforeTheSession)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    e.Open();
    EXPECT_EQ(processor.prepared.maxBlockSize, 256);
    EXPECT_EQ(processor.prepared.paramSlotsCount, 0);
    EXPECT_EQ(processor.prepared.ioConfigIndex, 0);
    EXPECT_EQ(processor.prepared.inputsCount, 2);
    EXPECT_EQ(processor.prepared.outputsCount, 2);
    EXPECT_EQ(Session(subSystem).GetCallback(), &e.GetAudioCallback());
    EXPECT_FALSE(e.IsAudioRunning());
    // Uses the control interface that the plug-in's GUI side sees, which has to act like Start and
    // stop on the engine itself.
    e.GetEngineControl().SetRunning(true);
    EXPECT_TRUE(e.GetEngineControl().IsRunning());
    EXPECT_EQ(processor.starts, 1);
    e.GetEngineControl().SetRunning(false);
    EXPECT_FALSE(e.IsAudioRunning());
}

using EngineMIDI = EngineFixture;

// The flags are input and output: "keys" and "pads" can send to the engine, "pads" and "synth" can
// receive, which makes two each way. A mode set while the engine is open takes effect at once,
// without closing it, and Close drops the sessions that are left.
TEST_F(EngineMIDI, AllInputsOpenAndNoOutputsByDefault)
{
    OneDevice();
    midi.AddDevice("keys", true, false);
    midi.AddDevice("pads", true, true);
    midi.AddDevice("synth", false, true);
    CAudioMIDIEngine& e = MakeEngine();
    EXPECT_EQ(e.GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIAll);
    EXPECT_EQ(e.GetMIDIOutputsMode(), CAudioMIDIEngine::kMIDINone);
    e.Open();
    EXPECT_EQ(e.GetAudioCallback().GetMIDIInputSessionsCount(), 2);
    EXPECT_EQ(e.GetAudioCallback().GetMIDIOutputSessionsCount(), 0);

    e.SetMIDIOutputsMode(CAudioMIDIEngine::kMIDIAll);
    EXPECT_EQ(e.GetAudioCallback().GetMIDIOutputSessionsCount(), 2);
    e.SetMIDIInputsMode(CAudioMIDIEngine::kMIDINone);
    EXPECT_EQ(e.GetAudioCallback().GetMIDIInputSessionsCount(), 0);
    e.Close();
    EXPECT_EQ(e.GetAudioCallback().GetMIDIOutputSessionsCount(), 0);
}

// The semicolon separates the names in the list, so one inside a name is stored as an underscore:
// "A;B" becomes "A_B". Changing to list mode starts with every input that was enabled until then;
// switching off index 1 takes out "C" alone.
TEST_F(EngineMIDI, ListedNamesReplaceSemicolons)
{
    midi.AddDevice("A;B", true, false);
    midi.AddDevice("C", true, false);
    midi.AddDevice("D;", true, false);
    CAudioMIDIEngine& e = MakeEngine();
    e.SetMIDIInputsMode(CAudioMIDIEngine::kMIDIList);
    EXPECT_STREQ(e.GetMIDIInputDevicesList(), "A_B;C;D_");
    e.SetMIDIInputEnabled(1, false);
    EXPECT_STREQ(e.GetMIDIInputDevicesList(), "A_B;D_");
    e.SetMIDIInputsMode(CAudioMIDIEngine::kMIDIAll);
    EXPECT_STREQ(e.GetMIDIInputDevicesList(), "");
    // Back in the mode for all inputs, the earlier switch-off of index 1 no longer counts.
    EXPECT_TRUE(e.IsMIDIInputEnabled(1));
}

using EngineTransport = EngineFixture;

// The transport plays from the start, so setting true changes nothing and fires nothing. Of the
// two calls with false only the first is a change, which gives one event.
TEST_F(EngineTransport, PlayingFiresOnlyOnAChange)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    Orvex::Audio::Plugin::ITransportControl* transport = e.GetEngineControl().GetTransportControl();
    ASSERT_NE(transport, nullptr);
    CEventCounter playing;
    transport->GetPlayingChangedEvent().Connect(playing);
    EXPECT_TRUE(transport->IsPlaying());
    transport->SetPlaying(true);
    EXPECT_EQ(playing.runs.load(), 0);
    transport->SetPlaying(false);
    transport->SetPlaying(false);
    EXPECT_EQ(playing.runs.load(), 1);
    EXPECT_FALSE(transport->IsPlaying());
    transport->GetPlayingChangedEvent().DisconnectAll(&playing);
}

// The top and the bottom of the time signature are set by separate calls and each fires the event,
// so going from 4/4 to 7/8 counts two. The tempo counts one.
TEST_F(EngineTransport, TempoAndSignatureSettersFireTheirEvents)
{
    OneDevice();
    CAudioMIDIEngine& e = MakeEngine();
    Orvex::Audio::Plugin::ITransportControl& transport = *e.GetEngineControl().GetTransportControl();
    EXPECT_EQ(transport.GetTempo(), 120.0);
    EXPECT_EQ(transport.GetTimeSignatureTop(), 4);
    EXPECT_EQ(transport.GetTimeSignatureBottom(), 4);
    CEventCounter tempo;
    CEventCounter signature;
    transport.GetTempoChangedEvent().Connect(tempo);
    transport.GetTimeSignatureChangedEvent().Connect(signature);
    transport.SetTempo(90.5);
    transport.SetTimeSignatureTop(7);
    transport.SetTimeSignatureBottom(8);
    // The position has no counter here; it must simply read back, even though no session is open.
    transport.SetPosition(12345);
    // Read from the engine and not from the transport, to show that both work on the same values.
    EXPECT_EQ(e.GetTempo(), 90.5);
    EXPECT_EQ(e.GetTimeSigTop(), 7);
    EXPECT_EQ(e.GetTimeSigBottom(), 8);
    EXPECT_EQ(transport.GetPosition(), 12345);
    EXPECT_EQ(tempo.runs.load(), 1);
    EXPECT_EQ(signature.runs.load(), 2);
    transport.GetTempoChangedEvent().DisconnectAll(&tempo);
    transport.GetTimeSignatureChangedEvent().DisconnectAll(&signature);
}

} // namespace
} // namespace EngineTests
