#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Orvex::Audio::MIDI

namespace Orvex::Audio::IO::TCPIO
{

// What a consumer asks of a stream buffer; every pointer may be null.
struct NetworkPullRequest
{
    DSP::StreamVector* outputs = nullptr;
    std::int32_t count = 0;
    MIDI::IMIDITarget* midiTarget = nullptr;
};

// One block a producer hands a stream buffer; every pointer may be null. MIDI
// time stamps are in samples from the block's first sample.
struct NetworkPushBlock
{
    const DSP::ConstStreamVector* inputs = nullptr;
    std::int32_t count = 0;
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiEvents = nullptr;
};

} // namespace Orvex::Audio::IO::TCPIO
