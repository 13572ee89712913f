/*
 * Carries audio blocks, MIDI events and property changes from an audio thread to a task that cuts
 * them into packets. Data moves from the waiting half to the pending half to the packet half, and
 * the property copies follow the same path. Two locks guard the shared state: a thread that holds
 * both took the queue lock first, and the audio thread only tries them. Setup must run before
 * blocks are appended, because it gives the halves their room.
 */
#include "Orvex/Audio/IO/DSP/Filters/CNetworkSendQueue.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Core/TScopedLock.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Orvex::Audio::DSP::Filters
{

namespace
{
using QueueGuard = Core::TScopedLock<System::CCriticalSection>;

// Unlocks a lock taken with TryLock.
class CTriedLock
{
public:
    explicit CTriedLock(System::CCriticalSection& lock) : m_lock(lock), m_taken(lock.TryLock()) {}
    // Unlocks only what the constructor took: after a failed TryLock the lock is held elsewhere,
    // and releasing it here would break that holder's protection.
    ~CTriedLock()
    {
        if (m_taken)
            m_lock.Unlock();
    }
    CTriedLock(const CTriedLock&) = delete;
    CTriedLock& operator=(const CTriedLock&) = delete;
    bool IsTaken() const { return m_taken; }

private:
    System::CCriticalSection& m_lock;
    bool m_taken;
};
} // namespace

CNetworkSendQueue::CNetworkSendQueue()
    : m_pending(std::make_unique<SHalf>()), m_packet(std::make_unique<SHalf>()), m_waiting(std::make_unique<SHalf>())
{
}

void CNetworkSendQueue::Setup(const IFilter& filter, std::int32_t channels, std::int32_t capacity,
                              std::int32_t midiCapacity)
{
    const QueueGuard guard(m_lock);
    m_capacity = std::max(capacity, 0);
    for (SHalf* half : {m_pending.get(), m_packet.get(), m_waiting.get()})
    {
        half->streams.Resize(channels, m_capacity);
        half->midi = std::make_unique<MIDI::CBufferMIDITarget>(std::max(midiCapacity, 0));
        half->count = 0;
    }
    // All three copies start without changed marks, so later merges carry only values marked after
    // Setup.
    for (CFilterProperties* properties : {&m_pendingProperties, &m_packetProperties, &m_waitingProperties})
    {
        properties->Resize(filter);
        properties->ClearDirty();
    }
}

void CNetworkSendQueue::Append(SHalf& half, const ConstStreamVector& inputs, std::int32_t count,
                               const Containers::IConstVector<MIDI::IConstMIDIEvent>* midi, std::int32_t cap)
{
    // Room for four blocks, or for the cap (two packets) when that is more: a
    // packet longer than four blocks must fit, or it would never complete.
    std::int64_t limit = std::int64_t{count} * 4;
    if (cap > 0)
        limit = std::max<std::int64_t>(limit, cap);
    limit = std::min<std::int64_t>(limit, m_capacity);
    std::int32_t skipped = 0;
    std::int32_t taken = count;
    // On overflow the whole old content goes, not just its oldest part. With count 256, cap 0 and
    // capacity 4096 the limit is 1024: 900 pending samples plus 256 make 1156, so the half is
    // emptied and the block is stored whole. With a capacity of 100, taken is 100 and skipped is
    // 156, which keeps the end of the block.
    if (std::int64_t{half.count} + count > limit)
    {
        half.Clear();
        taken = static_cast<std::int32_t>(std::min<std::int64_t>(count, limit));
        skipped = count - taken;
    }
    if (taken <= 0)
        return;
    for (std::int32_t c = 0; c < half.streams.GetCount(); ++c)
    {
        float* target = half.streams.Get(c)->GetWriteSamples() + half.count;
        const IAudioStream* source = c < inputs.GetCount() ? inputs.GetAt(c) : nullptr;
        const float* samples = source != nullptr && !source->IsSilent() ? source->GetSamples() : nullptr;
        // A missing, silent or short stream gives fewer samples than taken, possibly none. The
        // fill below writes zeros for the remainder, so every channel of the half stays valid up
        // to the same count.
        const std::int32_t available =
            samples != nullptr ? std::max(0, std::min(taken, source->GetLength() - skipped)) : 0;
        for (std::int32_t k = 0; k < available; ++k)
            target[k] = samples[static_cast<std::int64_t>(k + skipped) * source->GetIncrement()];
        std::fill(target + available, target + taken, 0.0F);
    }
    if (midi != nullptr)
    {
        for (std::int32_t i = 0; i < midi->GetCount(); ++i)
        {
            const MIDI::IConstMIDIEvent* source = midi->GetAt(i);
            // Events of the skipped samples go with them. The others are shifted from block time
            // to half time: with skipped 156 and an empty half, an event at 200 lands at 44.
            if (source == nullptr || source->GetTimeStamp() < skipped)
                continue;
            MIDI::CMIDIEvent event(*source);
            event.SetTimeStamp(source->GetTimeStamp() - skipped + half.count);
            if (!half.midi->ReceiveEvent(event))
                break;
        }
    }
    // Raised last, since the sample and event offsets above are both measured from the old count.
    half.count += taken;
}

bool CNetworkSendQueue::TryAppend(const ConstStreamVector* inputs, std::int32_t count,
                                  const Containers::IConstVector<MIDI::IConstMIDIEvent>* midi, std::int32_t cap)
{
    if (inputs == nullptr || inputs->GetCount() == 0 || count <= 0)
        return false;
    const CTriedLock lock(m_lock);
    if (!lock.IsTaken())
    {
        // The task is taking a packet: the block waits beside the pending
        // half, and the task's next take moves it in. The task holds the
        // waiting lock only inside the queue lock, moving the waiting half;
        // only then is the block lost.
        const CTriedLock waiting(m_waitingLock);
        if (!waiting.IsTaken())
            return false;
        Append(*m_waiting, *inputs, count, midi, cap);
        m_waitingCap = cap;
        return true;
    }
    {
        // Free whenever the queue lock is: the task takes it only inside.
        const CTriedLock waiting(m_waitingLock);
        // Waiting samples are older than this block, so they must enter the pending half first or
        // the audio would be sent out of order.
        if (waiting.IsTaken())
            MoveWaiting(cap);
    }
    Append(*m_pending, *inputs, count, midi, cap);
    return true;
}

// The caller must hold both locks. All waiting blocks go over as one block, so the limit in Append
// is worked out from their total count.
void CNetworkSendQueue::MoveWaiting(std::int32_t cap)
{
    if (m_waiting->count <= 0)
        return;
    Append(*m_pending, m_waiting->streams, m_waiting->count, &m_waiting->midi->GetBlockEvents(), cap);
    m_waiting->Clear();
}

bool CNetworkSendQueue::TryMergeProperties(CFilterProperties& local)
{
    const CTriedLock lock(m_lock);
    if (!lock.IsTaken())
    {
        const CTriedLock waiting(m_waitingLock);
        // Local keeps its marks here, so the same changes can be offered again on a later call.
        if (!waiting.IsTaken())
            return false;
        m_waitingProperties.CopyChangedFrom(local);
        local.ClearDirty();
        return true;
    }
    {
        const CTriedLock waiting(m_waitingLock);
        // Waiting values are older than those in local. They are merged first, so that where both
        // changed a property the newer value is the one that stays.
        if (waiting.IsTaken())
            MoveWaitingProperties();
    }
    m_pendingProperties.CopyChangedFrom(local);
    local.ClearDirty();
    return true;
}

void CNetworkSendQueue::MoveWaitingProperties()
{
    m_pendingProperties.CopyChangedFrom(m_waitingProperties);
    m_waitingProperties.ClearDirty();
}

void CNetworkSendQueue::TakePacket(std::int32_t packetSize)
{
    const QueueGuard guard(m_lock);
    {
        const QueueGuard waiting(m_waitingLock);
        // Both moves come before the size test below, so blocks that arrived while the queue lock
        // was busy count towards this packet. The cap is the one stored with the latest waiting
        // block, as the task passes none.
        MoveWaitingProperties();
        MoveWaiting(m_waitingCap);
    }
    // Property changes reach the packet copy even when too few samples wait. The packet half is
    // then left empty, so a count of 0 tells the caller that there is no audio to send.
    m_packetProperties.CopyChangedFrom(m_pendingProperties);
    m_pendingProperties.ClearDirty();
    m_packet->Clear();
    SHalf& pending = *m_pending;
    const std::int32_t p = std::max(packetSize, 0);
    if (pending.count < p || pending.count == 0)
        return;
    if (p == 0)
    {
        // The packet half was cleared above, so the swap leaves an empty pending half and copies
        // no samples. A reference obtained from GetPacket before this call now refers to the
        // pending half and must be fetched again.
        std::swap(m_pending, m_packet);
        return;
    }
    SHalf& packet = *m_packet;
    // With 700 samples pending and p at 512, the packet gets the first 512 and the other 188 move
    // to the front. Source and target of that move can overlap, which is why it uses memmove.
    const std::int32_t rest = pending.count - p;
    for (std::int32_t c = 0; c < pending.streams.GetCount(); ++c)
    {
        float* from = pending.streams.Get(c)->GetWriteSamples();
        std::memcpy(packet.streams.Get(c)->GetWriteSamples(), from, sizeof(float) * static_cast<std::size_t>(p));
        std::memmove(from, from + p, sizeof(float) * static_cast<std::size_t>(rest));
    }
    packet.count = p;
    // The loop stops at the first event at or after p, so the events must be in time order or
    // earlier ones behind it would be missed. An event exactly at p belongs to the next packet.
    pending.midi->Sort();
    for (const MIDI::CMIDIEvent& event : pending.midi->GetEventArray())
    {
        if (event.GetTimeStamp() >= p)
            break;
        packet.midi->ReceiveEvent(event);
    }
    // The remaining events must follow the samples that moved to the front, so that both are again
    // timed from the half's first sample.
    pending.midi->Advance(p);
    pending.count = rest;
}

void CNetworkSendQueue::ClearPending()
{
    const QueueGuard guard(m_lock);
    m_pending->Clear();
    // Without emptying the waiting half too, the next take or append would bring its old blocks
    // back. Property changes and the packet half are kept.
    const QueueGuard waiting(m_waitingLock);
    m_waiting->Clear();
}

} // namespace Orvex::Audio::DSP::Filters
