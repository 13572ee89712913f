/*
 * Moves MIDI events between an open PortMidi stream and the engine's event objects, turning packed
 * 32-bit messages into bytes and milliseconds into seconds, and back. The list calls go through
 * the buffer made in the constructor, one buffer load at a time; with a buffer size of 0 they fall
 * back on the single-event calls. Without a stream the session is inert: reading gives nothing,
 * and sending fails unless the list is empty.
 */
#include "Orvex/Audio/MIDIIO/CMIDISession.h"

#include "Orvex/Audio/MIDI/IMIDIEvent.h"
#include "Orvex/Audio/MIDIIO/PortMidiFunctions.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::MIDIIO
{

namespace
{

// A PortMidi message is one 32-bit word, so four bytes are all it can carry.
constexpr std::int32_t kLongestSentEvent = 4;

void FillReadEvent(const PmEvent& source, MIDI::IMIDIEvent& event)
{
    event.SetSize(3);
    std::uint8_t* data = event.GetData();
    const auto message = static_cast<std::uint32_t>(source.message);
    // The first MIDI byte sits in the lowest bits: message 0x643C90 gives 0x90, 0x3C, 0x64. The
    // top byte of the word is dropped.
    for (int i = 0; i < 3; ++i)
        data[i] = static_cast<std::uint8_t>((message >> (8 * i)) & 0xFFU);
    event.SetTimeStamp(source.timestamp * 0.001);
}

// False for an event PortMidi cannot take as a short message.
bool MakeWrittenEvent(const MIDI::IConstMIDIEvent& event, PmEvent& target)
{
    const std::int32_t size = event.GetSize();
    if (size > kLongestSentEvent)
        return false;
    const std::uint8_t* data = event.GetData();
    std::uint32_t message = 0;
    // Packs in the same order FillReadEvent unpacks: 0x90, 0x3C, 0x64 become 0x643C90. An empty
    // event or null data leaves the message 0.
    for (std::int32_t i = 0; i < size && data != nullptr; ++i)
        message |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    target.message = static_cast<PmMessage>(message);
    // Adding a half before the cast cuts the fraction rounds to the nearest millisecond: 1.2346 s
    // is 1234.6, then 1235.1, stored as 1235.
    target.timestamp = static_cast<PmTimestamp>(event.GetTimeStamp() * 1000.0 + 0.5);
    return true;
}

} // namespace

CMIDISession::CMIDISession(PortMidiStream* stream, const System::ITimeProvider* clock, std::int32_t bufferSize)
    : m_stream(stream), m_bufferSize(std::max<std::int32_t>(bufferSize, 0)), m_clock(clock)
{
    // Size 0 leaves m_events null, so the list calls must test m_bufferSize before touching it.
    if (m_bufferSize > 0)
        m_events = std::make_unique<PmEvent[]>(static_cast<std::size_t>(m_bufferSize));
}

CMIDISession::~CMIDISession()
{
    if (m_stream != nullptr)
        PortMidi().close(m_stream);
}

PmTimestamp CMIDISession::SessionTime(void* clock)
{
    if (clock == nullptr)
        return 0;
    // The floor keeps the rounding direction the same below zero: -1.7 ms becomes -1.2 and then
    // -2, where a bare cast would give -1.
    return static_cast<PmTimestamp>(
        std::floor(static_cast<const System::ITimeProvider*>(clock)->GetTime() * 1000.0 + 0.5));
}

double CMIDISession::GetTime() const
{
    if (m_stream == nullptr)
        return 0.0;
    return m_clock != nullptr ? m_clock->GetTime() : PortMidi().time() / 1000.0;
}

bool CMIDISession::HasEvents() const
{
    // PortMidi answers an error with a negative number, which counts here as no events.
    return m_stream != nullptr && PortMidi().poll(m_stream) > 0;
}

bool CMIDISession::ReadEvent(MIDI::IMIDIEvent& event)
{
    if (m_stream == nullptr)
        return false;
    PmEvent read{};
    // No event (0) and a driver error (negative) both end here, before the caller's event is
    // changed.
    if (PortMidi().read(m_stream, &read, 1) != 1)
        return false;
    FillReadEvent(read, event);
    return true;
}

std::int32_t CMIDISession::ReadEvents(Containers::IVector<MIDI::IMIDIEvent>& events)
{
    if (m_bufferSize == 0)
    {
        std::int32_t filled = 0;
        for (; filled < events.GetCount(); ++filled)
        {
            MIDI::IMIDIEvent* event = events.GetAt(filled);
            // The null test comes first, so no event is taken from the stream without a place to
            // put it.
            if (event == nullptr || !ReadEvent(*event))
                break;
        }
        return filled;
    }
    if (m_stream == nullptr)
        return 0;
    std::int32_t wanted = events.GetCount();
    std::int32_t filled = 0;
    while (wanted > 0)
    {
        // With a buffer of 4 and a list of 10 the requests are 4, 4 and 2; if the second brings
        // only 3, the next asks for the 3 still missing.
        const std::int32_t asked = std::min(wanted, m_bufferSize);
        // The cap keeps the copy loop inside m_events whatever count the driver function answers.
        const int read = std::min(PortMidi().read(m_stream, m_events.get(), asked), asked);
        // An empty stream or an error ends the loop; events from earlier rounds still count.
        if (read <= 0)
            break;
        for (int i = 0; i < read; ++i)
        {
            // An event whose slot is null has already left the stream: it is dropped, yet its
            // index is counted.
            if (MIDI::IMIDIEvent* event = events.GetAt(filled + i))
                FillReadEvent(m_events[static_cast<std::size_t>(i)], *event);
        }
        wanted -= read;
        filled += read;
    }
    return filled;
}

bool CMIDISession::ReceiveEvent(const MIDI::IConstMIDIEvent& event)
{
    PmEvent written{};
    if (m_stream == nullptr || !MakeWrittenEvent(event, written))
        return false;
    return PortMidi().writeShort(m_stream, written.timestamp, written.message) == pmNoError;
}

bool CMIDISession::ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    const std::int32_t count = events.GetCount();
    if (m_bufferSize == 0)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            const MIDI::IConstMIDIEvent* event = events.GetAt(i);
            // Events before the one that fails have already been sent.
            if (event == nullptr || !ReceiveEvent(*event))
                return false;
        }
        return true;
    }
    if (m_stream == nullptr)
        return count == 0;
    bool ok = true;
    // Ten events with a buffer of 4 go out as 4, 4 and 2. The step is above 0 here, as size 0
    // returned earlier.
    for (std::int32_t start = 0; ok && start < count; start += m_bufferSize)
    {
        const std::int32_t chunk = std::min(count - start, m_bufferSize);
        for (std::int32_t i = 0; ok && i < chunk; ++i)
        {
            const MIDI::IConstMIDIEvent* event = events.GetAt(start + i);
            ok = event != nullptr && MakeWrittenEvent(*event, m_events[static_cast<std::size_t>(i)]);
        }
        // A chunk is written only once all its events are converted; chunks before a failure stay
        // sent.
        if (ok)
            ok = PortMidi().write(m_stream, m_events.get(), chunk) == pmNoError;
    }
    return ok;
}

} // namespace Orvex::Audio::MIDIIO
