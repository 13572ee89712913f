#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A multi-channel block of audio with its sample rate.
class IAudioData
{
public:
    virtual double GetSampleRate() const = 0;
    // Samples per channel.
    virtual std::uint64_t GetSamplesCount() const = 0;
    virtual const Containers::IConstVector<IAudioStream>& GetStreams() const = 0;
    virtual Containers::IVector<IAudioStream>& GetStreams() = 0;
    virtual ~IAudioData() = default;
};

} // namespace Orvex::Audio::DSP
