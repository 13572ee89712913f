/*
 * Wraps one PortAudio host API: the constructor fetches its record once and builds an object for
 * each of its devices, and the getters answer from that stored record. A null record leaves the
 * device list empty and makes the name and both defaults null. Format checks and session opening
 * go straight to CAudioSession and use no state of this object.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioSubSystem.h"

#include "Orvex/Audio/IOPortAudioImpl/CAudioSession.h"
#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"

namespace Orvex::Audio::IOPortAudioImpl
{

CAudioSubSystem::CAudioSubSystem(PaHostApiIndex hostApiIndex)
    : m_hostApiInfo(PortAudio().getHostApiInfo(hostApiIndex)), m_hostApiIndex(hostApiIndex)
{
    const int count = m_hostApiInfo != nullptr ? m_hostApiInfo->deviceCount : 0;
    for (int k = 0; k < count; ++k)
    {
        // The host API counts its own devices from 0, while a CAudioDevice is built from
        // PortAudio's global index, so k is converted first.
        m_devices.push_back(
            std::make_unique<CAudioDevice>(PortAudio().hostApiDeviceIndexToDeviceIndex(hostApiIndex, k), this));
        // The raw pointer stays valid when m_devices grows, because only the unique_ptr moves and
        // not the device.
        m_deviceList.push_back(m_devices.back().get());
    }
}

const char* CAudioSubSystem::GetName() const
{
    return m_hostApiInfo != nullptr ? m_hostApiInfo->name : nullptr;
}

bool CAudioSubSystem::IsFormatSupported(const IO::IAudioDevice* input, const IO::IAudioDevice* output,
                                        double sampleRate) const
{
    return CAudioSession::IsFormatSupported(input, output, sampleRate);
}

IO::IAudioSession* CAudioSubSystem::OpenSession(const IO::IAudioDevice* input, const IO::IAudioDevice* output,
                                                double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                                std::int32_t outputChannels) const
{
    // Open takes the channel counts before the rate and block size, unlike this method.
    return CAudioSession::Open(input, output, inputChannels, outputChannels, sampleRate, blockSize);
}

const IO::IAudioDevice* CAudioSubSystem::GetDefaultInputDevice() const
{
    return m_hostApiInfo != nullptr ? FindDevice(m_hostApiInfo->defaultInputDevice) : nullptr;
}

const IO::IAudioDevice* CAudioSubSystem::GetDefaultOutputDevice() const
{
    return m_hostApiInfo != nullptr ? FindDevice(m_hostApiInfo->defaultOutputDevice) : nullptr;
}

const IO::IAudioDevice* CAudioSubSystem::FindDevice(PaDeviceIndex index) const
{
    // PortAudio puts paNoDevice in a default field when the host API has no such device.
    if (index == paNoDevice)
        return nullptr;
    for (const CAudioDevice* device : m_deviceList)
    {
        if (device->GetIndex() == index)
            return device;
    }
    return nullptr;
}

} // namespace Orvex::Audio::IOPortAudioImpl
