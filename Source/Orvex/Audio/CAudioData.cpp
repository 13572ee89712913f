#include "Orvex/Audio/CAudioData.h"

#include <algorithm>

namespace Orvex::Audio
{

CAudioData::CAudioData(double sampleRate, std::int32_t samplesCount, std::int32_t channels)
    : m_sampleRate(sampleRate), m_samplesCount(static_cast<std::uint64_t>(std::max(samplesCount, 0)))
{
    SetChannelsCount(channels);
    for (DSP::CAudioStream& stream : m_channels)
    {
        const std::int32_t length = std::max(samplesCount, 0);
        stream.SetBuffer(length > 0 ? new float[static_cast<std::size_t>(length)]() : nullptr, 0, length > 0);
        stream.SetLength(length);
        stream.SetIncrement(1);
    }
}

void CAudioData::SetChannelsCount(std::int32_t count)
{
    // Fresh streams: a kept stream could point into a buffer that a dropped
    // stream owned.
    Channels fresh(std::max(count, 0));
    m_channels = std::move(fresh);
}

} // namespace Orvex::Audio
