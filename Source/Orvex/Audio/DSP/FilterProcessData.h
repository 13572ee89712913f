#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Orvex::Audio::MIDI

namespace Orvex::Audio::DSP
{

class IConstFilterPropertiesVariations;
class ITransportInfo;

// One audio block as a filter receives it. Every pointer may be null and is
// valid for the block only.
struct FilterProcessData
{
    const ConstStreamVector* inputs = nullptr;
    StreamVector* outputs = nullptr;
    std::int32_t samplesCount = 0;
    // The property sets at the start and the end of the block, with their
    // variations; null when nothing changed.
    const IConstFilterPropertiesVariations* propertyChanges = nullptr;
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiInput = nullptr;
    MIDI::IMIDITarget* midiOutput = nullptr;
    const ITransportInfo* transport = nullptr;
    // Non-zero while somebody displays the filter's output values.
    std::int32_t outputsObserved = 0;
};

} // namespace Orvex::Audio::DSP
