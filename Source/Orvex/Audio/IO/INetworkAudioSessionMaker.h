#pragma once

#include <cstdint>

namespace Orvex::Audio::IO
{

class CNetworkAudioDevice;
class IAudioSession;

// Opens the network audio sessions of the network audio device: the TCP
// transport's session, installed by the engine with
// CNetworkAudioDevice::SetSessionMaker. GUI thread.
class INetworkAudioSessionMaker
{
public:
    // A new session (opened, stopped) over the device, whose settings it reads
    // when it starts and whose MIDI slots it serves; null on failure. A
    // negative channel count keeps the session's default.
    virtual IAudioSession* OpenNetworkSession(const CNetworkAudioDevice& device, std::int32_t inputChannels,
                                              std::int32_t outputChannels, double sampleRate,
                                              std::int32_t blockSize) = 0;
    virtual ~INetworkAudioSessionMaker() = default;
};

} // namespace Orvex::Audio::IO
