/*
 * Checks MIDI events at three levels: the free functions that read and write their fields, copies
 * made through the abstract event interface, and the sort by time stamp. Table-driven cases build
 * events from raw bytes through one helper, including events too short to hold the byte being
 * asked for. The copy tests use one source whose storage ends at its size and another that keeps a
 * byte beyond it. The sort tests compare against hand-written orders and std::stable_sort, so
 * keeping equal times in order is part of the tested contract.
 */
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using namespace Orvex::Audio::MIDI;

// The size follows the whole list, but at most four bytes are copied, so a longer list gives an
// event that reports more bytes than were written here.
CMIDIEvent Bytes(std::vector<std::uint8_t> bytes)
{
    CMIDIEvent event;
    event.SetSize(static_cast<std::int32_t>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        event.GetData()[i] = bytes[i];
    return event;
}

// An event whose data is exactly its size long: reading past it would be
// caught by the sanitizer.
class CShortEvent : public IConstMIDIEvent
{
public:
    explicit CShortEvent(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::int32_t GetSize() const override { return static_cast<std::int32_t>(m_bytes.size()); }
    const std::uint8_t* GetData() const override { return m_bytes.data(); }
    // Differs from the 0.0 of a default event, so a copy that drops the time stamp is noticed.
    double GetTimeStamp() const override { return 12.5; }

private:
    std::vector<std::uint8_t> m_bytes;
};

TEST(MIDIEventTest, FieldReadersFollowTheByteTables)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        // A first byte without its top bit, such as 0x45, counts as kMIDIOther, and so do 0xF8 and
        // an empty event.
        int kind;
        // The low nibble of the first byte plus one, whatever the kind: 0x9F gives 16 and 0xF8
        // gives 9. Only an empty event gives 0.
        int channel;
        // A data byte beyond the event's size reads as -1, and one inside it is cut to seven bits,
        // so 0xFF reads as 0x7F.
        int data1;
        int data2;
        // The bend is data1 + 128 * (data2 - 64) for any kind with both data bytes, and 0 when one
        // is missing. For 0x7F, 0x7F that is 127 + 128 * 63 = 8191; for two zeros it is 128 * -64
        // = -8192.
        int bend;
    };
    const Case cases[] = {
        {{0x80, 0x3C, 0x40}, kMIDINoteOff, 1, 0x3C, 0x40, 0x3C},
        {{0x9F, 0x3C, 0x40}, kMIDINoteOn, 16, 0x3C, 0x40, 0x3C},
        {{0xF8}, kMIDIOther, 9, -1, -1, 0},
        {{0x45}, kMIDIOther, 6, -1, -1, 0},
        {{}, kMIDIOther, 0, -1, -1, 0},
        {{0xE0, 0x00, 0x40}, kMIDIPitchBend, 1, 0, 0x40, 0},
        {{0xE0, 0x7F, 0x7F}, kMIDIPitchBend, 1, 0x7F, 0x7F, 8191},
        {{0xE0, 0x00, 0x00}, kMIDIPitchBend, 1, 0, 0, -8192},
        {{0xE0, 0x10}, kMIDIPitchBend, 1, 0x10, -1, 0},
        {{0xB2, 0x07, 0xFF}, kMIDIControlChange, 3, 7, 0x7F, 7 + 128 * 63},
        {{0xC0, 5}, kMIDIProgramChange, 1, 5, -1, 0},
        {{0xA1, 1, 2}, kMIDIPolyPressure, 2, 1, 2, 1 + 128 * (2 - 64)},
        {{0xD1, 9}, kMIDIChannelPressure, 2, 9, -1, 0},
    };
    for (const Case& c : cases)
    {
        const CMIDIEvent event = Bytes(c.bytes);
        SCOPED_TRACE(c.bytes.empty() ? -1 : c.bytes[0]);
        EXPECT_EQ(GetMessageKind(event), c.kind);
        EXPECT_EQ(GetChannel(event), c.channel);
        EXPECT_EQ(GetDataByte1(event), c.data1);
        EXPECT_EQ(GetDataByte2(event), c.data2);
        EXPECT_EQ(GetPitchBend(event), c.bend);
    }
}

