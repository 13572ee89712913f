/*
 * Tests the MIDI system's device lists and the sessions that move events to and from PortMidi
 * streams, mostly against the fake port library. The system tests initialise and terminate a
 * CMIDISystem, then check which devices it lists and how they open sessions. The session tests
 * place a CMIDISession directly on a fake stream, queue or send events, and inspect what the
 * stream recorded. Times cross that border as seconds on the event side and whole milliseconds on
 * the port side. The last test runs without the fake and uses the machine's own PortMidi.
 */
#include "Orvex/Audio/MIDIIO/CMIDISystem.h"

#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDIIO/CMIDISession.h"
#include "Orvex/Audio/MIDIIO/FakePortMidi.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"
#include "Orvex/Containers/TConstVectorAdapter.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/Array.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Audio::MIDI::IConstMIDIEvent;
using Orvex::Audio::MIDI::IMIDIEvent;
using Orvex::Audio::MIDIIO::CMIDISession;
using Orvex::Audio::MIDIIO::CMIDISystem;
using Orvex::Audio::MIDIIO::IMIDIDevice;
using Orvex::Audio::MIDIIO::IMIDIInputSession;
using Orvex::Audio::MIDIIO::IMIDIOutputSession;
using OrvexTest::FakePmStream;

using EventArray = Orvex::Core::Array<CMIDIEvent>;
using ConstEvents = Orvex::Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, EventArray>;
using Events = Orvex::Containers::TVectorAdapter<CMIDIEvent, IMIDIEvent, EventArray>;

// A clock that stands still, so converted times can be compared exactly.
class MidiClockAt : public Orvex::System::ITimeProvider
{
public:
    explicit MidiClockAt(double time) : m_time(time) {}
    double GetTime() const override { return m_time; }

private:
    double m_time;
};

class MIDISystemTest : public OrvexTest::FakePortMidiTest
{
protected:
    void TearDown() override
    {
        // The system has to go while the fake is still installed. As a fixture member it would
        // otherwise be destroyed after the base TearDown had cleared the fake.
        m_system.reset();
        FakePortMidiTest::TearDown();
    }

    // One port for each direction, so device ids 0 and 1 are input only and output only.
    void AddPorts() { m_portMidi.ports = {{"Through In", true, false}, {"Synth Out", false, true}}; }

    // Built together with the fixture, before SetUp installs the fake, so the fake sees no calls
    // from this constructor.
    std::unique_ptr<CMIDISystem> m_system = std::make_unique<CMIDISystem>();
};

TEST_F(MIDISystemTest, NetworkDeviceIsLastInEveryList)
{
    AddPorts();
    ASSERT_TRUE(m_system->Initialize());
    const auto& all = m_system->GetDevices();
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_STREQ(all.GetAt(0)->GetName(), "Through In");
    EXPECT_STREQ(all.GetAt(0)->GetInterfaceName(), "ALSA");
    // A port's index is its PortMidi device id, while the network device, which has none, reports
    // -1.
    EXPECT_EQ(all.GetAt(1)->GetIndex(), 1);
    const IMIDIDevice* network = all.GetAt(2);
    EXPECT_STREQ(network->GetName(), "Linkbay Slave");
    EXPECT_STREQ(network->GetInterfaceName(), "Network MIDI");
    EXPECT_EQ(network->GetIndex(), -1);

    const auto& inputs = m_system->GetInputDevices();
    ASSERT_EQ(inputs.GetCount(), 2);
    // Comparing pointers shows that the direction lists refer to the same device objects as the
    // full list and hold no copies.
    EXPECT_EQ(inputs.GetAt(0), all.GetAt(0));
    EXPECT_EQ(inputs.GetAt(1), network);
    const auto& outputs = m_system->GetOutputDevices();
    ASSERT_EQ(outputs.GetCount(), 2);
    EXPECT_EQ(outputs.GetAt(0), all.GetAt(1));
    EXPECT_EQ(outputs.GetAt(1), network);
}

