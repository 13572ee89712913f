#pragma once

#include "Orvex/Audio/DSP/IAudioStream.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A silent stream of any length backed by one value (increment 0): reads see
// zeros without a buffer. It stays silent while the value is 0.
class CEmptyStream : public IAudioStream
{
public:
    explicit CEmptyStream(std::int32_t length = 0) : m_length(length) {}

    float* GetWriteSamples() override { return &m_value; }
    const float* GetSamples() const override { return &m_value; }
    std::int32_t GetLength() const override { return m_length; }
    std::int32_t GetIncrement() const override { return 0; }
    bool IsSilent() const override { return m_value == 0.0F; }
    void SetSilent(bool silent) override
    {
        if (silent)
            m_value = 0.0F;
    }

    void SetLength(std::int32_t length) { m_length = length; }

private:
    float m_value = 0.0F;
    std::int32_t m_length;
};

} // namespace Orvex::Audio::DSP