TEST(MIDIEventTest, FieldWritersKeepTheOtherNibbleAndTheSize)
{
    // Channels 0 and -1 leave the low nibble alone, and 17 lands on nibble 0 just as 1 does. Kinds
    // -1 and 7 leave the high nibble alone; the valid ones are not a plain offset, since 2 gives
    // 0xB and 4 gives 0xE.
    struct Case
    {
        std::uint8_t status;
        int channel;
        int kind;
        std::uint8_t expected;
    };
    const Case cases[] = {{0x93, 0, -1, 0x93}, {0x93, 1, -1, 0x90},  {0x93, 17, -1, 0x90}, {0x95, -1, 2, 0xB5},
                          {0x95, -1, 7, 0x95}, {0x95, -1, -1, 0x95}, {0x95, -1, 4, 0xE5}};
    for (const Case& c : cases)
    {
        CMIDIEvent event = Bytes({c.status, 1, 2});
        SetChannel(event, c.channel);
        SetMessageKind(event, c.kind);
        EXPECT_EQ(event.GetData()[0], c.expected) << int(c.status) << " " << c.channel << " " << c.kind;
        EXPECT_EQ(event.GetSize(), 3);
    }
    // With two bytes only the first data byte exists: 0x85 is stored as 0x85 & 0x7F = 0x05, while
    // the write to the second is ignored and must not grow the event.
    CMIDIEvent two = Bytes({0xC0, 1});
    SetDataByte1(two, 0x85);
    SetDataByte2(two, 0x22);
    EXPECT_EQ(two.GetData()[1], 0x05);
    EXPECT_EQ(two.GetData()[2], 0x00);
}

TEST(MIDIEventTest, EventFromAShortInterfaceCopiesOnlyItsBytes)
{
    const CShortEvent source({0x90, 0x40});
    const CMIDIEvent copy(static_cast<const IConstMIDIEvent&>(source));
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetTimeStamp(), 12.5);
    EXPECT_EQ(copy.GetData()[1], 0x40);
    EXPECT_EQ(copy.GetData()[2], 0);
    EXPECT_EQ(copy.GetData()[3], 0);
    // The copy keeps the reported size of 7, so a size above four is legal; only the byte at index
    // 3 is compared.
    const CShortEvent sysex({0xF0, 1, 2, 3, 4, 5, 0xF7});
    CMIDIEvent target;
    CopyMIDIEvent(sysex, target);
    EXPECT_EQ(target.GetSize(), 7);
    EXPECT_EQ(target.GetData()[3], 3);
    const CMIDIEvent defaults;
    EXPECT_EQ(defaults.GetSize(), 3);
    EXPECT_EQ(defaults.GetTimeStamp(), 0.0);
}

// A 3-byte event may carry a fourth data byte: copies through the interface
// and through an event buffer keep it.
TEST(MIDIEventTest, CopiesOfAnEventKeepItsFourBytes)
{
    CMIDIEvent source(0xF0, 0x43, 0x10, 7.0, 3);
    // This byte lies outside the size of 3, so a copy loop that stopped at GetSize() would lose
    // it.
    source.GetData()[3] = 0x4C;
    // The cast hides the concrete type; without it the ordinary copy constructor would be chosen
    // and the interface path would go untested.
    const CMIDIEvent copy(static_cast<const IConstMIDIEvent&>(source));
    CMIDIEvent assigned;
    assigned = static_cast<const IConstMIDIEvent&>(source);
    CBufferMIDITarget buffer(4);
    buffer.ReceiveEvent(source);
    const auto& buffered = buffer.GetBlockEvents();
    ASSERT_EQ(buffered.GetCount(), 1);
    for (const IConstMIDIEvent* event : {static_cast<const IConstMIDIEvent*>(&copy),
                                         static_cast<const IConstMIDIEvent*>(&assigned), buffered.GetAt(0)})
    {
        EXPECT_EQ(event->GetSize(), 3);
        EXPECT_EQ(event->GetTimeStamp(), 7.0);
        EXPECT_EQ(std::vector<std::uint8_t>(event->GetData(), event->GetData() + 4),
                  (std::vector<std::uint8_t>{0xF0, 0x43, 0x10, 0x4C}));
    }
}