TEST_F(MIDISystemTest, UnavailablePortMidiStillListsOneNetworkDevice)
{
    AddPorts();
    m_portMidi.initializeResult = pmHostError;
    EXPECT_FALSE(m_system->Initialize());
    // A failed call leaves the system uninitialised, so the next one tries again. The count of 1
    // below shows that the retry does not add a second network device.
    EXPECT_FALSE(m_system->Initialize());
    EXPECT_EQ(m_portMidi.initializeCalls, 2);
    ASSERT_EQ(m_system->GetDevices().GetCount(), 1);
    EXPECT_STREQ(m_system->GetDevices().GetAt(0)->GetInterfaceName(), "Network MIDI");
    EXPECT_EQ(m_system->GetInputDevices().GetCount(), 1);
    EXPECT_EQ(m_system->GetOutputDevices().GetCount(), 1);
    // Not initialised: nothing to close.
    EXPECT_TRUE(m_system->Terminate());
    EXPECT_EQ(m_portMidi.terminateCalls, 0);
}

TEST_F(MIDISystemTest, InitializeOnceAndTerminateEmptiesTheLists)
{
    AddPorts();
    ASSERT_TRUE(m_system->Initialize());
    const IMIDIDevice* first = m_system->GetDevices().GetAt(0);
    EXPECT_TRUE(m_system->Initialize());
    EXPECT_EQ(m_portMidi.initializeCalls, 1);
    // The same pointer shows that the repeated call kept the existing devices and did not rebuild
    // the list.
    EXPECT_EQ(m_system->GetDevices().GetAt(0), first);

    EXPECT_TRUE(m_system->Terminate());
    EXPECT_FALSE(m_system->IsInitialized());
    EXPECT_EQ(m_portMidi.terminateCalls, 1);
    // Terminating drops the network device too, unlike a failed Initialize, which leaves it
    // listed.
    EXPECT_EQ(m_system->GetDevices().GetCount(), 0);
    EXPECT_EQ(m_system->GetInputDevices().GetCount(), 0);
    EXPECT_EQ(m_system->GetOutputDevices().GetCount(), 0);
}

TEST_F(MIDISystemTest, PortsOpenOnlyInTheirDirections)
{
    AddPorts();
    ASSERT_TRUE(m_system->Initialize());
    const IMIDIDevice* input = m_system->GetDevices().GetAt(0);
    const IMIDIDevice* output = m_system->GetDevices().GetAt(1);
    // A request in the wrong direction returns null before any stream is opened, as the empty
    // stream list confirms.
    EXPECT_EQ(input->OpenOutputSession(16, nullptr, 0.0), nullptr);
    EXPECT_EQ(output->OpenInputSession(16, nullptr), nullptr);
    EXPECT_TRUE(m_portMidi.streams.empty());

    MidiClockAt clock(2.0);
    // The caller owns the returned session, and deleting it is what closes the stream.
    std::unique_ptr<IMIDIOutputSession> session(output->OpenOutputSession(32, &clock, 7.9));
    ASSERT_NE(session, nullptr);
    FakePmStream* stream = m_portMidi.LastStream();
    EXPECT_EQ(stream->device, 1);
    EXPECT_EQ(stream->bufferSize, 32);
    // The latency is cut to whole milliseconds, not rounded, so 7.9 becomes 7.
    EXPECT_EQ(stream->latency, 7);
    ASSERT_NE(stream->timeProc, nullptr);
    // The stream gets a callback that turns the clock's seconds into milliseconds, so 2.0 reads as
    // 2000.
    EXPECT_EQ(stream->timeProc(stream->timeInfo), 2000);
    session.reset();
    EXPECT_TRUE(stream->closed);

    std::unique_ptr<IMIDIInputSession> withoutClock(input->OpenInputSession(8, nullptr));
    ASSERT_NE(withoutClock, nullptr);
    // Without a clock no callback is passed on.
    EXPECT_EQ(m_portMidi.LastStream()->timeProc, nullptr);

    // When the library refuses to open the stream, the device returns null and no session.
    m_portMidi.openResult = pmInvalidDeviceId;
    EXPECT_EQ(input->OpenInputSession(8, nullptr), nullptr);
}

class MIDISessionTest : public OrvexTest::FakePortMidiTest
{
protected:
    // A session over a stream of the fake, opened as the device would.
    std::unique_ptr<CMIDISession> OpenSession(std::int32_t bufferSize, const Orvex::System::ITimeProvider* clock)
    {
        PortMidiStream* stream = nullptr;
        // Device 0 needs no listed port because the fake does not check the id. An input stream
        // also serves the sending tests, since the fake records writes on any stream.
        Orvex::Audio::MIDIIO::PortMidi().openInput(&stream, 0, nullptr, bufferSize, nullptr, nullptr);
        m_stream = m_portMidi.LastStream();
        return std::make_unique<CMIDISession>(stream, clock, bufferSize);
    }

