#pragma once

#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/TPointerListView.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioDevice.h"

#include <portaudio.h>

#include <memory>
#include <vector>

namespace Orvex::Audio::IOPortAudioImpl
{

// One PortAudio host API and its devices, in PortAudio's order within the
// host API. Every Linux host API lets input and output come from two devices.
class CAudioSubSystem : public IO::IAudioSubSystem
{
public:
    // Fetches the host API's record and builds its devices.
    explicit CAudioSubSystem(PaHostApiIndex hostApiIndex);
    CAudioSubSystem(const CAudioSubSystem&) = delete;
    CAudioSubSystem& operator=(const CAudioSubSystem&) = delete;

    const char* GetName() const override;
    const Containers::IConstVector<IO::IAudioDevice>& GetDevices() const override { return m_deviceView; }
    bool AllowsSeparateDevices() const override { return true; }
    bool IsFormatSupported(const IO::IAudioDevice* input, const IO::IAudioDevice* output,
                           double sampleRate) const override;
    IO::IAudioSession* OpenSession(const IO::IAudioDevice* input, const IO::IAudioDevice* output, double sampleRate,
                                   std::int32_t blockSize, std::int32_t inputChannels,
                                   std::int32_t outputChannels) const override;
    // The host API's defaults; null when it has none.
    const IO::IAudioDevice* GetDefaultInputDevice() const override;
    const IO::IAudioDevice* GetDefaultOutputDevice() const override;

    PaHostApiIndex GetHostApiIndex() const { return m_hostApiIndex; }
    const PaHostApiInfo* GetHostApiInfo() const { return m_hostApiInfo; }

private:
    const IO::IAudioDevice* FindDevice(PaDeviceIndex index) const;

    std::vector<std::unique_ptr<CAudioDevice>> m_devices;
    std::vector<CAudioDevice*> m_deviceList;
    IO::TPointerListView<IO::IAudioDevice, CAudioDevice> m_deviceView{&m_deviceList};
    const PaHostApiInfo* m_hostApiInfo;
    PaHostApiIndex m_hostApiIndex;
};

} // namespace Orvex::Audio::IOPortAudioImpl
