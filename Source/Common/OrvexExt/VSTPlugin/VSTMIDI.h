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

// A host event as the filter reads it: its four data bytes, size 3, at its
// whole-frame offset. Held in 16 bytes, where a CMIDIEvent takes 24.
class CQueuedMIDIEvent final : public Orvex::Audio::MIDI::IConstMIDIEvent
{
public:
    std::int32_t GetSize() const override { return 3; }
    const std::uint8_t* GetData() const override { return m_data; }
    double GetTimeStamp() const override { return static_cast<double>(m_frames); }
    std::int32_t GetFrames() const { return m_frames; }
    void SetFrames(std::int32_t frames) { m_frames = frames; }
    void Set(const VstMidiEvent& source);

private:
    std::uint8_t m_data[4] = {0, 0, 0, 0};
    std::int32_t m_frames = 0;
};

// A fixed-capacity queue of the host's MIDI events made once: adding and
// clearing never allocate.
class CMIDIEventQueue : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    explicit CMIDIEventQueue(std::int32_t capacity)
        : m_events(std::make_unique<CQueuedMIDIEvent[]>(static_cast<std::size_t>(capacity))), m_capacity(capacity)
    {
    }
    std::int32_t GetCount() const override { return m_count; }
    std::int32_t GetCapacity() const { return m_capacity; }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < m_count ? &m_events[static_cast<std::size_t>(index)] : nullptr;
    }
    const CQueuedMIDIEvent& operator[](std::int32_t index) const { return m_events[static_cast<std::size_t>(index)]; }
    CQueuedMIDIEvent& operator[](std::int32_t index) { return m_events[static_cast<std::size_t>(index)]; }
    // False, dropping the event, when full.
    bool Add(const VstMidiEvent& event)
    {
        if (m_count >= m_capacity)
            return false;
        m_events[static_cast<std::size_t>(m_count++)].Set(event);
        return true;
    }
    void Clear() { m_count = 0; }

private:
    std::unique_ptr<CQueuedMIDIEvent[]> m_events;
    std::int32_t m_capacity;
    std::int32_t m_count = 0;
};

// The events of a block longer than the prepared size, one slice at a time,
// read in place from the block's queue: an event goes to the slice its time
// falls into (the last one past the end), with its time counted from the
// slice's start. Keeps one slice number per queued event, so a block in slices
// needs no second copy of its events. Audio thread; never allocates. The view
// serves one reader: reading in order costs one pass over the queue.
class CMIDISliceEvents : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    explicit CMIDISliceEvents(CMIDIEventQueue& queue);

    // Numbers the queue's events for `slices` slices of `limit` frames and
    // moves their times into their slices: once per block, before the first
    // Select. The queue is the block's own from then on (cleared after it).
    void Divide(std::int32_t limit, std::int32_t slices);
    void Select(std::int32_t slice);

    std::int32_t GetCount() const override { return m_count; }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override;

private:
    CMIDIEventQueue& m_queue;
    std::unique_ptr<std::int32_t[]> m_sliceOf;
    std::int32_t m_slice = 0;
    std::int32_t m_count = 0;
    // The last read: its index in the slice, and in the queue.
    mutable std::int32_t m_readIndex = -1;
    mutable std::int32_t m_readAt = -1;
};

// Where a full outgoing list goes before gathering goes on. Called on the
// thread that gathers (the audio thread in a block): never allocates or waits.
class IVSTEventsSink
{
public:
    virtual void SendEvents(VstEvents& events) = 0;

protected:
    ~IVSTEventsSink() = default;
};

// The host's outgoing event list: a room of kRoom MIDI records in place,
// gathered into during a block and handed to the host. A room that fills
// goes to the sink at once and gathering goes on, so one gathering (Clear to
// Clear) still sends up to kMaxBlockEvents events, in order, in as many lists.
// Without a sink a full room refuses further events.
class CVSTOutputEvents
{
public:
    // Most blocks send a few events, or none: the room is for those.
    static constexpr std::int32_t kRoom = 128;

    explicit CVSTOutputEvents(IVSTEventsSink* sink = nullptr);
    CVSTOutputEvents(const CVSTOutputEvents&) = delete;
    CVSTOutputEvents& operator=(const CVSTOutputEvents&) = delete;

    VstEvents* GetEvents() { return &m_list.head; }
    // The events in the room now.
    std::int32_t GetCount() const { return m_list.head.numEvents; }
    void Clear()
    {
        m_list.head.numEvents = 0;
        m_gathered = 0;
    }
    // False when the gathering is full or when the event carries no data.
    bool Add(const Orvex::Audio::MIDI::IConstMIDIEvent& event);
    // What the room holds goes to the sink (when it holds anything) and the
    // room empties; the gathering's count goes on.
    void Flush();
    const VstMidiEvent& At(std::int32_t index) const { return m_records[static_cast<std::size_t>(index)]; }

private:
    // The list's record holds two pointers; the rest follow it.
    struct SList
    {
        VstEvents head;
        VstEvent* more[kRoom - 2];
    };

    // Before the room: a block clears the count with the list's head.
    IVSTEventsSink* m_sink;
    std::int32_t m_gathered = 0;
    SList m_list{};
    VstMidiEvent m_records[kRoom]{};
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
