#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/System/CCriticalSection.h"

#include <cstdint>
#include <memory>

namespace Orvex::Audio::DSP
{
class IFilter;
}

namespace Orvex::Audio::DSP::Filters
{

// Blocks travelling from the send filter's audio thread to its connection
// task: the pending half is filled by the audio thread, the packet half is
// taken by the task. Each half holds a sample count, one stream per channel
// and MIDI events timed from the half's first sample. Beside them travel the
// filter's property values: a pending copy (audio thread) and a packet copy
// (task), with their changed marks.
//
// The audio thread never waits: it only tries the queue lock and, when the
// task holds it, keeps the block in a waiting half, moved into the pending half
// by the next block that finds the lock free or by the task's next take
// (properties wait in the caller's own copy likewise). Nothing on the audio thread allocates:
// Setup sizes it all.
class CNetworkSendQueue
{
public:
    struct SHalf
    {
        std::int32_t count = 0;
        Audio::IO::TCPIO::CDynamicStreamSet streams;
        std::unique_ptr<MIDI::CBufferMIDITarget> midi = std::make_unique<MIDI::CBufferMIDITarget>(0);
        void Clear()
        {
            count = 0;
            midi->Clear();
        }
    };

    CNetworkSendQueue();
    CNetworkSendQueue(const CNetworkSendQueue&) = delete;
    CNetworkSendQueue& operator=(const CNetworkSendQueue&) = delete;

    // Sizes both halves and both property copies (allocates; no other thread
    // may use the queue meanwhile).
    void Setup(const IFilter& filter, std::int32_t channels, std::int32_t capacity, std::int32_t midiCapacity);

    // Audio thread. Appends the block behind the pending samples (the pending
    // content is dropped when the block would not fit within the limit,
    // min(max(4 x L, cap), the capacity); only the newest samples are kept
    // then). The cap is two packets, so a packet of more than four blocks
    // still completes. With the lock busy the block waits beside it. False
    // when the block had no streams or no samples, or (only while the task
    // moves waiting blocks in) could not be kept.
    bool TryAppend(const ConstStreamVector* inputs, std::int32_t count,
                   const Containers::IConstVector<MIDI::IConstMIDIEvent>* midi, std::int32_t cap);
    // Audio thread. Moves the changed values of `local` into the pending copy
    // (or beside it, as blocks wait) and clears local's marks; false (local
    // untouched) when neither lock was free.
    bool TryMergeProperties(CFilterProperties& local);

    // Task. The pending property changes move to the packet copy; then the
    // packet takes the pending content when at least `packetSize` samples
    // wait (all of it for 0, exactly packetSize samples otherwise).
    void TakePacket(std::int32_t packetSize);
    // Task. Empties the pending half.
    void ClearPending();

    SHalf& GetPacket() { return *m_packet; }
    CFilterProperties& GetPacketProperties() { return m_packetProperties; }
    std::int32_t GetCapacity() const { return m_capacity; }
    // Guards the filter's status text between the task and the output refresh.
    System::CCriticalSection& GetStatusLock() { return m_statusLock; }

private:
    void Append(SHalf& half, const ConstStreamVector& inputs, std::int32_t count,
                const Containers::IConstVector<MIDI::IConstMIDIEvent>* midi, std::int32_t cap);

    System::CCriticalSection m_lock;
    std::unique_ptr<SHalf> m_pending;
    std::unique_ptr<SHalf> m_packet;
    void MoveWaiting(std::int32_t cap);
    void MoveWaitingProperties();

    // Blocks that found the queue lock busy; the audio thread only tries its
    // lock, the task takes it inside the queue lock.
    System::CCriticalSection m_waitingLock;
    std::unique_ptr<SHalf> m_waiting;
    std::int32_t m_waitingCap = 0;
    CFilterProperties m_waitingProperties;
    CFilterProperties m_pendingProperties;
    CFilterProperties m_packetProperties;
    std::int32_t m_capacity = 0;
    System::CCriticalSection m_statusLock;
};

} // namespace Orvex::Audio::DSP::Filters
