#pragma once

#include "Orvex/Audio/DSP/IOutputDataSync.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// Counts processed samples and says when the output values are due for a
// refresh: every sampleRate / rate samples. The audio thread advances and
// tests it inside a block; other threads only while blocks are held off.
class COutputDataSync : public IOutputDataSync
{
public:
    bool IsDue() const override { return m_elapsed >= m_period; }
    void Reset() override { m_elapsed = 0; }
    void SetRate(double rate) override;
    double GetRate() const override { return m_rate; }

    void Advance(std::int32_t samplesCount) { m_elapsed += samplesCount; }
    // A new sample rate makes the next test due, so the outputs are refreshed
    // right after every setup.
    void SetSampleRate(double sampleRate);
    std::int32_t GetPeriod() const { return m_period; }

private:
    void UpdatePeriod();

    std::int32_t m_elapsed = 0;
    std::int32_t m_period = 0;
    double m_rate = 0.0;
    double m_sampleRate = 0.0;
};

} // namespace Orvex::Audio::DSP
