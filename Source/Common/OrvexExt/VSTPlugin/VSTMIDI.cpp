/*
 * Carries MIDI between the host's event lists and the framework's event interfaces. Inward,
 * CVSTEventsView converts an entry when it is read, while CMIDISliceEvents divides already queued
 * events among the slices of a block and shows one slice at a time. Outward, CVSTMIDITarget hands
 * events to CVSTOutputEvents, which gathers them in fixed records and sends the list to its sink
 * on Flush or when the room is full.
 */
#include "Common/OrvexExt/VSTPlugin/VSTMIDI.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

namespace
{

// All four bytes: a three-byte event may carry a fourth.
void CopyData(const VstMidiEvent& source, std::uint8_t* data)
{
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<std::uint8_t>(source.midiData[i]);
}

} // namespace

// Null stands for an index outside the list, an empty slot or an event of another type. Indices
// are the host's own positions, so readers must expect nulls between MIDI events.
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
    CopyData(source, event.GetData());
    // The size is 3 whatever the status byte says, although four bytes are copied.
    event.SetSize(3);
    event.SetTimeStamp(static_cast<double>(source.deltaFrames));
}

static_assert(sizeof(CQueuedMIDIEvent) == 16, "a queued event is its interface and eight bytes");

void CQueuedMIDIEvent::Set(const VstMidiEvent& source)
{
    CopyData(source, m_data);
    m_frames = source.deltaFrames;
}

// Every read fills the same scratch event, so a returned pointer shows the new contents after the
// next successful read.
const Orvex::Audio::MIDI::IConstMIDIEvent* CVSTEventsView::GetAt(std::int32_t index) const
{
    const VstMidiEvent* midi = MidiAt(m_events, index);
    if (midi == nullptr)
        return nullptr;
    Fill(*midi, m_scratch);
    return &m_scratch;
}

// Sized once for the full capacity of the queue, so Divide can note a slice for each event without
// allocating.
CMIDISliceEvents::CMIDISliceEvents(CMIDIEventQueue& queue)
    : m_queue(queue), m_sliceOf(std::make_unique<std::int32_t[]>(static_cast<std::size_t>(queue.GetCapacity())))
{
}

// Gives each event its slice and makes its frame relative to that slice's start. With a limit of
// 64 and 4 slices, frame 130 goes to slice 2 as frame 130 - 128 = 2. Frames past the end stay in
// the last slice: 300 becomes 300 - 192 = 108 in slice 3. Negative frames become 0 in slice 0.
// Both arguments must be positive, and since the frames are rewritten, it must run once per
// filling of the queue.
void CMIDISliceEvents::Divide(std::int32_t limit, std::int32_t slices)
{
    constexpr std::int32_t kLatest = 2000000000;
    for (std::int32_t i = 0; i < m_queue.GetCount(); ++i)
    {
        CQueuedMIDIEvent& event = m_queue[i];
        const std::int32_t frames = event.GetFrames();
        const std::int32_t at = frames > 0 ? std::min(frames, kLatest) / limit : 0;
        const std::int32_t slice = std::min(at, slices - 1);
        m_sliceOf[static_cast<std::size_t>(i)] = slice;
        event.SetFrames(std::max(frames - slice * limit, 0));
    }
    Select(0);
}

void CMIDISliceEvents::Select(std::int32_t slice)
{
    m_slice = slice;
    m_count = static_cast<std::int32_t>(std::count(m_sliceOf.get(), m_sliceOf.get() + m_queue.GetCount(), slice));
    m_readIndex = -1;
    m_readAt = -1;
}

// Finds the index-th event of the selected slice by walking on from the last read, so reading in
// order passes over the queue once. With slices 0, 1, 0, 1 and slice 1 selected, indices 0 and 1
// lead to queue positions 1 and 3. The check against m_count guarantees that the walk finds a
// match.
const Orvex::Audio::MIDI::IConstMIDIEvent* CMIDISliceEvents::GetAt(std::int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    // A read before the last one starts again from the front.
    if (index < m_readIndex)
    {
        m_readIndex = -1;
        m_readAt = -1;
    }
    while (m_readIndex < index)
    {
        ++m_readAt;
        if (m_sliceOf[static_cast<std::size_t>(m_readAt)] == m_slice)
            ++m_readIndex;
    }
    return m_queue.GetAt(m_readAt);
}

CVSTOutputEvents::CVSTOutputEvents(IVSTEventsSink* sink) : m_sink(sink)
{
    static_assert(offsetof(SList, more) == offsetof(VstEvents, events) + 2 * sizeof(VstEvent*),
                  "the room's pointers follow the list's own two");
    // The pointers are set once, each to its own record; afterwards only the records and numEvents
    // change.
    VstEvent** slots = m_list.head.events;
    for (std::int32_t i = 0; i < kRoom; ++i)
        slots[i] = reinterpret_cast<VstEvent*>(&m_records[i]);
}

// Empties the list even without a sink. m_gathered is left alone, so the limit in Add counts
// across flushes.
void CVSTOutputEvents::Flush()
{
    if (m_list.head.numEvents > 0 && m_sink != nullptr)
        m_sink->SendEvents(m_list.head);
    m_list.head.numEvents = 0;
}

bool CVSTOutputEvents::Add(const Orvex::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_gathered >= kMaxBlockEvents)
        return false;
    const std::uint8_t* data = event.GetData();
    const std::int32_t size = std::min(event.GetSize(), 3);
    if (data == nullptr || size <= 0)
        return false;
    // A full list is sent early to make room; without a sink the event is refused instead.
    if (m_list.head.numEvents >= kRoom)
    {
        if (m_sink == nullptr)
            return false;
        Flush();
    }
    VstMidiEvent& record = m_records[m_list.head.numEvents];
    // Clears what the previous use of the record left, including data bytes a shorter message does
    // not write.
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.type = kVstMidiType;
    record.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
    const double time = event.GetTimeStamp();
    // Times that are not finite or would not fit the 32-bit frame become 0; others lose their
    // fraction, 12.9 giving 12.
    record.deltaFrames = std::isfinite(time) && std::abs(time) < 2.0e9 ? static_cast<VstInt32>(time) : 0;
    for (std::int32_t i = 0; i < size; ++i)
        record.midiData[i] = static_cast<char>(data[i]);
    ++m_list.head.numEvents;
    ++m_gathered;
    return true;
}

// Stops at the first null or refused event; those added before it stay gathered.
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
