#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A contiguous stream that owns its resizable samples; used as scratch
// channels. Any change of the silent flag zeroes the samples, at once or (lazy)
// on the next access. Resizing within the capacity does not allocate.
class CDynamicAudioStream : public IAudioStream
{
public:
    CDynamicAudioStream() = default;
    explicit CDynamicAudioStream(std::int32_t length) { SetLength(length); }

    float* GetWriteSamples() override;
    const float* GetSamples() const override;
    std::int32_t GetLength() const override { return m_samples.GetCount(); }
    std::int32_t GetIncrement() const override { return 1; }
    bool IsSilent() const override { return m_silent; }
    void SetSilent(bool silent) override;

    // A growth first marks the stream not silent, so the new samples are not
    // zeroed behind the caller's back. Added samples are undefined.
    void SetLength(std::int32_t length);
    void SetLazyClear(bool lazy) { m_lazyClear = lazy; }
    std::int32_t GetCapacity() const { return m_samples.GetCapacity(); }

private:
    void PerformClear() const;

    bool m_lazyClear = false;
    mutable Core::TDynamicVector<float> m_samples;
    bool m_silent = false;
    mutable bool m_clearPending = false;
};

} // namespace Orvex::Audio::DSP
