/*
 * Tests MIDI that travels through a network audio device instead of a hardware port. A
 * CNetworkMIDIDevice opens sessions that attach to its audio device, which has one slot for input
 * and one for output. Received events go from DeliverMIDIInput into the attached input session's
 * queue, and sent events wait in the output session until ReadMIDIOutput fetches them. Queue
 * order, limited capacity and the attaching and detaching of sessions are checked on one thread,
 * and a last test deletes sessions while another thread delivers.
 */
#include "Orvex/Audio/MIDIIO/CNetworkMIDISession.h"

#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDIIO/CNetworkMIDIDevice.h"
#include "Orvex/Containers/TConstVectorAdapter.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/Array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

using Orvex::Audio::IO::CNetworkAudioDevice;
using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Audio::MIDI::IConstMIDIEvent;
using Orvex::Audio::MIDI::IMIDIEvent;
using Orvex::Audio::MIDIIO::CNetworkMIDIDevice;
using Orvex::Audio::MIDIIO::IMIDIInputSession;
using Orvex::Audio::MIDIIO::IMIDIOutputSession;

using NetEventArray = Orvex::Core::Array<CMIDIEvent>;
using NetConstEvents = Orvex::Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, NetEventArray>;
using NetEvents = Orvex::Containers::TVectorAdapter<CMIDIEvent, IMIDIEvent, NetEventArray>;

// The data byte and the time both follow first + i, so either one identifies an event: number 2
// has a time of 0.5 + 0.25 * 2 = 1.0.
NetEventArray NumberedEvents(int count, int first = 0)
{
    NetEventArray events(count, count, true);
    for (int i = 0; i < count; ++i)
        events[i] = CMIDIEvent(0x90, static_cast<std::uint8_t>(first + i), 100, 0.5 + 0.25 * (first + i));
    return events;
}

class NetworkClockAt : public Orvex::System::ITimeProvider
{
public:
    double GetTime() const override { return 12.5; }
};

class NetworkMIDISessionTest : public ::testing::Test
{
protected:
    // Declared before m_device, which is built from it and has to be destroyed first.
    CNetworkAudioDevice m_audioDevice;
    CNetworkMIDIDevice m_device{m_audioDevice};
};

TEST_F(NetworkMIDISessionTest, DeviceIsAnInputAndAnOutputNamedAfterItsAudioDevice)
{
    EXPECT_STREQ(m_device.GetName(), "Linkbay Slave");
    EXPECT_STREQ(m_device.GetInterfaceName(), "Network MIDI");
    EXPECT_EQ(m_device.GetIndex(), -1);
    EXPECT_TRUE(m_device.IsInput());
    EXPECT_TRUE(m_device.IsOutput());
    // The MIDI device refers to the audio device it was given and does not copy it, so sessions
    // and tests share the same slots.
    EXPECT_EQ(&m_device.GetAudioDevice(), &m_audioDevice);
}

TEST_F(NetworkMIDISessionTest, ReadEventsTakesTheOldestAndKeepsTheRestInOrder)
{
    std::unique_ptr<IMIDIInputSession> session(m_device.OpenInputSession(16, nullptr));
    NetEventArray sent = NumberedEvents(10);
    NetConstEvents sentView(&sent);
    ASSERT_TRUE(m_audioDevice.DeliverMIDIInput(sentView));

    // Four slots for ten queued events, so the list's length limits the read and six events have
    // to stay queued.
    NetEventArray read(4, 4, true);
    NetEvents readView(&read);
    EXPECT_EQ(session->ReadEvents(readView), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(read[i].GetData()[1], i);
        EXPECT_DOUBLE_EQ(read[i].GetTimeStamp(), 0.5 + 0.25 * i);
    }
    // More slots than events this time: the return value of 6, not the list's length, tells how
    // many entries are valid.
    NetEventArray rest(10, 10, true);
    NetEvents restView(&rest);
    EXPECT_EQ(session->ReadEvents(restView), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rest[i].GetData()[1], 4 + i);
    EXPECT_FALSE(session->HasEvents());
}

TEST_F(NetworkMIDISessionTest, ReadingAnEmptySessionLeavesTheEventAlone)
{
    std::unique_ptr<IMIDIInputSession> session(m_device.OpenInputSession(4, nullptr));
    // The values, with a size of 2 among them, differ from those of a default event, so a failed
    // read that reset or overwrote it would show.
    CMIDIEvent event(0xB0, 7, 99, 3.0, 2);
    EXPECT_FALSE(session->HasEvents());
    EXPECT_FALSE(session->ReadEvent(event));
    EXPECT_EQ(event.GetSize(), 2);
    EXPECT_EQ(event.GetData()[1], 7);
    EXPECT_DOUBLE_EQ(event.GetTimeStamp(), 3.0);
    NetEventArray read(4, 4, true);
    NetEvents readView(&read);
    EXPECT_EQ(session->ReadEvents(readView), 0);
}

