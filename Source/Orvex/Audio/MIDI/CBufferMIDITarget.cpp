/*
 * Buffers MIDI events between producers and a block-wise consumer. Receiving appends and marks the
 * buffer unsorted; SetTimeLimit and Advance sort before they search by time. For each block the
 * owner calls SetTimeLimit, reads the block view, then calls Advance to drop what was consumed and
 * shift the rest to the next block's start.
 */
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"

#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::MIDI
{

CBufferMIDITarget::CBufferMIDITarget(std::int32_t capacity)
    : m_events(capacity, 0, false), m_blockView(&m_events, 0, -1), m_fullView(&m_events, 0, -1)
{
}

// The two views are not assigned: they point at this object's own m_events, and the block window
// stays as it was.
CBufferMIDITarget& CBufferMIDITarget::operator=(const CBufferMIDITarget& other)
{
    if (this != &other)
    {
        m_canGrow = other.m_canGrow;
        m_sorted = other.m_sorted;
        m_events = other.m_events;
    }
    return *this;
}

bool CBufferMIDITarget::ReceiveEvent(const IConstMIDIEvent& event)
{
    const std::int32_t count = m_events.GetCount();
    if (count >= m_events.GetCapacity() && !m_canGrow)
        return false;
    m_events.SetCount(count + 1);
    m_events[count] = event;
    m_sorted = false;
    return true;
}

bool CBufferMIDITarget::ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events)
{
    const std::int32_t incoming = events.GetCount();
    const std::int32_t count = m_events.GetCount();
    // Added in 64 bits so that two large counts cannot overflow. With 6 events held, a capacity of
    // 8, no growth and 4 incoming, wanted is 10 and newCount 8: the first 2 are kept and the
    // result is false.
    const std::int64_t wanted = static_cast<std::int64_t>(count) + incoming;
    const std::int64_t room = m_canGrow ? wanted : std::min<std::int64_t>(wanted, m_events.GetCapacity());
    const std::int32_t newCount = static_cast<std::int32_t>(std::min<std::int64_t>(room, INT32_MAX));
    if (newCount > count)
    {
        m_events.SetCount(newCount);
        for (std::int32_t i = count; i < newCount; ++i)
        {
            const IConstMIDIEvent* event = events.GetAt(i - count);
            // A null entry still takes its slot, as a default event at time 0.
            m_events[i] = event != nullptr ? CMIDIEvent(*event) : CMIDIEvent();
        }
        m_sorted = false;
    }
    return newCount == wanted;
}

void CBufferMIDITarget::Clear()
{
    m_events.SetCount(0);
    m_sorted = true;
}

void CBufferMIDITarget::Sort()
{
    if (!m_sorted && m_events.GetCount() > 0)
        SortMIDIEventsByTime(m_events.GetData(), m_events.GetCount());
    m_sorted = true;
}

std::int32_t CBufferMIDITarget::FindFirstFrom(double time) const
{
    const CMIDIEvent* begin = m_events.begin();
    const CMIDIEvent* end = m_events.end();
    const CMIDIEvent* found =
        std::find_if(begin, end, [time](const CMIDIEvent& event) { return event.GetTimeStamp() >= time; });
    return static_cast<std::int32_t>(found - begin);
}

double CBufferMIDITarget::SetTimeLimit(double time)
{
    Sort();
    const std::int32_t count = m_events.GetCount();
    // NaN needs its own test because NaN < 0.0 is false.
    if (std::isnan(time) || time < 0.0)
    {
        m_blockView.SetWindowCount(-1);
        return 0.0;
    }
    const std::int32_t first = FindFirstFrom(time);
    if (first < count)
    {
        // With events at 10, 64 and 100 and a limit of 64, the window is 1 and 64 is returned. A
        // window of 0 shows no events, whereas -1 shows all of them.
        m_blockView.SetWindowCount(first);
        return m_events[first].GetTimeStamp();
    }
    m_blockView.SetWindowCount(-1);
    return count > 0 ? m_events[count - 1].GetTimeStamp() : 0.0;
}

void CBufferMIDITarget::Advance(double time)
{
    Sort();
    const std::int32_t count = m_events.GetCount();
    const std::int32_t first = FindFirstFrom(time);
    if (first > 0)
    {
        // The destination lies before the source, so a forward move is correct although the ranges
        // overlap.
        std::move(m_events.begin() + first, m_events.end(), m_events.begin());
        m_events.SetCount(count - first);
    }
    // After Advance(64) an event at 100 stands at 36. The block window is not changed here, so
    // SetTimeLimit must run before the next read of the block view.
    for (CMIDIEvent& event : m_events)
        event.SetTimeStamp(event.GetTimeStamp() - time);
}

} // namespace Orvex::Audio::MIDI
