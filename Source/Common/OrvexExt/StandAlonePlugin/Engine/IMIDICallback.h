#pragma once

#include "Orvex/Containers/IConstVector.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
}

namespace OrvexExt::StandAlonePlugin
{

// Sees each chunk's MIDI input before the processor does (the engine's tap
// tempo). Audio thread: must not allocate, wait or lock.
class IMIDICallback
{
public:
    // `chunkStart` counts the samples of every chunk since the session was
    // attached, whether the transport plays or not; event times are samples
    // from the chunk start, below `frames`.
    virtual void OnMIDIInput(std::int64_t chunkStart, std::int32_t frames, double sampleRate,
                             const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) = 0;
    virtual ~IMIDICallback() = default;
};

} // namespace OrvexExt::StandAlonePlugin
