/*
 * Presents a network audio device as a MIDI port. Both open calls make the same session class, and
 * the last argument picks the direction; the session attaches itself to the audio device as it is
 * built.
 */
#include "Orvex/Audio/MIDIIO/CNetworkMIDIDevice.h"

#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/MIDIIO/CNetworkMIDISession.h"

namespace Orvex::Audio::MIDIIO
{

CNetworkMIDIDevice::CNetworkMIDIDevice(IO::CNetworkAudioDevice& audioDevice) : m_audioDevice(audioDevice) {}

const char* CNetworkMIDIDevice::GetName() const
{
    return m_audioDevice.GetName();
}

IMIDIInputSession* CNetworkMIDIDevice::OpenInputSession(std::int32_t bufferSize,
                                                        const System::ITimeProvider* clock) const
{
    // The caller owns the session; deleting it is what detaches it from the audio device.
    return new CNetworkMIDISession(m_audioDevice, bufferSize, clock, false);
}

IMIDIOutputSession* CNetworkMIDIDevice::OpenOutputSession(std::int32_t bufferSize, const System::ITimeProvider* clock,
                                                          double) const
{
    return new CNetworkMIDISession(m_audioDevice, bufferSize, clock, true);
}

} // namespace Orvex::Audio::MIDIIO