    // Each event carries its index twice: split over the data bytes in base 128, and as its time
    // in milliseconds. Event 300 has data 44 and 2 and a time of 0.3 s.
    static EventArray MakeEvents(int count)
    {
        EventArray events(count, count, true);
        for (int i = 0; i < count; ++i)
            events[i] =
                CMIDIEvent(0x90, static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(i / 128), i * 0.001);
        return events;
    }

    FakePmStream* m_stream = nullptr;
};

TEST_F(MIDISessionTest, LongListsAreWrittenInBufferSizedChunksInOrder)
{
    auto session = OpenSession(1024, nullptr);
    EventArray events = MakeEvents(2500);
    ConstEvents view(&events);
    EXPECT_TRUE(session->ReceiveEvents(view));
    // 2500 events with a buffer of 1024 make two full chunks and a rest of 2500 - 2048 = 452.
    ASSERT_EQ(m_stream->writes.size(), 3U);
    EXPECT_EQ(m_stream->writes[0].size(), 1024U);
    EXPECT_EQ(m_stream->writes[1].size(), 1024U);
    EXPECT_EQ(m_stream->writes[2].size(), 452U);
    // The index runs on across the chunks, so an event lost, repeated or swapped at a chunk border
    // is caught.
    int index = 0;
    for (const auto& chunk : m_stream->writes)
    {
        for (const PmEvent& event : chunk)
        {
            ASSERT_EQ(event.message, Pm_Message(0x90, index % 128, index / 128)) << index;
            ASSERT_EQ(event.timestamp, index);
            ++index;
        }
    }
}

TEST_F(MIDISessionTest, AnOverlongEventStopsItsChunkFromBeingWritten)
{
    auto session = OpenSession(4, nullptr);
    EventArray events = MakeEvents(10);
    // Five bytes do not fit the 32-bit message of a PmEvent. Event 5 belongs to the second chunk,
    // events 4 to 7.
    events[5].SetSize(5);
    ConstEvents view(&events);
    EXPECT_FALSE(session->ReceiveEvents(view));
    // Only events 0 to 3 went out: the chunk with the bad event is dropped as a whole, and events
    // 8 and 9 are not tried after it.
    ASSERT_EQ(m_stream->writes.size(), 1U);
    EXPECT_EQ(m_stream->writes[0].size(), 4U);

    EXPECT_FALSE(session->ReceiveEvent(events[5]));
    EXPECT_TRUE(m_stream->shortWrites.empty());
}

TEST_F(MIDISessionTest, ReadsWhatIsWaitingIntoTheFrontOfTheList)
{
    auto session = OpenSession(4, nullptr);
    for (int i = 0; i < 3; ++i)
        m_stream->pending.push_back(PmEvent{Pm_Message(0x80, 60 + i, 0), 1000 + i});
    EXPECT_TRUE(session->HasEvents());
    // Ten slots for three waiting events: the read returns what is there and does not wait to fill
    // the list.
    EventArray events(10, 10, true);
    Events view(&events);
    EXPECT_EQ(session->ReadEvents(view), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].GetData()[1], 60 + i);
        EXPECT_DOUBLE_EQ(events[i].GetTimeStamp(), 1.0 + i * 0.001);
    }
    // Slots beyond the returned count are left as they were.
    EXPECT_EQ(events[3].GetData()[0], 0);
    EXPECT_FALSE(session->HasEvents());
}

TEST_F(MIDISessionTest, ReadsMoreThanOneBufferAndOneAtATimeWithoutBuffer)
{
    // A buffer size of 0 makes the session read single events, and 2 needs two reads to fill four
    // slots; both must give the same result.
    for (int bufferSize : {0, 2})
    {
        SCOPED_TRACE(bufferSize);
        auto session = OpenSession(bufferSize, nullptr);
        for (int i = 0; i < 5; ++i)
            m_stream->pending.push_back(PmEvent{Pm_Message(0xB0, i, 1), i});
        EventArray events(4, 4, true);
        Events view(&events);
        EXPECT_EQ(session->ReadEvents(view), 4);
        EXPECT_EQ(events[3].GetData()[1], 3);
        // The fifth event has no slot, so it must stay in the stream for a later read and not be
        // taken and lost.
        EXPECT_EQ(m_stream->pending.size(), 1U);
    }
}

