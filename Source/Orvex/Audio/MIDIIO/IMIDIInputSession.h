#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/System/ITimeProvider.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class IMIDIEvent;
}

namespace Orvex::Audio::MIDIIO
{

// An open MIDI input. Time stamps of the events read are in seconds on the
// session clock (GetTime). One reader at a time; the engine reads on the
// audio thread, so reading neither allocates nor waits.
class IMIDIInputSession : public virtual System::ITimeProvider
{
public:
    virtual bool HasEvents() const = 0;
    // Takes the oldest waiting event; false (event untouched) when none.
    virtual bool ReadEvent(MIDI::IMIDIEvent& event) = 0;
    // Fills the list from index 0, at most its count; answers how many.
    virtual std::int32_t ReadEvents(Containers::IVector<MIDI::IMIDIEvent>& events) = 0;
};

} // namespace Orvex::Audio::MIDIIO
