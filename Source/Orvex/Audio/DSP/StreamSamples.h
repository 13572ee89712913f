#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"

#include <cstdint>
#include <cstring>

namespace Orvex::Audio::DSP
{

// Writes `value` over `count` samples spaced by `increment` (one sample for an
// increment of 0; a block fill for 1). Audio thread; no allocation.
inline void FillSamples(float* samples, std::int32_t count, std::int32_t increment, float value)
{
    if (samples == nullptr || count <= 0)
        return;
    if (increment == 0)
    {
        *samples = value;
        return;
    }
    if (increment == 1)
    {
        if (value == 0.0F)
            std::memset(samples, 0, sizeof(float) * static_cast<std::size_t>(count));
        else
            for (std::int32_t k = 0; k < count; ++k)
                samples[k] = value;
        return;
    }
    for (std::int32_t k = 0; k < count; ++k)
        samples[static_cast<std::int64_t>(k) * increment] = value;
}

// True when the float's exponent field is 0: zero or subnormal.
inline bool IsZeroOrDenormal(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000U) == 0;
}

// The samples of a stream for reading; a missing stream or buffer reads as one
// 0 with increment 0.
struct ReadView
{
    const float* samples;
    std::int64_t increment;

    static ReadView Of(const IAudioStream* stream)
    {
        static const float kZero = 0.0F;
        const float* samples = stream != nullptr ? stream->GetSamples() : nullptr;
        if (samples == nullptr)
            return {&kZero, 0};
        return {samples, stream->GetIncrement()};
    }

    float operator[](std::int64_t k) const { return samples[k * increment]; }
};

} // namespace Orvex::Audio::DSP
