#pragma once

// The processing of the example DSP scripts (Resources/dsp-scripts) in C++,
// on doubles like the scripts, with the same operations in the same order:
// what the tests compare the examples against, and the native baselines of
// the script benchmarks. Process reads `inputs[channel][frame]` and writes
// `outputs[channel][frame]`; the two may be the same buffers, and either may
// hold floats (as the filter's streams) or doubles (as the scripts' arrays).
#include <cmath>

namespace OrvexTest
{

class CGainReference
{
public:
    explicit CGainReference(double gain) : m_gain(gain) {}

    double Filter(double x) const { return x * m_gain; }

    template <typename TIn, typename TOut>
    void Process(const TIn* const* inputs, TOut* const* outputs, int channels, int n) const
    {
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < n; ++k)
                outputs[c][k] = static_cast<TOut>(Filter(static_cast<double>(inputs[c][k])));
    }

private:
    double m_gain;
};

// Second-order low-pass (direct form I, Q = 0.7071) with a state per channel.
class CLowPassReference
{
public:
    static constexpr int kMaxChannels = 8;

    CLowPassReference(double cutoff, double sampleRate)
    {
        const double w0 = 2 * 3.14159265358979323846 * cutoff / sampleRate;
        const double alpha = std::sin(w0) / (2 * 0.7071);
        const double a0 = 1 + alpha;
        m_b0 = (1 - std::cos(w0)) / 2 / a0;
        m_b1 = (1 - std::cos(w0)) / a0;
        m_b2 = m_b0;
        m_a1 = -2 * std::cos(w0) / a0;
        m_a2 = (1 - alpha) / a0;
    }

    // One sample of channel `c` (below kMaxChannels).
    double Filter(int c, double x)
    {
        State& s = m_state[c];
        const double y = m_b0 * x + m_b1 * s.x1 + m_b2 * s.x2 - m_a1 * s.y1 - m_a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    template <typename TIn, typename TOut>
    void Process(const TIn* const* inputs, TOut* const* outputs, int channels, int n)
    {
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < n; ++k)
                outputs[c][k] = static_cast<TOut>(Filter(c, static_cast<double>(inputs[c][k])));
    }

private:
    struct State
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    State m_state[kMaxChannels];
};

} // namespace OrvexTest
