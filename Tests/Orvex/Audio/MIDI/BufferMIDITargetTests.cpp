/*
 * Checks the order, time limit, capacity and copying of CBufferMIDITarget. Events go in through
 * ReceiveEvent or ReceiveEvents in the order given, and may be out of time order until they are
 * sorted. GetBlockEvents then shows those within the time limit, while GetEventArray shows what
 * the buffer holds.
 */
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include "Orvex/Containers/TConstVectorAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Orvex::Audio::MIDI;

// Owns its events, so the pointers from GetAt live as long as the list. The index is not checked.
class CEventList : public Orvex::Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CEventList(std::vector<CMIDIEvent> events) : m_events(std::move(events)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_events.size()); }
    const IConstMIDIEvent* GetAt(std::int32_t index) const override { return &m_events[index]; }

private:
    std::vector<CMIDIEvent> m_events;
};

std::vector<double> Times(const Orvex::Containers::IConstVector<IConstMIDIEvent>& events)
{
    std::vector<double> times;
    for (int i = 0; i < events.GetCount(); ++i)
        times.push_back(events.GetAt(i)->GetTimeStamp());
    return times;
}

// The first data byte carries the position in times, which tells events of equal time apart. It
// wraps after 255.
void Fill(CBufferMIDITarget& buffer, const std::vector<double>& times)
{
    for (std::size_t i = 0; i < times.size(); ++i)
        buffer.ReceiveEvent(CMIDIEvent(0x90, static_cast<std::uint8_t>(i), 1, times[i]));
}

TEST(BufferMIDITargetTest, SortKeepsReceivedOrderOfEqualTimes)
{
    CBufferMIDITarget buffer(8);
    buffer.ReceiveEvent(CMIDIEvent(0x90, 1, 1, 5.0));
    buffer.ReceiveEvent(CMIDIEvent(0x90, 2, 1, 2.0));
    buffer.ReceiveEvent(CMIDIEvent(0x90, 3, 1, 2.0));
    EXPECT_FALSE(buffer.IsSorted());
    buffer.Sort();
    // Received as 1, 2, 3 at times 5, 2, 2, so a stable sort gives 2, 3, 1.
    const auto& events = buffer.GetBlockEvents();
    EXPECT_EQ(GetDataByte1(*events.GetAt(0)), 2);
    EXPECT_EQ(GetDataByte1(*events.GetAt(1)), 3);
    EXPECT_EQ(GetDataByte1(*events.GetAt(2)), 1);
}

TEST(BufferMIDITargetTest, TimeLimitNarrowsTheBlockAndAdvanceRebases)
{
    struct Case
    {
        std::vector<double> times;
        double limit;
        std::size_t inBlock;
        double answer;
    };
    // The limit is exclusive: with 64, the events at 10 and 63.9 are in the block and the answer
    // is 64, the first one left out. If none is left out, the answer is the last time, here 20. A
    // negative limit means no limit and answers 0, as does an empty buffer.
    const Case cases[] = {{{10, 63.9, 64, 100}, 64, 2, 64.0},
                          {{10, 20}, 64, 2, 20.0},
                          {{10, 20}, -1, 2, 0.0},
                          {{}, 32, 0, 0.0},
                          {{100, 5}, 0, 0, 5.0}};
    for (const Case& c : cases)
    {
        CBufferMIDITarget buffer(16);
        Fill(buffer, c.times);
        EXPECT_EQ(buffer.SetTimeLimit(c.limit), c.answer) << c.limit;
        EXPECT_EQ(Times(buffer.GetBlockEvents()).size(), c.inBlock) << c.limit;
    }
    CBufferMIDITarget buffer(16);
    Fill(buffer, {100, 10, 64, 63.9});
    EXPECT_EQ(buffer.SetTimeLimit(64), 64.0);
    // Drops the events before 64 and moves the rest back by 64, so 64 and 100 become 0 and 36.
    buffer.Advance(64);
    buffer.SetTimeLimit(-1);
    EXPECT_EQ(Times(buffer.GetBlockEvents()), (std::vector<double>{0.0, 36.0}));
    CBufferMIDITarget empty(4);
    empty.Advance(10);
    EXPECT_EQ(empty.GetEventArray().GetCount(), 0);
}

TEST(BufferMIDITargetTest, FullBufferRefusesWhatDoesNotFit)
{
    CBufferMIDITarget buffer(2);
    const CEventList three({CMIDIEvent(0x90, 1, 1, 1), CMIDIEvent(0x90, 2, 1, 2), CMIDIEvent(0x90, 3, 1, 3)});
    // Not all or nothing: the first two events are kept, and false reports that the third did not
    // fit.
    EXPECT_FALSE(buffer.ReceiveEvents(three));
    EXPECT_EQ(buffer.GetEventArray().GetCount(), 2);
    EXPECT_EQ(GetDataByte1(buffer.GetEventArray()[1]), 2);
    EXPECT_FALSE(buffer.ReceiveEvent(CMIDIEvent()));
    buffer.Clear();
    EXPECT_TRUE(buffer.IsSorted());
    // Clearing keeps the capacity, so the buffer takes events again at once.
    EXPECT_EQ(buffer.GetEventArray().GetCapacity(), 2);
    EXPECT_TRUE(buffer.ReceiveEvents(CEventList({CMIDIEvent(0x80, 9, 0, 0)})));
    EXPECT_EQ(buffer.GetEvents().GetCount(), 1);
}

TEST(BufferMIDITargetTest, AssignmentCopiesEventsAndFlags)
{
    CBufferMIDITarget source(16);
    Fill(source, {3, 1});
    // Smaller than the source on purpose: the assignment has to make room for both events, and
    // must carry over the unsorted state so that Sort still has work to do.
    CBufferMIDITarget target(1);
    target = source;
    EXPECT_FALSE(target.IsSorted());
    EXPECT_EQ(target.GetEventArray().GetCount(), 2);
    target.Sort();
    EXPECT_EQ(Times(target.GetBlockEvents()), (std::vector<double>{1, 3}));
}

} // namespace
