/*
 * Translates events between the host's MIDI messages and VST3's event structure, and supplies two
 * lookups: controller values from raw MIDI bytes and a default speaker arrangement for a channel
 * count. Notes and polyphonic pressure map to their own VST3 event types with values from 0 to 1,
 * while the other channel messages travel as legacy controller events with 7-bit values. Channels
 * count from 1 in the host's accessors and from 0 in VST3 events and in MIDI status bytes. The
 * functions keep no state, and unsupported input is reported by false or -1.
 */
#include "Orvex/Audio/VST3Host/VST3Conversions.h"

#include "Orvex/Audio/MIDI/IMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex::Audio::VST3Host
{

namespace
{

using Steinberg::int16;
using Steinberg::int32;
using Steinberg::int8;
using Steinberg::uint8;
using Steinberg::Vst::Event;
using Steinberg::Vst::SpeakerArrangement;

// A data byte that an event too short to carry it reads as 0.
int DataByte(int value)
{
    return std::max(value, 0);
}

// Drops the fraction, so a stamp of 12.9 gives offset 12.
int32 SampleOffset(double timeStamp)
{
    // NaN and negative stamps start the block; huge ones stay representable.
    if (!(timeStamp >= 0.0))
        return 0;
    // Tested before the cast, because converting a double outside the integer's range is
    // undefined.
    if (timeStamp >= static_cast<double>(std::numeric_limits<int32>::max()))
        return std::numeric_limits<int32>::max();
    return static_cast<int32>(timeStamp);
}

// 0..1 (NaN as 0) to 0..127, rounded.
int UnitToByte(float value)
{
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // For example, 0.5 scales to 63.5 and rounds to 64.
    const float scaled = std::round(std::clamp(value, 0.0f, 1.0f) * 127.0f);
    return static_cast<int>(scaled);
}

int ClampByte(int value)
{
    return std::clamp(value, 0, 127);
}

// Takes a channel counted from 1. The values are stored in signed 8-bit fields, which hold the 0
// to 127 of a MIDI data byte.
void SetLegacyCC(Event& vst3Event, int channel, int controlNumber, int value, int value2)
{
    vst3Event.type = Event::kLegacyMIDICCOutEvent;
    vst3Event.midiCCOut.controlNumber = static_cast<uint8>(controlNumber);
    vst3Event.midiCCOut.channel = static_cast<int8>(channel - 1);
    vst3Event.midiCCOut.value = static_cast<int8>(value);
    vst3Event.midiCCOut.value2 = static_cast<int8>(value2);
}

// The status must have its low four bits clear, since the channel is merged into them: 0x90 on
// channel 2 gives 0x92. A channel outside 0 to 15 becomes 0, so it cannot alter the message kind.
void SetMessage(MIDI::IMIDIEvent& event, int status, int channel, int data1, int data2, int32 sampleOffset)
{
    const int midiChannel = channel >= 0 && channel < 16 ? channel : 0;
    // Sized before the data pointer is fetched, as the three writes below need that room.
    event.SetSize(3);
    std::uint8_t* data = event.GetData();
    data[0] = static_cast<std::uint8_t>(status | midiChannel);
    // Clamping keeps the top bit clear, which in MIDI marks a status byte: 200 is stored as 127.
    data[1] = static_cast<std::uint8_t>(ClampByte(data1));
    data[2] = static_cast<std::uint8_t>(ClampByte(data2));
    event.SetTimeStamp(sampleOffset);
}

} // namespace

// Rejects what has no VST3 counterpart here before touching the output, then fills the common
// fields and those of the matching type.
bool ToVST3Event(const MIDI::IConstMIDIEvent& event, Event& vst3Event)
{
    const int kind = MIDI::GetMessageKind(event);
    if (kind == MIDI::kMIDIOther)
        return false;
    // A missing third byte would read as 0, and since it is the high half of the bend, the result
    // would be a strong downward bend instead of no event.
    if (kind == MIDI::kMIDIPitchBend && event.GetSize() < 3)
        return false;
    const int channel = MIDI::GetChannel(event);
    const int data1 = DataByte(MIDI::GetDataByte1(event));
    const int data2 = DataByte(MIDI::GetDataByte2(event));

    // Clears what a reused event still held, so fields not set below are zero.
    vst3Event = Event{};
    vst3Event.busIndex = 0;
    vst3Event.sampleOffset = SampleOffset(event.GetTimeStamp());
    vst3Event.ppqPosition = 0.0;
    vst3Event.flags = Event::kIsLive;
    switch (kind)
    {
    case MIDI::kMIDINoteOff:
        vst3Event.type = Event::kNoteOffEvent;
        vst3Event.noteOff.channel = static_cast<int16>(channel - 1);
        vst3Event.noteOff.pitch = static_cast<int16>(data1);
        // Maps 0 to 127 onto 0 to 1, so 127 becomes exactly 1.0; UnitToByte reverses it.
        vst3Event.noteOff.velocity = static_cast<float>(data2) / 127.0f;
        // MIDI has no note IDs; -1 tells the plug-in that none is given, leaving channel and pitch
        // to identify the note.
        vst3Event.noteOff.noteId = -1;
        vst3Event.noteOff.tuning = 0.0f;
        return true;
    case MIDI::kMIDINoteOn:
        vst3Event.type = Event::kNoteOnEvent;
        vst3Event.noteOn.channel = static_cast<int16>(channel - 1);
        vst3Event.noteOn.pitch = static_cast<int16>(data1);
        vst3Event.noteOn.tuning = 0.0f;
        vst3Event.noteOn.velocity = static_cast<float>(data2) / 127.0f;
        vst3Event.noteOn.length = 0;
        vst3Event.noteOn.noteId = -1;
        return true;
    case MIDI::kMIDIPolyPressure:
        vst3Event.type = Event::kPolyPressureEvent;
        vst3Event.polyPressure.channel = static_cast<int16>(channel - 1);
        vst3Event.polyPressure.pitch = static_cast<int16>(data1);
        vst3Event.polyPressure.pressure = static_cast<float>(data2) / 127.0f;
        vst3Event.polyPressure.noteId = -1;
        return true;
    case MIDI::kMIDIControlChange:
        SetLegacyCC(vst3Event, channel, data1, data2, 0);
        return true;
    case MIDI::kMIDIProgramChange:
        // The control number names the message kind here, and the program number travels as the
        // value.
        SetLegacyCC(vst3Event, channel, Steinberg::Vst::kCtrlProgramChange, data1, 0);
        return true;
    case MIDI::kMIDIPitchBend:
        // The low seven bits go first and the high seven second, as in the MIDI message. A centred
        // bend of 8192 is therefore 0 and 64.
        SetLegacyCC(vst3Event, channel, Steinberg::Vst::kPitchBend, data1, data2);
        return true;
    case MIDI::kMIDIChannelPressure:
        SetLegacyCC(vst3Event, channel, Steinberg::Vst::kAfterTouch, data1, 0);
        return true;
    default:
        return false;
    }
}

// The reverse of ToVST3Event. The sample offset becomes the time stamp, and on false the target
// event has not been changed.
bool FromVST3Event(const Event& vst3Event, MIDI::IMIDIEvent& event)
{
    const int32 offset = vst3Event.sampleOffset;
    switch (vst3Event.type)
    {
    case Event::kNoteOnEvent:
        SetMessage(event, 0x90, vst3Event.noteOn.channel, vst3Event.noteOn.pitch,
                   UnitToByte(vst3Event.noteOn.velocity), offset);
        return true;
    case Event::kNoteOffEvent:
        SetMessage(event, 0x80, vst3Event.noteOff.channel, vst3Event.noteOff.pitch,
                   UnitToByte(vst3Event.noteOff.velocity), offset);
        return true;
    case Event::kPolyPressureEvent:
        SetMessage(event, 0xA0, vst3Event.polyPressure.channel, vst3Event.polyPressure.pitch,
                   UnitToByte(vst3Event.polyPressure.pressure), offset);
        return true;
    case Event::kLegacyMIDICCOutEvent:
    {
        const auto& cc = vst3Event.midiCCOut;
        const int control = cc.controlNumber;
        // Numbers below 128 are ordinary MIDI controllers; those above stand for other message
        // kinds, so each needs its own status byte.
        if (control < 128)
            SetMessage(event, 0xB0, cc.channel, control, cc.value, offset);
        else if (control == Steinberg::Vst::kAfterTouch)
            SetMessage(event, 0xD0, cc.channel, cc.value, 0, offset);
        else if (control == Steinberg::Vst::kPitchBend)
            SetMessage(event, 0xE0, cc.channel, cc.value, cc.value2, offset);
        else if (control == Steinberg::Vst::kCtrlProgramChange)
            SetMessage(event, 0xC0, cc.channel, cc.value, 0, offset);
        else if (control == Steinberg::Vst::kCtrlPolyPressure)
            SetMessage(event, 0xA0, cc.channel, cc.value, cc.value2, offset);
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// Returns the VST3 controller number and sets the value between 0 and 1, or returns -1 with the
// value 0 when the bytes are not a controller, pitch bend or channel pressure message.
std::int32_t GetMIDIControllerValue(const std::uint8_t* bytes, std::int32_t size, double& value)
{
    value = 0.0;
    if (bytes == nullptr || size < 1)
        return -1;
    // Masks off the channel, so messages of all 16 channels are treated alike.
    const int kind = bytes[0] & 0xF0;
    const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = size > 2 ? bytes[2] & 0x7F : 0;
    if (kind == 0xB0 && size > 2)
    {
        value = data2 / 127.0;
        return data1;
    }
    if (kind == 0xE0)
    {
        // Joins two 7-bit halves into 0 to 16383. Bytes 0 and 64 give 8192, or about 0.50003, so
        // the centre is not exactly one half.
        value = (data2 << 7 | data1) / 16383.0;
        return Steinberg::Vst::kPitchBend;
    }
    if (kind == 0xD0)
    {
        value = data1 / 127.0;
        return Steinberg::Vst::kAfterTouch;
    }
    return -1;
}

// An arrangement has one bit per speaker, so each value listed must have as many bits set as the
// channel count: 0x37 has five. Counts not listed get that many of the lowest bits.
SpeakerArrangement GetDefaultSpeakerArrangement(std::int32_t channelsCount)
{
    switch (channelsCount)
    {
    case 1:
        return 0x80000;
    case 2:
        return 0x3;
    case 3:
        return 0x7;
    case 4:
        return 0x107;
    case 5:
        return 0x37;
    case 6:
        return 0x3F;
    case 7:
        return 0x13F;
    case 8:
        return 0xFF;
    case 9:
        return 0x2D037;
    case 10:
        return 0x2D03F;
    case 11:
        return 0x2D83F;
    case 12:
        return 0x2F83F;
    case 13:
        return 0x2FE37;
    case 14:
        return 0x2FE3F;
    case 24:
        return 0x7307FFFF;
    default:
        break;
    }
    // Must come before the shift below, which is undefined for a negative count.
    if (channelsCount <= 0)
        return 0;
    // A shift by 64 is undefined: every bit is the whole word.
    if (channelsCount >= 64)
        return ~SpeakerArrangement{0};
    // Sets the lowest bits, one per channel: 16 channels give 0xFFFF. The one is of the
    // arrangement's own type so that counts beyond 31 shift correctly.
    return (SpeakerArrangement{1} << channelsCount) - 1;
}

} // namespace Orvex::Audio::VST3Host
