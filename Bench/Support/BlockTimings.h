#pragma once

// Timings of single blocks for the real-time benchmarks: each call's wall
// time, their mean and 99th percentile, and the ratio of two sides' 99th
// percentiles taken over the same stretches of a run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <vector>

namespace HalvaneBench
{

// Mean and 99th percentile of timed calls, in seconds.
class CBlockTimings
{
public:
    explicit CBlockTimings(std::size_t capacity) { m_seconds.reserve(capacity); }

    template <typename TCall>
    void Time(TCall call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto end = std::chrono::steady_clock::now();
        if (m_seconds.size() < m_seconds.capacity())
            m_seconds.push_back(std::chrono::duration<double>(end - start).count());
    }

    double Mean() const
    {
        double sum = 0.0;
        for (const double value : m_seconds)
            sum += value;
        return m_seconds.empty() ? 0.0 : sum / static_cast<double>(m_seconds.size());
    }

    // Of all calls; reorders them (take the stretches first).
    double Percentile99() { return Percentile99Of(m_seconds); }
    // Of `count` calls from the `first`, in the order they were made.
    double Percentile99(std::size_t first, std::size_t count) const
    {
        const auto begin = m_seconds.begin() + static_cast<std::ptrdiff_t>(std::min(first, m_seconds.size()));
        std::vector<double> stretch(begin, begin + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                       count, static_cast<std::size_t>(m_seconds.end() - begin))));
        return Percentile99Of(stretch);
    }
    std::size_t Count() const { return m_seconds.size(); }

private:
    static double Percentile99Of(std::vector<double>& seconds)
    {
        if (seconds.empty())
            return 0.0;
        const std::size_t at = (seconds.size() * 99) / 100;
        std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(at), seconds.end());
        return seconds[at];
    }

    std::vector<double> m_seconds;
};

// The median of the ratios of the 99th percentiles of `timed` over
// `baseline` in each quarter of the run: a noisy stretch of the machine
// moves one quarter, not the figure. The two were timed alternately, so the
// same quarter of each covers the same stretch of time. Take it before the
// whole run's percentiles, which reorder the calls.
inline double QuartersP99Ratio(const CBlockTimings& timed, const CBlockTimings& baseline)
{
    double quarters[4] = {};
    const std::size_t quarter = std::min(timed.Count(), baseline.Count()) / 4;
    for (std::size_t q = 0; q < 4; ++q)
    {
        const double base = baseline.Percentile99(q * quarter, quarter);
        quarters[q] = base > 0.0 ? timed.Percentile99(q * quarter, quarter) / base : 0.0;
    }
    std::sort(std::begin(quarters), std::end(quarters));
    return (quarters[1] + quarters[2]) / 2.0;
}

// Runs `a` and `b` once each per iteration of `state`, which of the two goes
// first swapping from one iteration to the next, so that neither side always
// comes after the other's sleep or cache traffic.
template <typename TA, typename TB>
void RunInSwappingPairs(benchmark::State& state, TA&& a, TB&& b)
{
    bool aFirst = true;
    for (auto _ : state)
    {
        if (aFirst)
        {
            a();
            b();
        }
        else
        {
            b();
            a();
        }
        aFirst = !aFirst;
    }
}

} // namespace HalvaneBench
