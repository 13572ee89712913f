#pragma once

#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class CBufferMIDITarget;
}

namespace Orvex::Audio::IO::TCPIO
{

// The "midi" object of a Stream message over an event buffer it does not own:
// "count" (int32) and, when above 0, "events", one 12-byte record per event
// (the four data bytes, then the time stamp as a little-endian double, in
// samples from the packet's first sample).
class CMIDIDataSerializer : public virtual Serialization::ISerializable
{
public:
    static constexpr std::int32_t kEventRecordSize = 12;

    explicit CMIDIDataSerializer(MIDI::CBufferMIDITarget& events) : m_events(events) {}

    // The events in their stored order.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Clears the buffer; fails without "count", or without "events" when the
    // count is above 0. Appends min(count, bytes / 12) events while the
    // buffer takes them; each is a fresh event with the record's four bytes
    // and time stamp.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    MIDI::CBufferMIDITarget& m_events;
};

} // namespace Orvex::Audio::IO::TCPIO
