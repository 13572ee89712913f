/*
 * Turns the player's MIDI events into VST3 events and appends them to the host's list. The batch
 * call feeds the single-event call, so both share its checks and offset.
 */
#include "Common/OrvexExt/VST3Plugin/CVST3MIDITarget.h"

#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Audio/VST3Host/VST3Conversions.h"

namespace OrvexExt::VST3Plugin
{

bool CVST3MIDITarget::ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_events == nullptr)
        return false;
    Steinberg::Vst::Event converted{};
    if (!Orvex::Audio::VST3Host::ToVST3Event(event, converted))
        return false;
    // Shifts from slice to host block: sample 10 of a slice starting at 64 becomes 74.
    converted.sampleOffset += m_offset;
    return m_events->addEvent(converted) == Steinberg::kResultOk;
}

bool CVST3MIDITarget::ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events)
{
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
    {
        const Orvex::Audio::MIDI::IConstMIDIEvent* event = events.GetAt(i);
        if (event == nullptr || !ReceiveEvent(*event))
            return false;
    }
    return true;
}

} // namespace OrvexExt::VST3Plugin
