#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/IAudioStream.h"

#include <algorithm>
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

// A gain ramp over pairs of channels: out = mix(g, first, second) per sample,
// the gain moving by `step` after each sample and held within 0..1. Every
// output channel (up to channelLimit unless it is negative) runs the same
// ramp from the stored gain, which is stored back when any channel ran. A
// missing input channel reads as 0; zero and denormal results are written as
// +0. True while the gain is strictly between 0 and 1. Audio thread.
template <typename TMix>
bool RampStreamPairs(const ConstStreamVector& first, const ConstStreamVector& second, StreamVector& output,
                     std::int32_t n, float& gain, float step, std::int32_t channelLimit, TMix mix)
{
    std::int32_t count = output.GetCount();
    if (channelLimit >= 0)
        count = std::min(count, channelLimit);
    float g = gain;
    for (std::int32_t c = 0; c < count; ++c)
    {
        IAudioStream* out = output.GetAt(c);
        if (out == nullptr)
            continue;
        const ReadView a = ReadView::Of(c < first.GetCount() ? first.GetAt(c) : nullptr);
        const ReadView b = ReadView::Of(c < second.GetCount() ? second.GetAt(c) : nullptr);
        float* to = out->GetWriteSamples();
        if (to == nullptr)
            continue;
        const std::int64_t outStep = out->GetIncrement();
        g = gain;
        for (std::int64_t k = 0; k < n; ++k)
        {
            const float mixed = mix(g, a[k], b[k]);
            to[k * outStep] = IsZeroOrDenormal(mixed) ? 0.0F : mixed;
            g = std::max(0.0F, std::min(1.0F, g + step));
        }
    }
    if (count > 0)
        gain = g;
    return gain > 0.0F && gain < 1.0F;
}

} // namespace Orvex::Audio::DSP
