#include "Common/OrvexExt/VSTPlugin/VSTMIDI.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace OrvexExt::VSTPlugin
{

const VstMidiEvent* CVSTEventsView::MidiAt(const VstEvents* events, std::int32_t index)
{
    if (events == nullptr || index < 0 || index >= events->numEvents)
        return nullptr;
    // The list is longer than its declared two slots.
    const VstEvent* const* slots = events->events;
    const VstEvent* event = slots[index];
    if (event == nullptr || event->type != kVstMidiType)
        return nullptr;
    return reinterpret_cast<const VstMidiEvent*>(event);
}

void CVSTEventsView::Fill(const VstMidiEvent& source, Orvex::Audio::MIDI::CMIDIEvent& event)
{
    std::uint8_t* data = event.GetData();
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<std::uint8_t>(source.midiData[i]);
    event.SetSize(3);
    event.SetTimeStamp(static_cast<double>(source.deltaFrames));
}

const Orvex::Audio::MIDI::IConstMIDIEvent* CVSTEventsView::GetAt(std::int32_t index) const
{
    const VstMidiEvent* midi = MidiAt(m_events, index);
    if (midi == nullptr)
        return nullptr;
    Fill(*midi, m_scratch);
    return &m_scratch;
}

CVSTOutputEvents::CVSTOutputEvents() : m_records(std::make_unique<VstMidiEvent[]>(kMaxBlockEvents))
{
    // The list's record holds two pointers; room for the rest follows it.
    const std::size_t bytes =
        offsetof(VstEvents, events) + sizeof(VstEvent*) * static_cast<std::size_t>(kMaxBlockEvents);
    m_list = static_cast<VstEvents*>(::operator new(bytes));
    std::memset(static_cast<void*>(m_list), 0, bytes);
    VstEvent** slots = m_list->events;
    for (std::int32_t i = 0; i < kMaxBlockEvents; ++i)
        slots[i] = reinterpret_cast<VstEvent*>(&m_records[static_cast<std::size_t>(i)]);
}

CVSTOutputEvents::~CVSTOutputEvents()
{
    ::operator delete(m_list);
}

bool CVSTOutputEvents::Add(const Orvex::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_list->numEvents >= kMaxBlockEvents)
        return false;
    const std::uint8_t* data = event.GetData();
    const std::int32_t size = std::min(event.GetSize(), 3);
    if (data == nullptr || size <= 0)
        return false;
    VstMidiEvent& record = m_records[static_cast<std::size_t>(m_list->numEvents)];
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.type = kVstMidiType;
    record.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
    const double time = event.GetTimeStamp();
    record.deltaFrames = std::isfinite(time) && std::abs(time) < 2.0e9 ? static_cast<VstInt32>(time) : 0;
    for (std::int32_t i = 0; i < size; ++i)
        record.midiData[i] = static_cast<char>(data[i]);
    ++m_list->numEvents;
    return true;
}

bool CVSTMIDITarget::ReceiveEvents(
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events)
{
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
    {
        const Orvex::Audio::MIDI::IConstMIDIEvent* event = events.GetAt(i);
        if (event == nullptr || !m_events.Add(*event))
            return false;
    }
    return true;
}

} // namespace OrvexExt::VSTPlugin
