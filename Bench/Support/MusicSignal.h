#pragma once

// The input of the benchmarks that meter their blocks: a meter met by the
// same few samples every block (one slope, its largest sample always at the
// end) would be timed on one case of its forms, not on what a host's blocks
// bring.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HalvaneBench
{

// A music-like signal repeating every `period` samples: partials near 94,
// 281, 656, 1,594 and 4,031 Hz on whole turns of the period, and a little
// noise; peaks about 0.6.
inline float MusicSignal(int channel, std::int64_t k, std::int64_t period, double rate)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kPartials[][2] = {{94.0, 0.22}, {281.0, 0.15}, {656.0, 0.1}, {1594.0, 0.06}, {4031.0, 0.03}};
    const std::int64_t at = k % period;
    double value = 0.0;
    for (const auto& partial : kPartials)
    {
        const double turns = std::max(1.0, std::round(partial[0] * static_cast<double>(period) / rate));
        value += partial[1] * std::sin(2.0 * kPi * turns * static_cast<double>(at) / static_cast<double>(period) +
                                       0.7 * channel + partial[0] * 1e-3);
    }
    // A fixed hash of the position: the same noise on every turn.
    std::uint32_t h = static_cast<std::uint32_t>(at) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    value += 0.02 * (static_cast<double>(h & 0xFFFF) / 32768.0 - 1.0);
    return static_cast<float>(value);
}

// Consecutive blocks of MusicSignal for one side of a benchmark, kBlocks of
// them in turn: At reads the current block, Advance moves to the next. Two
// sides that advanced as often read the same block.
class CMusicBlocks
{
public:
    static constexpr int kBlocks = 8;

    CMusicBlocks(int channels, std::int32_t samples, double rate) : m_samples(samples)
    {
        const std::int64_t period = std::int64_t{kBlocks} * samples;
        m_values.resize(static_cast<std::size_t>(channels * period));
        for (int c = 0; c < channels; ++c)
            for (std::int64_t k = 0; k < period; ++k)
                m_values[static_cast<std::size_t>(c * period + k)] = MusicSignal(c, k, period, rate);
    }

    float At(int channel, std::int32_t k) const
    {
        const std::int64_t period = std::int64_t{kBlocks} * m_samples;
        return m_values[static_cast<std::size_t>(channel * period + std::int64_t{m_block} * m_samples + k)];
    }
    void Advance() { m_block = m_block + 1 == kBlocks ? 0 : m_block + 1; }

private:
    std::int32_t m_samples;
    int m_block = 0;
    std::vector<float> m_values;
};

} // namespace HalvaneBench
