#pragma once

#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/System/ITimeProvider.h"

namespace Orvex::Audio::MIDIIO
{

// An open MIDI output: events sent through its IMIDITarget carry time stamps
// in seconds on the session clock (GetTime) and at most 4 bytes. One writer
// at a time.
class IMIDIOutputSession : public virtual System::ITimeProvider, public virtual MIDI::IMIDITarget
{
};

} // namespace Orvex::Audio::MIDIIO
