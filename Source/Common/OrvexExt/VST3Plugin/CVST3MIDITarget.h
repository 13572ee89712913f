#pragma once

#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Platform/PluginFormats/Vst3Processing.h"

namespace OrvexExt::VST3Plugin
{

// The MIDI output of one process call, into the host's output event list
// (null when the host gave none: every event is then dropped). Audio thread;
// converting and adding neither allocate nor lock.
class CVST3MIDITarget : public Orvex::Audio::MIDI::IMIDITarget
{
public:
    // offset: the block's first sample in the host's block (slices).
    explicit CVST3MIDITarget(Steinberg::Vst::IEventList* events, Steinberg::int32 offset = 0)
        : m_events(events), m_offset(offset)
    {
    }

    // False when there is no list, the event has no VST3 form or the list
    // refuses it.
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override;
    // In order, stopping at the first failure; true for an empty vector.
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    Steinberg::Vst::IEventList* m_events;
    Steinberg::int32 m_offset;
};

} // namespace OrvexExt::VST3Plugin
