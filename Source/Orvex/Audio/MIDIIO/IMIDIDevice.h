#pragma once

#include <cstdint>

namespace Orvex::System
{
class ITimeProvider;
}

namespace Orvex::Audio::MIDIIO
{

class IMIDIInputSession;
class IMIDIOutputSession;

// One MIDI port. Devices belong to the MIDI system and live until it
// terminates; sessions belong to whoever opened them and must be deleted
// before it terminates. GUI thread.
class IMIDIDevice
{
public:
    virtual const char* GetName() const = 0;
    // The driver interface ("ALSA", "Network MIDI").
    virtual const char* GetInterfaceName() const = 0;
    // The number in the driver layer (-1 for the network device).
    virtual std::int32_t GetIndex() const = 0;
    virtual bool IsInput() const = 0;
    virtual bool IsOutput() const = 0;
    // Null when the device is no input or the driver refuses. A null clock
    // means the driver's own; the clock must outlive the session.
    virtual IMIDIInputSession* OpenInputSession(std::int32_t bufferSize, const System::ITimeProvider* clock) const = 0;
    // Latency in milliseconds. Null when the device is no output or the
    // driver refuses.
    virtual IMIDIOutputSession* OpenOutputSession(std::int32_t bufferSize, const System::ITimeProvider* clock,
                                                  double latency) const = 0;
    virtual ~IMIDIDevice() = default;
};

} // namespace Orvex::Audio::MIDIIO
