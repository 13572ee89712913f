#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP
{

// The audio settings a hosting side prepares a hosted processor with.
struct AudioInitParams
{
    double sampleRate = 0.0;
    std::int32_t maxBlockSize = 0;
    // Channels the hosting side connects (-1: all of them).
    std::int32_t inputsCount = -1;
    std::int32_t outputsCount = -1;
    std::int32_t inputBussesCount = 0;
    std::int32_t outputBussesCount = 0;

    bool operator==(const AudioInitParams& other) const
    {
        return sampleRate == other.sampleRate && maxBlockSize == other.maxBlockSize &&
               inputsCount == other.inputsCount && outputsCount == other.outputsCount &&
               inputBussesCount == other.inputBussesCount && outputBussesCount == other.outputBussesCount;
    }
    bool operator!=(const AudioInitParams& other) const { return !(*this == other); }
};

} // namespace Orvex::Audio::DSP
