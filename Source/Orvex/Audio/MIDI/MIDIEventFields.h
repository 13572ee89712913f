#pragma once

#include <cstdint>

namespace Orvex::Audio::MIDI
{

class IConstMIDIEvent;
class IMIDIEvent;
class CMIDIEvent;

// Channel-message kinds answered by GetMessageKind.
enum MIDIMessageKind : int
{
    kMIDINoteOff = 0,
    kMIDINoteOn = 1,
    kMIDIControlChange = 2,
    kMIDIProgramChange = 3,
    kMIDIPitchBend = 4,
    kMIDIPolyPressure = 5,
    kMIDIChannelPressure = 6,
    kMIDIOther = 7
};

// Readers and writers of a channel message's fields. Real-time safe.
// 1..16 from the status byte's low nibble, whatever the message; 0 without data.
int GetChannel(const IConstMIDIEvent& event);
// -1 when the event is too short.
int GetDataByte1(const IConstMIDIEvent& event);
int GetDataByte2(const IConstMIDIEvent& event);
// -8192..8191 with 0 at the centre; 0 for an event of 2 bytes or less.
int GetPitchBend(const IConstMIDIEvent& event);
int GetMessageKind(const IConstMIDIEvent& event);
void SetDataByte1(IMIDIEvent& event, int value);
void SetDataByte2(IMIDIEvent& event, int value);
// A channel of 0 or less changes nothing; others are taken modulo 16.
void SetChannel(IMIDIEvent& event, int channel);
// Kinds 0..6 set the status's high nibble; others change nothing.
void SetMessageKind(IMIDIEvent& event, int kind);
// Size, time stamp and the first min(size, 4) bytes.
void CopyMIDIEvent(const IConstMIDIEvent& source, IMIDIEvent& target);
// Stable sort by time stamp, in place, with a fixed stack cache: events of equal
// time keep the order in which they were received. Never allocates.
void SortMIDIEventsByTime(CMIDIEvent* first, std::int32_t count);

} // namespace Orvex::Audio::MIDI
