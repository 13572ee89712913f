#pragma once

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Containers/IConstVector.h"
#include "Platform/PluginFormats/Vst2.h"

#include <cstdint>
#include <memory>

namespace OrvexExt::VSTPlugin
{

// The most MIDI events one block queues for the filter, and sends to the host.
constexpr std::int32_t kMaxBlockEvents = 2048;

// The host's event list seen as MIDI events, without copying it: each read
// fills one scratch event, so the view serves one reader reading in order.
// Null entries and events of other types read as null; a negative count
// reads as empty.
class CVSTEventsView : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    CVSTEventsView(const VstEvents* events, Orvex::Audio::MIDI::CMIDIEvent& scratch)
        : m_events(events), m_scratch(scratch)
    {
    }
    std::int32_t GetCount() const override
    {
        return m_events != nullptr && m_events->numEvents > 0 ? m_events->numEvents : 0;
    }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override;
    // The event at index as a MIDI event, or null.
    static const VstMidiEvent* MidiAt(const VstEvents* events, std::int32_t index);
    // Fills `event` from the host's record: four data bytes, size 3, time.
    static void Fill(const VstMidiEvent& source, Orvex::Audio::MIDI::CMIDIEvent& event);

private:
    const VstEvents* m_events;
    Orvex::Audio::MIDI::CMIDIEvent& m_scratch;
};

// A fixed-capacity queue of MIDI events made once: adding and clearing never
// allocate.
class CMIDIEventQueue : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    explicit CMIDIEventQueue(std::int32_t capacity)
        : m_events(std::make_unique<Orvex::Audio::MIDI::CMIDIEvent[]>(static_cast<std::size_t>(capacity))),
          m_capacity(capacity)
    {
    }
    std::int32_t GetCount() const override { return m_count; }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < m_count ? &m_events[static_cast<std::size_t>(index)] : nullptr;
    }
    const Orvex::Audio::MIDI::CMIDIEvent& operator[](std::int32_t index) const
    {
        return m_events[static_cast<std::size_t>(index)];
    }
    // False, dropping the event, when full.
    bool Add(const Orvex::Audio::MIDI::CMIDIEvent& event)
    {
        if (m_count >= m_capacity)
            return false;
        m_events[static_cast<std::size_t>(m_count++)] = event;
        return true;
    }
    void Clear() { m_count = 0; }

private:
    std::unique_ptr<Orvex::Audio::MIDI::CMIDIEvent[]> m_events;
    std::int32_t m_capacity;
    std::int32_t m_count = 0;
};

// The host's outgoing event list: 2048 MIDI records made once, gathered
// into during a block and handed to the host.
class CVSTOutputEvents
{
public:
    CVSTOutputEvents();
    ~CVSTOutputEvents();
    CVSTOutputEvents(const CVSTOutputEvents&) = delete;
    CVSTOutputEvents& operator=(const CVSTOutputEvents&) = delete;

    VstEvents* GetEvents() { return m_list; }
    std::int32_t GetCount() const { return m_list->numEvents; }
    void Clear() { m_list->numEvents = 0; }
    // False when full or when the event carries no data.
    bool Add(const Orvex::Audio::MIDI::IConstMIDIEvent& event);
    const VstMidiEvent& At(std::int32_t index) const { return m_records[static_cast<std::size_t>(index)]; }

private:
    VstEvents* m_list;
    std::unique_ptr<VstMidiEvent[]> m_records;
};

// The filter's MIDI output target of one block: writes into the effect's
// outgoing list.
class CVSTMIDITarget : public Orvex::Audio::MIDI::IMIDITarget
{
public:
    explicit CVSTMIDITarget(CVSTOutputEvents& events) : m_events(events) {}
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override { return m_events.Add(event); }
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    CVSTOutputEvents& m_events;
};

} // namespace OrvexExt::VSTPlugin
