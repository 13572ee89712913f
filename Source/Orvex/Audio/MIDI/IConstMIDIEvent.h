#pragma once

#include <cstdint>

namespace Orvex::Audio::MIDI
{

// Read-only view of one MIDI event. The time stamp is in sample frames from
// the first sample of the current block.
class IConstMIDIEvent
{
public:
    virtual std::int32_t GetSize() const = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual double GetTimeStamp() const = 0;
    virtual ~IConstMIDIEvent() = default;
};

} // namespace Orvex::Audio::MIDI