TEST(MIDIEventSortTest, EqualTimesKeepTheirReceivedOrder)
{
    std::vector<CMIDIEvent> events{CMIDIEvent(0x90, 1, 0, 5.0), CMIDIEvent(0x90, 2, 0, 2.0),
                                   CMIDIEvent(0x90, 3, 0, 2.0)};
    SortMIDIEventsByTime(events.data(), 3);
    EXPECT_EQ(GetDataByte1(events[0]), 2);
    EXPECT_EQ(GetDataByte1(events[1]), 3);
    EXPECT_EQ(GetDataByte1(events[2]), 1);
    // A null array or a zero count has to return without touching any element.
    SortMIDIEventsByTime(nullptr, 5);
    SortMIDIEventsByTime(events.data(), 0);
}

TEST(MIDIEventSortTest, MatchesAStableSortForEveryCacheSize)
{
    // The fixed seed makes the engine produce the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    for (const int count : {1, 17, 63, 64, 200, 255, 256, 511, 1500, 8192})
    {
        // About eight events share each time stamp, which gives the stability check many ties: 200
        // events draw from the 26 values 0 to 25.
        std::uniform_int_distribution<int> times(0, std::max(1, count / 8));
        std::vector<CMIDIEvent> events;
        for (int i = 0; i < count; ++i)
        {
            // The two data bytes hold the original index in 7-bit halves, so 300 becomes 44 and 2.
            // This stays unique up to 16383, beyond the largest count used.
            CMIDIEvent event(0x90, static_cast<std::uint8_t>(i & 0x7F), static_cast<std::uint8_t>((i >> 7) & 0x7F),
                             times(random) * 0.5);
            events.push_back(event);
        }
        std::vector<CMIDIEvent> expected = events;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const CMIDIEvent& a, const CMIDIEvent& b) { return a.GetTimeStamp() < b.GetTimeStamp(); });
        SortMIDIEventsByTime(events.data(), count);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(events[i].GetTimeStamp(), expected[i].GetTimeStamp()) << count << " at " << i;
            ASSERT_EQ(events[i].GetData()[1], expected[i].GetData()[1]) << count << " at " << i;
            ASSERT_EQ(events[i].GetData()[2], expected[i].GetData()[2]) << count << " at " << i;
        }
    }
}

} // namespace

namespace
{

TEST(MIDIEventSortTest, KeepsEqualTimesInOrderAndLeavesBadRangesAlone)
{
    std::vector<CMIDIEvent> events{CMIDIEvent(0x90, 'A', 0, 5.0), CMIDIEvent(0x90, 'Z', 0, 0.0),
                                   CMIDIEvent(0x90, 'B', 0, 5.0), CMIDIEvent(0x90, 'Y', 0, 2.0)};
    const std::vector<CMIDIEvent> original = events;
    // A negative count must leave the order as it was, which is checked against the untouched
    // copy.
    SortMIDIEventsByTime(events.data(), -1);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(original[i].GetData()[1], events[i].GetData()[1]);
    SortMIDIEventsByTime(events.data(), 4);
    const char expected[] = {'Z', 'Y', 'A', 'B'};
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(expected[i], static_cast<char>(events[i].GetData()[1])) << i;

    std::vector<CMIDIEvent> reversed;
    // Fully reversed input is the case with the most inversions. The note bytes repeat after 128
    // events, so the time stamps are what is compared.
    for (int i = 299; i >= 0; --i)
        reversed.emplace_back(0x90, static_cast<std::uint8_t>(i & 0x7F), 0, static_cast<double>(i));
    SortMIDIEventsByTime(reversed.data(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(static_cast<double>(i), reversed[static_cast<std::size_t>(i)].GetTimeStamp());
}

} // namespace
