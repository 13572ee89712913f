#pragma once

#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Audio::MIDI
{

class IConstMIDIEvent;

// A receiver of MIDI events. Called on the audio thread by the block's
// producers; implementations neither allocate (within their capacity) nor lock.
class IMIDITarget
{
public:
    // True when the event was taken.
    virtual bool ReceiveEvent(const IConstMIDIEvent& event) = 0;
    // True when every event was taken.
    virtual bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
    virtual ~IMIDITarget() = default;
};

} // namespace Orvex::Audio::MIDI
