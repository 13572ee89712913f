#pragma once

#include "Orvex/Audio/IO/TCPIO/NetworkStreamRecords.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Audio/DSP/TCircularBuffer.h"
#include "Orvex/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::MIDI
{
class CBufferMIDITarget;
}

namespace Orvex::System
{
class IWorkerTask;
}

namespace Orvex::Audio::IO::TCPIO
{

class CNetworkStreamRegistry;

// The jitter buffer between one network stream and its consumer: one ring of
// samples per channel (all of one power-of-two size, one read position) and a
// queue of MIDI events timed in samples from the read position. Playback
// starts once a pull finds its start level buffered and keeps exactly that
// much; an underrun (fixed pulls) or a fill far above the start level stops it
// until the level is reached again.
//
// The inherited lock (the names lock) guards the client and server names; a
// separate data lock guards everything else, so Push (producer thread: a
// server thread or, in-process, an audio thread) and Pull (consumer thread)
// exclude each other only briefly. Push and Pull never allocate: Prepare
// sizes everything. No operation holds both locks.
class CNetworkStreamBuffer : public System::CCriticalSection
{
public:
    static constexpr const char* kNotConnected = "[NOT CONNECTED]";

    explicit CNetworkStreamBuffer(std::int32_t port);
    ~CNetworkStreamBuffer() override;
    CNetworkStreamBuffer(const CNetworkStreamBuffer&) = delete;
    CNetworkStreamBuffer& operator=(const CNetworkStreamBuffer&) = delete;

    // `channels` rings of `size` samples rounded up to a power of two (old
    // content dropped), and room for at least `size` MIDI events. Allocates.
    void Prepare(std::int32_t channels, std::int32_t size);
    // Stops playback and forgets the fill; ring contents and queued MIDI stay.
    void Reset();
    // Drops every queued MIDI event; waits for nothing but the data lock and
    // allocates nothing.
    void ClearMIDI();
    // Producer side; waits for nothing but the data lock, allocates nothing,
    // then signals the notify target. A mono block fills every channel;
    // missing channels, silent streams and disabled audio write zeros. MIDI
    // events beyond the queue's room, or with a time stamp that is not a
    // finite number, are dropped.
    void Push(const NetworkPushBlock& block);
    // Consumer side. A null `delivered` selects fixed-size pulls (request.count
    // samples or silence); otherwise up to request.count samples are
    // delivered and their number stored there. True while playing and
    // something (or a zero-length request) was delivered. Allocates nothing.
    bool Pull(const NetworkPullRequest& request, std::int32_t* delivered);

    void SetClientName(const char* name);
    void SetServerName(const char* name);
    Core::CCharString GetClientName();
    Core::CCharString GetServerName();

    // Not owned; signalled after every push. Set before the producer starts.
    void SetNotifyTarget(System::IWorkerTask* target) { m_notifyTarget.store(target); }
    void SetAudioEnabled(bool enabled) { m_audioEnabled.store(enabled); }
    void SetMIDIEnabled(bool enabled) { m_midiEnabled.store(enabled); }
    // Set by the owner before streaming (2.0 unless changed).
    void SetOverflowFactor(double factor) { m_overflowFactor = factor; }

    std::int32_t GetPort() const { return m_port; }
    std::int32_t GetChannelsCount();
    std::int32_t GetRingSize();
    std::int32_t GetFill();
    bool IsStarted();
    void SetKeepOnRelease(bool keep) { m_keepOnRelease = keep; }

private:
    friend class CNetworkStreamRegistry;
    using Ring = Core::TCircularBuffer<float>;

    void WriteStream(Ring& ring, const DSP::IAudioStream* stream, std::int32_t count);
    static void WriteZeros(Ring& ring, std::int32_t count);

    Core::CCharString m_clientName;
    Core::CCharString m_serverName;
    std::atomic<bool> m_midiEnabled{true};
    std::atomic<bool> m_audioEnabled{true};
    const std::int32_t m_port;
    std::int32_t m_targetFill = 0;
    double m_overflowFactor = 2.0;
    System::CCriticalSection m_dataLock;
    std::vector<std::unique_ptr<Ring>> m_rings;
    std::int32_t m_readPosition = 0;
    std::unique_ptr<MIDI::CBufferMIDITarget> m_midiEvents;
    std::int32_t m_fill = 0;
    bool m_started = false;
    std::atomic<System::IWorkerTask*> m_notifyTarget{nullptr};
    // Registry only, under the registry's lock.
    bool m_inUse = false;
    bool m_keepOnRelease = false;
};

} // namespace Orvex::Audio::IO::TCPIO
