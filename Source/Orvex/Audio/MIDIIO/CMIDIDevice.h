#pragma once

#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"

#include <portmidi.h>

namespace Orvex::Audio::MIDIIO
{

// One PortMidi port (interface "ALSA" on Linux). Its record belongs to
// PortMidi and is valid until the MIDI system terminates.
class CMIDIDevice : public IMIDIDevice
{
public:
    // Fetches PortMidi's record of the device id.
    explicit CMIDIDevice(PmDeviceID id);

    const char* GetName() const override;
    const char* GetInterfaceName() const override;
    std::int32_t GetIndex() const override { return m_deviceIndex; }
    bool IsInput() const override;
    bool IsOutput() const override;
    // PortMidi stamps received events with the clock when one is given.
    IMIDIInputSession* OpenInputSession(std::int32_t bufferSize, const System::ITimeProvider* clock) const override;
    // The latency is truncated to whole milliseconds.
    IMIDIOutputSession* OpenOutputSession(std::int32_t bufferSize, const System::ITimeProvider* clock,
                                          double latency) const override;

private:
    const PmDeviceInfo* m_info;
    PmDeviceID m_deviceIndex;
};

} // namespace Orvex::Audio::MIDIIO
