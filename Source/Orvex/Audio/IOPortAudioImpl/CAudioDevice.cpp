/*
 * Describes one PortAudio device from the record fetched at construction and passes format checks
 * and session opening to CAudioSession, naming itself as both input and output. Without a record
 * the name is null and the channel counts and default rate are 0.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioDevice.h"

#include "Orvex/Audio/IOPortAudioImpl/CAudioSession.h"
#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"

namespace Orvex::Audio::IOPortAudioImpl
{

CAudioDevice::CAudioDevice(PaDeviceIndex index, IO::IAudioSubSystem* subSystem)
    : m_info(PortAudio().getDeviceInfo(index)), m_deviceIndex(index), m_subSystem(subSystem)
{
}

const char* CAudioDevice::GetName() const
{
    return m_info != nullptr ? m_info->name : nullptr;
}

std::int32_t CAudioDevice::GetInputChannelsCount() const
{
    return m_info != nullptr ? m_info->maxInputChannels : 0;
}

std::int32_t CAudioDevice::GetOutputChannelsCount() const
{
    return m_info != nullptr ? m_info->maxOutputChannels : 0;
}

bool CAudioDevice::IsSampleRateSupported(double sampleRate) const
{
    // Tests both directions together with all their channels; a direction without channels is left
    // out of the query.
    return CAudioSession::IsFormatSupported(this, this, sampleRate);
}

double CAudioDevice::GetDefaultSampleRate() const
{
    // The comparison turns a negative or NaN rate into 0 as well.
    return m_info != nullptr && m_info->defaultSampleRate > 0.0 ? m_info->defaultSampleRate : 0.0;
}

IO::IAudioSession* CAudioDevice::OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                             std::int32_t outputChannels) const
{
    return CAudioSession::Open(this, this, inputChannels, outputChannels, sampleRate, blockSize);
}

} // namespace Orvex::Audio::IOPortAudioImpl