TEST_F(MIDISessionTest, ReceivedNoteOnHasThreeBytesAndItsTimeInSeconds)
{
    auto session = OpenSession(0, nullptr);
    m_stream->pending.push_back(PmEvent{Pm_Message(0x91, 64, 100), 2500});
    // Starts with a size of 1, so the check for 3 shows that reading sets the size.
    CMIDIEvent event(0, 0, 0, 0.0, 1);
    ASSERT_TRUE(session->ReadEvent(event));
    EXPECT_EQ(event.GetSize(), 3);
    EXPECT_EQ(event.GetData()[0], 0x91);
    EXPECT_EQ(event.GetData()[1], 64);
    EXPECT_EQ(event.GetData()[2], 100);
    EXPECT_DOUBLE_EQ(event.GetTimeStamp(), 2.5);
    EXPECT_FALSE(session->ReadEvent(event));
}

TEST_F(MIDISessionTest, SentTimesBecomeRoundedMilliseconds)
{
    auto session = OpenSession(0, nullptr);
    // Halves round up: 1.2345 s is 1234.5 ms and becomes 1235, 0.5 ms becomes 1, and 0.4 ms
    // becomes 0.
    const struct
    {
        double seconds;
        PmTimestamp milliseconds;
    } cases[] = {{1.2345, 1235}, {0.0, 0}, {0.0004, 0}, {0.0005, 1}, {2.0, 2000}};
    for (const auto& test : cases)
    {
        EXPECT_TRUE(session->ReceiveEvent(CMIDIEvent(0x90, 60, 1, test.seconds)));
        EXPECT_EQ(m_stream->shortWrites.back().timestamp, test.milliseconds) << test.seconds;
    }
    EXPECT_EQ(m_stream->shortWrites.back().message, Pm_Message(0x90, 60, 1));

    // The session clock uses the same rounding as sent events, so both land on the same
    // millisecond.
    for (const auto& test : cases)
    {
        MidiClockAt clock(test.seconds);
        EXPECT_EQ(CMIDISession::SessionTime(&clock), test.milliseconds) << test.seconds;
    }
    EXPECT_EQ(CMIDISession::SessionTime(nullptr), 0);
}

TEST_F(MIDISessionTest, ClockIsTheGivenOneElsePortTime)
{
    m_portMidi.now = 4321;
    auto withoutClock = OpenSession(0, nullptr);
    // Without a clock the time comes from the port library, whose 4321 ms become 4.321 s.
    EXPECT_DOUBLE_EQ(withoutClock->GetTime(), 4.321);
    MidiClockAt clock(9.5);
    auto withClock = OpenSession(0, &clock);
    EXPECT_DOUBLE_EQ(withClock->GetTime(), 9.5);
    // A session without a stream reports time 0.0 even though it was given a clock, and it refuses
    // reads and sends.
    CMIDISession closed(nullptr, &clock, 4);
    EXPECT_DOUBLE_EQ(closed.GetTime(), 0.0);
    EXPECT_FALSE(closed.HasEvents());
    CMIDIEvent event;
    EXPECT_FALSE(closed.ReadEvent(event));
    EXPECT_FALSE(closed.ReceiveEvent(event));
}

} // namespace

namespace
{

// The machine's own PortMidi: without an ALSA sequencer it lists no port,
// which is no error; the network MIDI device is listed either way.
TEST(RealPortMidiTest, InitialisesAndListsTheNetworkDeviceLast)
{
    Orvex::Audio::MIDIIO::CMIDISystem system;
    EXPECT_TRUE(system.Initialize());
    const auto& devices = system.GetDevices();
    ASSERT_GE(devices.GetCount(), 1);
    EXPECT_STREQ(devices.GetAt(devices.GetCount() - 1)->GetInterfaceName(), "Network MIDI");
    // Stops before the last entry, which is the network device; with no ports the loop does not
    // run.
    for (std::int32_t i = 0; i + 1 < devices.GetCount(); ++i)
        EXPECT_STREQ(devices.GetAt(i)->GetInterfaceName(), "ALSA");
    EXPECT_TRUE(system.Terminate());
}

} // namespace
