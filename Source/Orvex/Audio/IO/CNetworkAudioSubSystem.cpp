/*
 * Serves one embedded network device through the sub-system interface. Lookups go through a
 * one-entry pointer list, so index 0 finds the device and other indexes give null. A session is
 * opened by taking the input's index and resolving it in this list.
 */
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"

namespace Orvex::Audio::IO
{

CNetworkAudioSubSystem::CNetworkAudioSubSystem() : m_deviceList{&m_device}
{
    m_device.SetSubSystem(this);
}

CNetworkAudioDevice* CNetworkAudioSubSystem::GetDevice(std::int32_t index) const
{
    // The sign test comes before the cast: a negative index turned into size_t would become a huge
    // position.
    return index >= 0 && index < static_cast<std::int32_t>(m_deviceList.size())
               ? m_deviceList[static_cast<std::size_t>(index)]
               : nullptr;
}

bool CNetworkAudioSubSystem::IsFormatSupported(const IAudioDevice* input, const IAudioDevice* output, double) const
{
    if (input == nullptr)
        return false;
    if (output == nullptr || output == input)
        return true;
    return input->GetIndex() == output->GetIndex();
}

IAudioSession* CNetworkAudioSubSystem::OpenSession(const IAudioDevice* input, const IAudioDevice* output,
                                                   double sampleRate, std::int32_t blockSize,
                                                   std::int32_t inputChannels, std::int32_t outputChannels) const
{
    const CNetworkAudioDevice* device = input != nullptr ? GetDevice(input->GetIndex()) : nullptr;
    if (device == nullptr)
        return nullptr;
    return device->OpenSession(sampleRate, blockSize, inputChannels, output != nullptr ? outputChannels : 0);
}

} // namespace Orvex::Audio::IO