TEST_F(NetworkMIDISessionTest, FullQueueRefusesAndKeepsWhatFits)
{
    // The first argument is the queue's capacity, here three events.
    std::unique_ptr<IMIDIOutputSession> session(m_device.OpenOutputSession(3, nullptr, 5.0));
    NetEventArray events = NumberedEvents(5);
    EXPECT_TRUE(session->ReceiveEvent(events[0]));
    // The view starts at event 1. One place is already taken, so events 1 and 2 fill the queue and
    // event 3 is refused.
    NetConstEvents view(&events, 1, -1);
    // False does not mean that nothing was stored: the events that fitted stay queued, so sending
    // the whole list again would duplicate them.
    EXPECT_FALSE(session->ReceiveEvents(view));
    EXPECT_FALSE(session->ReceiveEvent(events[4]));

    NetEventArray read(8, 8, true);
    NetEvents readView(&read);
    EXPECT_EQ(m_audioDevice.ReadMIDIOutput(readView), 3);
    EXPECT_EQ(read[0].GetData()[1], 0);
    EXPECT_EQ(read[1].GetData()[1], 1);
    EXPECT_EQ(read[2].GetData()[1], 2);
    // Reading the output emptied the queue, so the event refused before is now accepted.
    EXPECT_TRUE(session->ReceiveEvent(events[4]));
}

TEST_F(NetworkMIDISessionTest, SessionsAttachToTheirSlotAndDetachWhenDeleted)
{
    EXPECT_FALSE(m_audioDevice.HasMIDIInputTarget());
    auto first = std::unique_ptr<IMIDIInputSession>(m_device.OpenInputSession(8, nullptr));
    EXPECT_TRUE(m_audioDevice.HasMIDIInputTarget());
    EXPECT_FALSE(m_audioDevice.HasMIDIOutputSource());

    // A newer session takes the slot: received MIDI goes to it.
    auto second = std::unique_ptr<IMIDIInputSession>(m_device.OpenInputSession(8, nullptr));
    NetEventArray events = NumberedEvents(1);
    NetConstEvents view(&events);
    EXPECT_TRUE(m_audioDevice.DeliverMIDIInput(view));
    EXPECT_FALSE(first->HasEvents());
    EXPECT_TRUE(second->HasEvents());

    // Deleting the older one still clears the slot.
    first.reset();
    EXPECT_FALSE(m_audioDevice.HasMIDIInputTarget());
    // The second session is still alive, but nothing is attached to the slot, so the delivery is
    // refused.
    EXPECT_FALSE(m_audioDevice.DeliverMIDIInput(view));
    // Deleting a session that has already lost its slot leaves the slot empty.
    second.reset();
    EXPECT_FALSE(m_audioDevice.HasMIDIInputTarget());

    auto output = std::unique_ptr<IMIDIOutputSession>(m_device.OpenOutputSession(8, nullptr, 0.0));
    EXPECT_TRUE(m_audioDevice.HasMIDIOutputSource());
    // The two directions have separate slots, so an output session does not show up as an input
    // target.
    EXPECT_FALSE(m_audioDevice.HasMIDIInputTarget());
    output.reset();
    EXPECT_FALSE(m_audioDevice.HasMIDIOutputSource());
    NetEventArray read(2, 2, true);
    NetEvents readView(&read);
    // With no output session attached the read returns 0 events.
    EXPECT_EQ(m_audioDevice.ReadMIDIOutput(readView), 0);
}

TEST_F(NetworkMIDISessionTest, ClockIsTheGivenOne)
{
    NetworkClockAt clock;
    std::unique_ptr<IMIDIInputSession> withClock(m_device.OpenInputSession(1, &clock));
    EXPECT_DOUBLE_EQ(withClock->GetTime(), 12.5);
    std::unique_ptr<IMIDIOutputSession> withoutClock(m_device.OpenOutputSession(1, nullptr, 0.0));
    // A network session has no port time to fall back on, so without a clock it reports 0.0.
    EXPECT_DOUBLE_EQ(withoutClock->GetTime(), 0.0);
}

// A network worker delivers received MIDI while the GUI thread deletes and
// reopens the input session: no delivery may reach a deleted session.
TEST_F(NetworkMIDISessionTest, DeliveryWhileTheSessionIsReopenedReachesOnlyLiveSessions)
{
    NetEventArray events = NumberedEvents(4);
    NetConstEvents view(&events);
    // Both counters are shared between the threads and therefore atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread worker([&] {
        while (!stop.load())
        {
            // Between two sessions the slot is empty and the delivery fails, so a false result is
            // normal here. The count is not checked, because it depends on thread scheduling.
            if (m_audioDevice.DeliverMIDIInput(view))
                delivered.fetch_add(1);
        }
    });
    NetEventArray read(8, 8, true);
    NetEvents readView(&read);
    for (int round = 0; round < 300; ++round)
    {
        // The session is deleted at the end of each round, so attaching and detaching run 300
        // times against the worker's deliveries.
        std::unique_ptr<IMIDIInputSession> session(m_device.OpenInputSession(64, nullptr));
        // How many events arrive is left to timing, so the result is ignored; the call makes
        // reading overlap with delivery.
        session->ReadEvents(readView);
    }
    // The flag has to be set before the join, or the worker would loop forever. The join in turn
    // comes before the event list and its view, which the worker uses, go out of scope.
    stop.store(true);
    worker.join();
    EXPECT_FALSE(m_audioDevice.HasMIDIInputTarget());
}

} // namespace
