#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/IAudioData.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/TNCDynamicVector.h"

#include <cstdint>

namespace Orvex::Audio
{

// A multi-channel block of audio: one CAudioStream per channel, each with its
// own buffer or all slices of one interleaved buffer (owned by the first
// stream). Belongs to one thread.
class CAudioData : public DSP::IAudioData
{
public:
    CAudioData() = default;
    // `channels` streams, each owning a zeroed buffer of `samplesCount` floats.
    CAudioData(double sampleRate, std::int32_t samplesCount, std::int32_t channels);
    CAudioData(const CAudioData&) = delete;
    CAudioData& operator=(const CAudioData&) = delete;

    double GetSampleRate() const override { return m_sampleRate; }
    std::uint64_t GetSamplesCount() const override { return m_samplesCount; }
    const Containers::IConstVector<DSP::IAudioStream>& GetStreams() const override { return m_view; }
    Containers::IVector<DSP::IAudioStream>& GetStreams() override { return m_view; }

    void SetSampleRate(double sampleRate) { m_sampleRate = sampleRate; }
    void SetSamplesCount(std::uint64_t count) { m_samplesCount = count; }
    // Resizing drops the previous streams (and the buffers they own).
    void SetChannelsCount(std::int32_t count);
    std::int32_t GetChannelsCount() const { return m_channels.GetCount(); }
    DSP::CAudioStream& GetStream(std::int32_t index) { return m_channels[index]; }
    const DSP::CAudioStream& GetStream(std::int32_t index) const { return m_channels[index]; }

private:
    using Channels = Core::TNCDynamicVector<DSP::CAudioStream>;

    double m_sampleRate = 0.0;
    std::uint64_t m_samplesCount = 0;
    Channels m_channels;
    Containers::TVectorAdapter<DSP::CAudioStream, DSP::IAudioStream, Channels> m_view{&m_channels};
};

} // namespace Orvex::Audio
