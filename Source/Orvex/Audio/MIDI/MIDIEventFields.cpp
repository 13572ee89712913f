/*
 * Reads and writes the fields packed into a channel message's bytes. The status byte holds the
 * kind in its high nibble and the channel in its low one, so each setter masks in its own half and
 * keeps the other.
 */
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"

namespace Orvex::Audio::MIDI
{

namespace
{

// Indexed by MIDIMessageKind, so the order must follow that enum: entry 2, 0xB0, is
// kMIDIControlChange.
const std::uint8_t kKindStatus[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0};

} // namespace

int GetChannel(const IConstMIDIEvent& event)
{
    const std::uint8_t* data = event.GetData();
    if (event.GetSize() < 1 || data == nullptr)
        return 0;
    // Status 0x93 gives channel 4.
    return (data[0] & 0x0F) + 1;
}

int GetDataByte1(const IConstMIDIEvent& event)
{
    return event.GetSize() > 1 ? event.GetData()[1] & 0x7F : -1;
}

int GetDataByte2(const IConstMIDIEvent& event)
{
    return event.GetSize() > 2 ? event.GetData()[2] & 0x7F : -1;
}

int GetPitchBend(const IConstMIDIEvent& event)
{
    if (event.GetSize() <= 2)
        return 0;
    const std::uint8_t* data = event.GetData();
    // The first data byte is the low 7 bits. Bytes 0 and 64 give 0, 0 and 0 give -8192, and 127
    // and 127 give 127 + 128 * 63 = 8191.
    return (data[1] & 0x7F) + 128 * ((data[2] & 0x7F) - 64);
}

int GetMessageKind(const IConstMIDIEvent& event)
{
    const std::uint8_t* data = event.GetData();
    // Below 0x80 the byte is no status, and from 0xF0 up it is a system message without a channel.
    if (event.GetSize() < 1 || data == nullptr || data[0] < 0x80 || data[0] >= 0xF0)
        return kMIDIOther;
    const std::uint8_t high = data[0] & 0xF0;
    for (int kind = 0; kind < kMIDIOther; ++kind)
        if (kKindStatus[kind] == high)
            return kind;
    return kMIDIOther;
}

void SetDataByte1(IMIDIEvent& event, int value)
{
    if (event.GetSize() > 1)
        event.GetData()[1] = static_cast<std::uint8_t>(value & 0x7F);
}

void SetDataByte2(IMIDIEvent& event, int value)
{
    if (event.GetSize() > 2)
        event.GetData()[2] = static_cast<std::uint8_t>(value & 0x7F);
}

void SetChannel(IMIDIEvent& event, int channel)
{
    if (channel <= 0)
        return;
    std::uint8_t& status = event.GetData()[0];
    // Channel 17 becomes 16 & 0x0F = 0, which reads back as channel 1.
    status = static_cast<std::uint8_t>((status & 0xF0) | ((channel - 1) & 0x0F));
}

void SetMessageKind(IMIDIEvent& event, int kind)
{
    if (kind < 0 || kind >= kMIDIOther)
        return;
    std::uint8_t& status = event.GetData()[0];
    status = static_cast<std::uint8_t>(kKindStatus[kind] | (status & 0x0F));
}

void CopyMIDIEvent(const IConstMIDIEvent& source, IMIDIEvent& target)
{
    const std::int32_t size = source.GetSize();
    target.SetSize(size);
    target.SetTimeStamp(source.GetTimeStamp());
    const std::uint8_t* from = source.GetData();
    std::uint8_t* to = target.GetData();
    // The target takes the source's full size, but at most four bytes are copied, the room a
    // CMIDIEvent has.
    for (std::int32_t i = 0; i < size && i < CMIDIEvent::kMaxSize && from != nullptr; ++i)
        to[i] = from[i];
}

} // namespace Orvex::Audio::MIDI
