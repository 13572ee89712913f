/*
 * Adds writing to the read-only event interface; the using-declaration keeps the const GetData
 * visible beside the writable overload.
 */
#pragma once

#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"

namespace Orvex::Audio::MIDI
{

class IMIDIEvent : public virtual IConstMIDIEvent
{
public:
    using IConstMIDIEvent::GetData;
    virtual void SetSize(std::int32_t size) = 0;
    virtual std::uint8_t* GetData() = 0;
    virtual void SetTimeStamp(double time) = 0;
};

} // namespace Orvex::Audio::MIDI
