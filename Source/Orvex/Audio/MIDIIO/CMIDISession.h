#pragma once

#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"

#include <portmidi.h>

#include <cstdint>
#include <memory>

namespace Orvex::Audio::MIDIIO
{

// One open PortMidi port, read or written in events whose times are seconds
// on the session clock (PortMidi's milliseconds only at this boundary). The
// transfer buffer is made at opening, so reading and writing allocate
// nothing. No lock: one reader or one writer at a time.
class CMIDISession : public IMIDIInputSession, public IMIDIOutputSession
{
public:
    // Takes the open stream; a buffer size of 0 (or below) moves events one
    // at a time. The clock (may be null: PortTime) must outlive the session.
    CMIDISession(PortMidiStream* stream, const System::ITimeProvider* clock, std::int32_t bufferSize);
    ~CMIDISession() override;
    CMIDISession(const CMIDISession&) = delete;
    CMIDISession& operator=(const CMIDISession&) = delete;

    // The time function handed to PortMidi: the clock in milliseconds,
    // rounded half up; 0 without a clock.
    static PmTimestamp SessionTime(void* clock);

    double GetTime() const override;
    bool HasEvents() const override;
    // A read event has 3 bytes and its time in seconds.
    bool ReadEvent(MIDI::IMIDIEvent& event) override;
    std::int32_t ReadEvents(Containers::IVector<MIDI::IMIDIEvent>& events) override;
    // Refuses an event of more than 4 bytes.
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override;
    // Written in chunks of the buffer size; a chunk holding an event of more
    // than 4 bytes is not written, and nothing after it.
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override;

private:
    PortMidiStream* m_stream;
    std::unique_ptr<PmEvent[]> m_events;
    std::int32_t m_bufferSize;
    const System::ITimeProvider* m_clock;
};

} // namespace Orvex::Audio::MIDIIO
