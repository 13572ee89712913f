#pragma once

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"
#include "Orvex/System/CCriticalSection.h"

#include <cstdint>

namespace Orvex::Audio::IO
{
class CNetworkAudioDevice;
}

namespace Orvex::Audio::MIDIIO
{

// A MIDI session of the network MIDI device: a queue of at most the buffer
// size events, in the order they were sent, attached to the network audio
// device. An input session is the device's MIDI input target (the network
// audio session sends it what it receives; the engine reads it); an output
// session is its MIDI output source (the engine sends to it; the network
// audio session reads it). Attached when built, detached when destroyed.
// Every queue operation runs under the session's lock, as the two ends may
// be different threads; none allocates.
class CNetworkMIDISession : public IMIDIInputSession, public IMIDIOutputSession
{
public:
    CNetworkMIDISession(IO::CNetworkAudioDevice& device, std::int32_t bufferSize, const System::ITimeProvider* clock,
                        bool isOutput);
    // Clears the device's slot for its direction, even when a newer session
    // had replaced this one there: received MIDI is then dropped until
    // another session opens.
    ~CNetworkMIDISession() override;
    CNetworkMIDISession(const CNetworkMIDISession&) = delete;
    CNetworkMIDISession& operator=(const CNetworkMIDISession&) = delete;

    // The clock's time; 0 without one.
    double GetTime() const override;
    bool HasEvents() const override;
    bool ReadEvent(MIDI::IMIDIEvent& event) override;
    std::int32_t ReadEvents(Containers::IVector<MIDI::IMIDIEvent>& events) override;
    // Appends copies with their time stamps while there is room: false when
    // the queue is full (ReceiveEvents keeps what fits).
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override;
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override;

    bool IsOutput() const { return m_isOutput; }

private:
    void Attach(bool attach);
    // Under the lock: drops the first `count` events.
    void RemoveFront(std::int32_t count);

    MIDI::CBufferMIDITarget m_queue;
    IO::CNetworkAudioDevice& m_device;
    const System::ITimeProvider* m_clock;
    bool m_isOutput;
    mutable System::CCriticalSection m_lock;
};

} // namespace Orvex::Audio::MIDIIO
