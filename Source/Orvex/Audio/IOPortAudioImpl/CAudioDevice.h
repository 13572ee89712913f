#pragma once

#include "Orvex/Audio/IO/IAudioDevice.h"

#include <portaudio.h>

namespace Orvex::Audio::IOPortAudioImpl
{

// One PortAudio device. Its record belongs to PortAudio and is valid until
// the audio system terminates. Linux host APIs (ALSA, JACK, OSS) name no
// channels and have no control panel.
class CAudioDevice : public IO::IAudioDevice
{
public:
    // Fetches PortAudio's record of the global device index.
    CAudioDevice(PaDeviceIndex index, IO::IAudioSubSystem* subSystem);

    const char* GetName() const override;
    std::int32_t GetIndex() const override { return m_deviceIndex; }
    IO::IAudioSubSystem* GetSubSystem() const override { return m_subSystem; }
    std::int32_t GetInputChannelsCount() const override;
    const char* GetInputChannelName(std::int32_t) const override { return nullptr; }
    std::int32_t GetOutputChannelsCount() const override;
    const char* GetOutputChannelName(std::int32_t) const override { return nullptr; }
    bool HasControlPanel() const override { return false; }
    void ShowControlPanel(Platform::Windowing::WindowHandle) const override {}
    bool IsSampleRateSupported(double sampleRate) const override;
    // PortAudio's default rate of the device (the server's under JACK).
    double GetDefaultSampleRate() const override;
    IO::IAudioSession* OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                   std::int32_t outputChannels) const override;
    Serialization::ISerializable* GetConfiguration() const override { return nullptr; }
    Core::IEventProvider* GetConfigurationChangedEvent() const override { return nullptr; }

    const PaDeviceInfo* GetInfo() const { return m_info; }

private:
    const PaDeviceInfo* m_info;
    PaDeviceIndex m_deviceIndex;
    IO::IAudioSubSystem* m_subSystem;
};

} // namespace Orvex::Audio::IOPortAudioImpl
