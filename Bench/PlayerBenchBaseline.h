#pragma once

// What the player benchmarks share. The baseline is what a user would run
// instead of a player: the scripting filter's own Process over the same
// package script (the example gain, on the script JIT, meters on), called
// directly. The player runs a filter of its own over the same script. Both
// are timed alternately in the same run, one block each, on the same signal
// refilled outside the timed region:
// - back to back (range(1) == 0): "cores" is the process's CPU time over the
//   wall time; a worker that spins beside the blocks shows as more than 1;
// - at a device's pace (range(1) == 1): each call starts its own period of
//   the block at 48 kHz (the thread sleeps until then), so a block that wakes
//   another thread and waits for it pays for the wake-ups. Which of the two
//   goes first swaps from pair to pair, and a paced run takes four times the
//   blocks: the 99th percentiles are the tail of a shared machine, and each
//   side's should come from the same stretch of it and from enough blocks.
// Counters: the player's block "mean_us" and "p99_us", the filter's
// "filter_mean_us" and "filter_p99_us", "p99_ratio" and "mean_ratio" (player
// over filter), "p99_ratio_quarters" (the median of the p99 ratios of the
// run's four quarters, each side's blocks of the same stretch of time),
// "p99_of_budget" (the player's p99 over the block's period) and
// "allocs/block" (the player's).
#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptReadiness.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Support/AllocationCounting.h"
#include "Support/BlockTimings.h"
#include "Support/MusicSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace HalvaneBench
{

constexpr double kPlayerBenchRate = 48000.0;

// One home for all player benchmarks of a run (the scripts' logs go there).
inline OrvexTest::Audio::COfflinePluginHome& PlayerBenchHome()
{
    static OrvexTest::Audio::COfflinePluginHome home;
    return home;
}

// The driver's signal: consecutive blocks of a music-like signal, one
// CMusicBlocks per side, refilled before every block (untimed), so nothing
// decays to denormals and the meters see what a host's blocks bring.
inline CMusicBlocks MakePlayerBenchSignal(std::int32_t samples)
{
    return CMusicBlocks(2, samples, kPlayerBenchRate);
}

// A new scripting filter over the example gain script with stereo meters, as
// the gain package's player makes it; its first property set loads it.
inline PluginsFilters::CHalvaneFilter* MakeGainPackageFilter()
{
    PlayerBenchHome();
    PluginsFilters::CHalvaneFilter::FilterSetup setup;
    setup.scriptsFolder = HALVANE_SOURCE_DIR "/Resources/dsp-scripts";
    setup.defaultScriptName = "gain.cxx";
    setup.useScriptParameters = true;
    return new PluginsFilters::CHalvaneFilter(setup, 2, 2);
}

// The baseline: a gain package filter of its own, stereo blocks of n
// samples, Process called directly.
class CPlayerBlockBaseline
{
public:
    explicit CPlayerBlockBaseline(std::int32_t samples)
        : m_samples(samples), m_filter(MakeGainPackageFilter()),
          m_in(OrvexTest::Audio::MakeZeroStreams(2, samples)), m_out(OrvexTest::Audio::MakeZeroStreams(2, samples))
    {
        Orvex::Audio::DSP::ProcessingSetup setup;
        setup.maxBlockSize = samples;
        setup.inputsCount = 2;
        setup.outputsCount = 2;
        m_filter->SetProcessingSetup(kPlayerBenchRate, setup);
        Orvex::Audio::DSP::CFilterProperties properties;
        properties.LoadDefaults(*m_filter);
        m_filter->ApplyProperties(properties);
        properties.ReleaseItems();
        m_block = OrvexTest::Audio::MakeBlock(m_in.get(), m_out.get(), samples);
        m_ready = Halvane::Testing::RunUntilTheScriptRuns(*m_filter, [this] { m_filter->Process(m_block); });
    }
    CPlayerBlockBaseline(const CPlayerBlockBaseline&) = delete;
    CPlayerBlockBaseline& operator=(const CPlayerBlockBaseline&) = delete;

    // Times `block` (the player's call over `playerFilter`; `refill` fills
    // its input before, untimed) and the filter's Process alternately, as
    // the header says. Skips the benchmark when a script does not run.
    template <typename TRefill, typename TBlock>
    void Measure(benchmark::State& state, const PluginsFilters::CHalvaneFilter& playerFilter, TRefill refill,
                 TBlock block)
    {
        if (!m_ready || !Halvane::Testing::RunUntilTheScriptRuns(playerFilter, [&] {
                refill();
                block();
            }))
        {
            state.SkipWithError("the gain script does not run");
            return;
        }
        const bool paced = state.range(1) != 0;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(m_samples / kPlayerBenchRate));
        CBlockTimings player(1u << 20);
        CBlockTimings filter(1u << 20);
        std::uint64_t allocations = 0;
        auto next = std::chrono::steady_clock::now() + period;
        const auto pace = [&] {
            if (!paced)
                return;
            std::this_thread::sleep_until(next);
            next += period;
        };
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto timePlayer = [&] {
            refill();
            pace();
            OrvexBench::CScopedAllocationCounter counter;
            player.Time(block);
            allocations += counter.Count();
        };
        const auto timeFilter = [&] {
            Refill();
            pace();
            filter.Time([this] { m_filter->Process(m_block); });
            benchmark::DoNotOptimize(m_out.get());
        };
        RunInSwappingPairs(state, timePlayer, timeFilter);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double budget = m_samples / kPlayerBenchRate;
        const double quarters = QuartersP99Ratio(player, filter);
        const double filterMean = filter.Mean();
        const double filterP99 = filter.Percentile99();
        const double p99 = player.Percentile99();
        state.counters["mean_us"] = player.Mean() * 1e6;
        state.counters["p99_us"] = p99 * 1e6;
        state.counters["filter_mean_us"] = filterMean * 1e6;
        state.counters["filter_p99_us"] = filterP99 * 1e6;
        state.counters["mean_ratio"] = filterMean > 0.0 ? player.Mean() / filterMean : 0.0;
        state.counters["p99_ratio"] = filterP99 > 0.0 ? p99 / filterP99 : 0.0;
        state.counters["p99_ratio_quarters"] = quarters;
        state.counters["p99_of_budget"] = p99 / budget;
        state.counters["allocs/block"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["cores"] = wall > 0.0 ? (ProcessCpuSeconds() - cpuStart) / wall : 0.0;
        state.SetLabel(paced ? "paced, gain.cxx JIT" : "back to back, gain.cxx JIT");
    }

private:
    void Refill()
    {
        for (int c = 0; c < 2; ++c)
        {
            float* samples = m_in->GetStream(c).GetWriteSamples();
            for (std::int32_t k = 0; k < m_samples; ++k)
                samples[k] = m_signal.At(c, k);
        }
        m_signal.Advance();
    }

    static double ProcessCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    std::int32_t m_samples;
    CMusicBlocks m_signal{MakePlayerBenchSignal(m_samples)};
    std::unique_ptr<PluginsFilters::CHalvaneFilter> m_filter;
    std::unique_ptr<Orvex::Audio::CAudioData> m_in;
    std::unique_ptr<Orvex::Audio::CAudioData> m_out;
    Orvex::Audio::DSP::FilterProcessData m_block;
    bool m_ready = false;
};

// The arguments of every player benchmark: {samples, paced}, a fixed number
// of blocks, back to back and at a device's pace (which take their real
// time: 12,000 pairs are 32 s).
inline void PlayerBenchArguments(benchmark::internal::Benchmark* bench)
{
    bench->Args({64, 0})->Args({512, 0})->ArgNames({"samples", "paced"})->Iterations(3000)->UseRealTime();
}
inline void PacedPlayerBenchArguments(benchmark::internal::Benchmark* bench)
{
    bench->Args({64, 1})->ArgNames({"samples", "paced"})->Iterations(12000)->UseRealTime();
}

} // namespace HalvaneBench
