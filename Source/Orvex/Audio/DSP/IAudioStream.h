#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP
{

// One channel of 32-bit float samples: sample k lies at GetSamples() + k *
// GetIncrement(); an increment of 0 makes one value stand for every sample.
// The silent flag marks a block as silence without touching its samples; a
// stream whose clear is still pending zeroes its samples on the next access,
// which is why every reader goes through GetSamples or GetWriteSamples.
// Audio thread: no operation allocates, locks or blocks.
class IAudioStream
{
public:
    // Write access: performs a pending clear, clears the silent flag.
    virtual float* GetWriteSamples() = 0;
    // Read access: performs a pending clear; the silent flag is unchanged.
    virtual const float* GetSamples() const = 0;
    virtual std::int32_t GetLength() const = 0;
    virtual std::int32_t GetIncrement() const = 0;
    virtual bool IsSilent() const = 0;
    virtual void SetSilent(bool silent) = 0;
    virtual ~IAudioStream() = default;
};

} // namespace Orvex::Audio::DSP
