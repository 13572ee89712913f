#pragma once

#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"

namespace Orvex::Audio::IO
{
class CNetworkAudioDevice;
}

namespace Orvex::Audio::MIDIIO
{

// The MIDI port of a network audio device (named after it, interface
// "Network MIDI"), both input and output: MIDI travels inside that device's
// audio streams. Its sessions attach to the network audio device, which
// outlives them and this device.
class CNetworkMIDIDevice : public IMIDIDevice
{
public:
    static constexpr const char* kInterfaceName = "Network MIDI";

    explicit CNetworkMIDIDevice(IO::CNetworkAudioDevice& audioDevice);

    const char* GetName() const override;
    const char* GetInterfaceName() const override { return kInterfaceName; }
    std::int32_t GetIndex() const override { return -1; }
    bool IsInput() const override { return true; }
    bool IsOutput() const override { return true; }
    // A new network MIDI input session, which becomes the audio device's MIDI
    // input target.
    IMIDIInputSession* OpenInputSession(std::int32_t bufferSize, const System::ITimeProvider* clock) const override;
    // A new network MIDI output session, which becomes the audio device's MIDI
    // output source; the latency is not used.
    IMIDIOutputSession* OpenOutputSession(std::int32_t bufferSize, const System::ITimeProvider* clock,
                                          double latency) const override;

    IO::CNetworkAudioDevice& GetAudioDevice() const { return m_audioDevice; }

private:
    IO::CNetworkAudioDevice& m_audioDevice;
};

} // namespace Orvex::Audio::MIDIIO
