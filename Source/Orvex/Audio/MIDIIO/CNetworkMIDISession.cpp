/*
 * Queues MIDI events between the network audio device and the engine. The sending end appends
 * through ReceiveEvent or ReceiveEvents, the reading end copies from the front and then removes
 * what it copied. One lock guards the queue for both ends, and the direction flag only decides
 * which slot of the device the session occupies.
 */
#include "Orvex/Audio/MIDIIO/CNetworkMIDISession.h"

#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Core/TScopedLock.h"

#include <algorithm>

namespace Orvex::Audio::MIDIIO
{

namespace
{

using QueueLock = Core::TScopedLock<System::CCriticalSection>;

void CopyQueuedEvent(const MIDI::CMIDIEvent& source, MIDI::IMIDIEvent& target)
{
    const std::int32_t size = source.GetSize();
    target.SetSize(size);
    std::uint8_t* data = target.GetData();
    // The byte loop stops at kMaxSize even if the event reports a larger size.
    const std::int32_t bytes = std::min(size, MIDI::CMIDIEvent::kMaxSize);
    for (std::int32_t i = 0; i < bytes && data != nullptr; ++i)
        data[i] = source.GetData()[i];
    target.SetTimeStamp(source.GetTimeStamp());
}

} // namespace

CNetworkMIDISession::CNetworkMIDISession(IO::CNetworkAudioDevice& device, std::int32_t bufferSize,
                                         const System::ITimeProvider* clock, bool isOutput)
    : m_queue(std::max<std::int32_t>(bufferSize, 0)), m_device(device), m_clock(clock), m_isOutput(isOutput)
{
    // Attached last, in the body, when the queue and the lock are built: from here on the other
    // end may call in.
    Attach(true);
}

CNetworkMIDISession::~CNetworkMIDISession()
{
    // Detached before the members are destroyed, while the queue and the lock still exist.
    Attach(false);
}

void CNetworkMIDISession::Attach(bool attach)
{
    if (m_isOutput)
        m_device.AttachMIDIOutputSource(attach ? this : nullptr);
    else
        m_device.AttachMIDIInputTarget(attach ? this : nullptr);
}

double CNetworkMIDISession::GetTime() const
{
    return m_clock != nullptr ? m_clock->GetTime() : 0.0;
}

bool CNetworkMIDISession::HasEvents() const
{
    QueueLock lock(m_lock);
    return m_queue.GetEventArray().GetCount() > 0;
}

bool CNetworkMIDISession::ReadEvent(MIDI::IMIDIEvent& event)
{
    // The one lock covers the test, the copy and the removal, so the sender cannot change the
    // queue between them.
    QueueLock lock(m_lock);
    if (m_queue.GetEventArray().GetCount() == 0)
        return false;
    CopyQueuedEvent(m_queue.GetEventArray()[0], event);
    RemoveFront(1);
    return true;
}

std::int32_t CNetworkMIDISession::ReadEvents(Containers::IVector<MIDI::IMIDIEvent>& events)
{
    QueueLock lock(m_lock);
    const MIDI::CBufferMIDITarget::EventArray& queued = m_queue.GetEventArray();
    // The shorter side decides: 5 queued events and a list of 3 give 3, and 2 stay queued for the
    // next call.
    const std::int32_t count = std::min(events.GetCount(), queued.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A null slot is skipped, but its event is counted and removed with the others.
        if (MIDI::IMIDIEvent* event = events.GetAt(i))
            CopyQueuedEvent(queued[i], *event);
    }
    RemoveFront(count);
    return count;
}

bool CNetworkMIDISession::ReceiveEvent(const MIDI::IConstMIDIEvent& event)
{
    QueueLock lock(m_lock);
    return m_queue.ReceiveEvent(event);
}

bool CNetworkMIDISession::ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    QueueLock lock(m_lock);
    return m_queue.ReceiveEvents(events);
}

void CNetworkMIDISession::RemoveFront(std::int32_t count)
{
    MIDI::CBufferMIDITarget::EventArray& queued = m_queue.GetEventArray();
    const std::int32_t remaining = queued.GetCount() - count;
    // Moves the rest to the front: with 5 queued and 2 removed, events 2, 3 and 4 go to 0, 1 and
    // 2, and the count becomes 3. Copying upwards is right because the source index is ahead of
    // the target.
    for (std::int32_t i = 0; i < remaining; ++i)
        queued[i] = queued[i + count];
    queued.SetCount(std::max<std::int32_t>(remaining, 0));
}

} // namespace Orvex::Audio::MIDIIO
