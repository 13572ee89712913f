/*
 * Packs MIDI events into fixed-size records and back. SerializeTo writes the count first and then
 * the records as one byte block; DeSerializeFrom clears the buffer, reads the two in the same
 * order and rebuilds the events one by one. The store and load helpers must mirror each other byte
 * for byte.
 */
#include "Orvex/Audio/IO/TCPIO/CMIDIDataSerializer.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{

void StoreMidiRecord(const MIDI::CMIDIEvent& event, unsigned char* record)
{
    std::memcpy(record, event.GetData(), 4);
    std::uint64_t bits = 0;
    const double time = event.GetTimeStamp();
    std::memcpy(&bits, &time, sizeof(bits));
    // Shifting fixes the byte order whatever the machine's own: 1.0 has the bits
    // 0x3FF0000000000000, so record[10] is 0xF0, record[11] is 0x3F and the six bytes before them
    // are 0.
    for (int i = 0; i < 8; ++i)
        record[4 + i] = static_cast<unsigned char>(bits >> (8 * i));
}

MIDI::CMIDIEvent LoadMidiRecord(const unsigned char* record)
{
    MIDI::CMIDIEvent event;
    std::memcpy(event.GetData(), record, 4);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(record[4 + i]) << (8 * i);
    double time = 0.0;
    std::memcpy(&time, &bits, sizeof(time));
    event.SetTimeStamp(time);
    return event;
}

} // namespace

bool CMIDIDataSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const MIDI::CBufferMIDITarget::EventArray& events = m_events.GetEventArray();
    const std::int32_t count = events.GetCount();
    if (!stream.WriteInt("count", count))
        return false;
    // An empty buffer sends its count alone, which DeSerializeFrom accepts as success.
    if (count <= 0)
        return true;
    std::vector<unsigned char> records(static_cast<std::size_t>(count) * kEventRecordSize);
    for (std::int32_t i = 0; i < count; ++i)
        StoreMidiRecord(events[i], records.data() + static_cast<std::size_t>(i) * kEventRecordSize);
    return stream.WriteBytes("events", records.data(), records.size());
}

bool CMIDIDataSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    m_events.Clear();
    std::int32_t count = 0;
    if (!stream.ReadInt("count", count))
        return false;
    if (count <= 0)
        return true;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!stream.ReadBytes("events", data, size))
        return false;
    // Takes over the array from ReadBytes, so it is freed with delete[] when the function ends.
    const std::unique_ptr<unsigned char[]> owned(data);
    // The bytes received cap the count: a count of 3 with 30 bytes gives min(3, 30 / 12) = 2
    // records, and the last 6 bytes are ignored.
    const std::size_t records = std::min(static_cast<std::size_t>(count), size / kEventRecordSize);
    for (std::size_t i = 0; i < records; ++i)
    {
        if (!m_events.ReceiveEvent(LoadMidiRecord(data + i * kEventRecordSize)))
            break;
    }
    return true;
}

} // namespace Orvex::Audio::IO::TCPIO
