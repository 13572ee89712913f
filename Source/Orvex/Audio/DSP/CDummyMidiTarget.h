#pragma once

#include "Orvex/Audio/MIDI/IMIDITarget.h"

namespace Orvex::Audio::DSP
{

// A MIDI target that discards everything and answers true: where a bypassed
// filter's MIDI output goes.
class CDummyMidiTarget : public MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const MIDI::IConstMIDIEvent&) override { return true; }
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>&) override { return true; }
};

} // namespace Orvex::Audio::DSP
