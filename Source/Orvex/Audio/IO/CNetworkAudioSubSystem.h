#pragma once

#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/TPointerListView.h"

#include <vector>

namespace Orvex::Audio::IO
{

// The "Network Audio" driver type: always the last sub-system of the audio
// system, with exactly one device, which it owns. The process-wide one comes
// from NetworkAudioSubSystemInstance and outlives the audio system's
// Terminate and Initialize. GUI thread.
class CNetworkAudioSubSystem : public IAudioSubSystem
{
public:
    static constexpr const char* kName = "Network Audio";

    CNetworkAudioSubSystem();
    CNetworkAudioSubSystem(const CNetworkAudioSubSystem&) = delete;
    CNetworkAudioSubSystem& operator=(const CNetworkAudioSubSystem&) = delete;

    const char* GetName() const override { return kName; }
    const Containers::IConstVector<IAudioDevice>& GetDevices() const override { return m_deviceView; }
    // One device serves input and output.
    bool AllowsSeparateDevices() const override { return false; }
    // False without an input device; true when the output device is null or
    // the input device, else when both have the same index. Any rate.
    bool IsFormatSupported(const IAudioDevice* input, const IAudioDevice* output, double sampleRate) const override;
    // Takes this sub-system's own device at the input device's index (null
    // without an input device or for an index it lacks) and opens a network
    // session on it, with no output channel when no output device is given.
    IAudioSession* OpenSession(const IAudioDevice* input, const IAudioDevice* output, double sampleRate,
                               std::int32_t blockSize, std::int32_t inputChannels,
                               std::int32_t outputChannels) const override;
    const IAudioDevice* GetDefaultInputDevice() const override { return GetDevice(0); }
    const IAudioDevice* GetDefaultOutputDevice() const override { return GetDevice(0); }

    // The device at that position of the list; null outside it.
    CNetworkAudioDevice* GetDevice(std::int32_t index) const;

private:
    // The one device; the list names it for the read-only view.
    CNetworkAudioDevice m_device;
    std::vector<CNetworkAudioDevice*> m_deviceList;
    TPointerListView<IAudioDevice, CNetworkAudioDevice> m_deviceView{&m_deviceList};
};

} // namespace Orvex::Audio::IO
