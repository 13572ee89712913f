/*
 * Checks the pure conversions between MIDI and VST3: channel counts to speaker masks, events in
 * both directions, and raw channel messages to a controller number with a normalized value. No
 * plug-in is loaded and the tests share no state. Tables of cases carry most of the checks, and
 * each row's name or input is printed on failure. Between them they fix which messages are
 * refused, how out-of-range numbers are brought into range and what must survive a round trip.
 */
#include "Orvex/Audio/VST3Host/VST3Conversions.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Audio::VST3Host::FromVST3Event;
using Orvex::Audio::VST3Host::GetDefaultSpeakerArrangement;
using Orvex::Audio::VST3Host::GetMIDIControllerValue;
using Orvex::Audio::VST3Host::ToVST3Event;
using Steinberg::Vst::Event;

// Reads three bytes whatever the event's size, so the unused third byte of a two-byte message is
// compared too. The bytes become int so that a failure prints numbers and not characters.
std::vector<int> Bytes(const CMIDIEvent& event)
{
    return {event.GetData()[0], event.GetData()[1], event.GetData()[2]};
}

TEST(VST3ConversionsTests, SpeakerArrangementForEachChannelCount)
{
    struct Case
    {
        std::int32_t channels;
        std::uint64_t arrangement;
    };
    // A mask has one bit for each channel, but the common layouts are not simply the lowest bits:
    // mono is bit 19, and 14 channels give 0x2FE3F. Counts of zero or less give an empty mask.
    // From 64 on the mask stays full, as a 64-bit value can't be shifted by 64 or more.
    const Case cases[] = {
        {-5, 0},
        {0, 0},
        {1, 0x80000},
        {2, 0x3},
        {6, 0x3F},
        {8, 0xFF},
        {14, 0x2FE3F},
        {15, 0x7FFF}, // no table entry: the 15 lowest bits
        {24, 0x7307FFFF},
        {32, 0xFFFFFFFF},
        {63, 0x7FFFFFFFFFFFFFFF},
        {64, 0xFFFFFFFFFFFFFFFF},
        {65, 0xFFFFFFFFFFFFFFFF},
        {std::numeric_limits<std::int32_t>::max(), 0xFFFFFFFFFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.arrangement, GetDefaultSpeakerArrangement(c.channels)) << c.channels;
}

TEST(VST3ConversionsTests, MIDIEventsBecomeVST3EventsAndBack)
{
    struct Case
    {
        const char* name;
        CMIDIEvent midi;
        std::uint16_t type;
        int controlNumber; // legacy MIDI CC events; -1 for notes
    };
    // VST3 has no event types of its own for the last four messages. They share the legacy
    // controller event, where numbers above the 127 MIDI controllers tell them apart: 128 channel
    // pressure, 129 pitch bend, 130 program change.
    const Case cases[] = {
        {"note on, channel 16, velocity 127", CMIDIEvent(0x9F, 60, 127, 17.0), Event::kNoteOnEvent, -1},
        {"note off", CMIDIEvent(0x80, 64, 32, 3.0), Event::kNoteOffEvent, -1},
        {"poly pressure", CMIDIEvent(0xA2, 61, 100, 0.0), Event::kPolyPressureEvent, -1},
        {"control change", CMIDIEvent(0xB1, 7, 99, 5.0), Event::kLegacyMIDICCOutEvent, 7},
        {"program change", CMIDIEvent(0xC3, 12, 0, 0.0), Event::kLegacyMIDICCOutEvent, 130},
        {"pitch bend", CMIDIEvent(0xE0, 0x00, 0x40, 9.0), Event::kLegacyMIDICCOutEvent, 129},
        {"channel pressure", CMIDIEvent(0xD5, 90, 0, 1.0), Event::kLegacyMIDICCOutEvent, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Event vst3{};
        ASSERT_TRUE(ToVST3Event(c.midi, vst3));
        EXPECT_EQ(c.type, vst3.type);
        // The sample offset is an integer, so the rows use whole time stamps. A fraction would be
        // lost here and the exact comparison after the way back would fail.
        EXPECT_EQ(static_cast<int>(c.midi.GetTimeStamp()), vst3.sampleOffset);
        if (c.controlNumber >= 0)
        {
            EXPECT_EQ(c.controlNumber, vst3.midiCCOut.controlNumber);
        }
        CMIDIEvent back;
        ASSERT_TRUE(FromVST3Event(vst3, back));
        EXPECT_EQ(Bytes(c.midi), Bytes(back));
        // The size is 3 even for program change and channel pressure, which need only two bytes in
        // MIDI.
        EXPECT_EQ(3, back.GetSize());
        EXPECT_EQ(c.midi.GetTimeStamp(), back.GetTimeStamp());
    }

    Event noteOn{};
    // The low four bits of 0x9F give channel 15, counted from zero, and velocity 127 is divided by
    // 127 to give 1.0.
    ASSERT_TRUE(ToVST3Event(CMIDIEvent(0x9F, 60, 127), noteOn));
    EXPECT_EQ(15, noteOn.noteOn.channel);
    EXPECT_FLOAT_EQ(1.0f, noteOn.noteOn.velocity);
}

TEST(VST3ConversionsTests, EventsWithoutACounterpartAreRefused)
{
    Event vst3{};
    EXPECT_FALSE(ToVST3Event(CMIDIEvent(0xF8, 0, 0), vst3)); // clock
    EXPECT_FALSE(ToVST3Event(CMIDIEvent(0xF0, 0x7E, 0x7F, 0.0, 4), vst3)); // system exclusive
    // The last argument is the event's size. The bytes are there, but a size of 2 means that the
    // second data byte doesn't count.
    EXPECT_FALSE(ToVST3Event(CMIDIEvent(0xE0, 0x10, 0x40, 0.0, 2), vst3)); // pitch bend without its second byte
    // A size of zero is refused even though the bytes would form a valid note on.
    EXPECT_FALSE(ToVST3Event(CMIDIEvent(0x90, 60, 100, 0.0, 0), vst3));

    CMIDIEvent midi;
    Event data{};
    data.type = Event::kDataEvent;
    EXPECT_FALSE(FromVST3Event(data, midi));
    Event quarterFrame{};
    quarterFrame.type = Event::kLegacyMIDICCOutEvent;
    // The type alone doesn't decide: this is the same legacy event type that the round trip
    // accepts, and the controller number makes it refused.
    quarterFrame.midiCCOut.controlNumber = Steinberg::Vst::kCtrlQuarterFrame;
    EXPECT_FALSE(FromVST3Event(quarterFrame, midi));
}

TEST(VST3ConversionsTests, VST3EdgeValuesAreClampedIntoMIDI)
{
    struct Case
    {
        const char* name;
        std::uint16_t type;
        int channel;
        int pitch;
        float amount; // velocity or pressure
        std::vector<int> bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pitch is clamped to 0..127, while a channel outside 0..15 becomes 0: channel 20 is neither
    // clamped to 15 nor masked to 4. NaN and negative amounts give 0. Amounts are scaled by 127
    // and rounded, so 0.5 gives 63.5 and then 64, and 0.5 / 127 gives 1 where truncation would
    // give 0.
    const Case cases[] = {
        {"velocity above 1", Event::kNoteOffEvent, 0, 60, 1.4f, {0x80, 60, 127}},
        {"pitch above 127", Event::kNoteOffEvent, 0, 200, 0.5f, {0x80, 127, 64}},
        {"negative pitch", Event::kNoteOnEvent, 0, -3, 0.5f, {0x90, 0, 64}},
        {"channel 20", Event::kNoteOnEvent, 20, 60, 0.5f, {0x90, 60, 64}},
        {"negative channel", Event::kNoteOnEvent, -1, 60, 0.5f, {0x90, 60, 64}},
        {"NaN velocity", Event::kNoteOnEvent, 3, 60, nan, {0x93, 60, 0}},
        {"negative velocity", Event::kNoteOnEvent, 3, 60, -0.5f, {0x93, 60, 0}},
        {"NaN pressure", Event::kPolyPressureEvent, 15, 60, nan, {0xAF, 60, 0}},
        {"velocity rounded", Event::kNoteOnEvent, 0, 60, 0.5f / 127.0f, {0x90, 60, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Event vst3{};
        vst3.type = c.type;
        vst3.sampleOffset = 12;
        // The event keeps its note on, note off and pressure data in one union, so only the member
        // that belongs to the type may be filled.
        if (c.type == Event::kNoteOnEvent)
        {
            vst3.noteOn.channel = static_cast<std::int16_t>(c.channel);
            vst3.noteOn.pitch = static_cast<std::int16_t>(c.pitch);
            vst3.noteOn.velocity = c.amount;
        }
        else if (c.type == Event::kNoteOffEvent)
        {
            vst3.noteOff.channel = static_cast<std::int16_t>(c.channel);
            vst3.noteOff.pitch = static_cast<std::int16_t>(c.pitch);
            vst3.noteOff.velocity = c.amount;
        }
        else
        {
            vst3.polyPressure.channel = static_cast<std::int16_t>(c.channel);
            vst3.polyPressure.pitch = static_cast<std::int16_t>(c.pitch);
            vst3.polyPressure.pressure = c.amount;
        }
        CMIDIEvent midi;
        ASSERT_TRUE(FromVST3Event(vst3, midi));
        EXPECT_EQ(c.bytes, Bytes(midi));
        EXPECT_EQ(12.0, midi.GetTimeStamp());
    }
}

TEST(VST3ConversionsTests, TimeStampsOutsideTheBlockRangeStayRepresentable)
{
    Event vst3{};
    // Converting NaN or a double beyond the int32 range to an integer is undefined in C++, so
    // these must be caught before the cast. NaN and negative times go to the start of the block,
    // and 1e12 goes to the largest offset.
    ASSERT_TRUE(ToVST3Event(CMIDIEvent(0x90, 60, 1, std::nan("")), vst3));
    EXPECT_EQ(0, vst3.sampleOffset);
    ASSERT_TRUE(ToVST3Event(CMIDIEvent(0x90, 60, 1, -4.0), vst3));
    EXPECT_EQ(0, vst3.sampleOffset);
    ASSERT_TRUE(ToVST3Event(CMIDIEvent(0x90, 60, 1, 1e12), vst3));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), vst3.sampleOffset);
}

TEST(VST3ConversionsTests, ChannelMessagesGiveTheMappedControllerAndItsValue)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t controller;
        double value;
    };
    // A bend joins two 7-bit halves, low half first: 0x00 and 0x40 give 0x40 * 128 = 8192, divided
    // by the maximum 16383. A message that is cut short or has no controller gives -1 and the
    // value 0.
    const Case cases[] = {
        {"bend centre", {0xE0, 0x00, 0x40}, Steinberg::Vst::kPitchBend, 8192.0 / 16383.0},
        {"bend bottom", {0xE3, 0x00, 0x00}, Steinberg::Vst::kPitchBend, 0.0},
        {"bend top", {0xEF, 0x7F, 0x7F}, Steinberg::Vst::kPitchBend, 1.0},
        {"control change 7 at 127", {0xB0, 7, 127}, 7, 1.0},
        {"control change 0 at 0", {0xB5, 0, 0}, 0, 0.0},
        {"channel pressure", {0xD0, 127}, Steinberg::Vst::kAfterTouch, 1.0},
        {"control change without its value", {0xB0, 7}, -1, 0.0},
        {"note on", {0x90, 60, 100}, -1, 0.0},
        {"program change", {0xC0, 3}, -1, 0.0},
        {"nothing", {}, -1, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts outside the valid range, so the rows that expect 0.0 also prove that the value is
        // written when no controller is found.
        double value = -1.0;
        // The empty row passes a null pointer with size zero, as data() of an empty vector need
        // not be null.
        EXPECT_EQ(GetMIDIControllerValue(c.bytes.empty() ? nullptr : c.bytes.data(),
                                         static_cast<std::int32_t>(c.bytes.size()), value),
                  c.controller);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    double centre = 0.0;
    const std::uint8_t bend[] = {0xE0, 0x00, 0x40};
    GetMIDIControllerValue(bend, 3, centre);
    // The centre lies slightly above one half because 16383 is odd. The literal checks the formula
    // without repeating it, and the tolerance is tight enough to reject a plain 0.5.
    EXPECT_NEAR(centre, 0.5000305, 1e-7);
}

} // namespace
