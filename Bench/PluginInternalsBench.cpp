// The plug-in internals' whole block cycle, driven as a host's processor
// drives it, around a filter that only copies its stereo input: against a
// plain stereo copy of the same block ("ratio"), and as a fraction of the
// block's real-time budget at 48 kHz ("budget"). Once with steady inputs, once
// with 48 parameters changing every block.
#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::COfflinePluginHome;

COfflinePluginHome& Home()
{
    static COfflinePluginHome home;
    return home;
}

void BlockCycle(benchmark::State& state, std::int32_t changingParams)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    COfflinePluginDriver::Options options;
    options.shape = {changingParams, 0, 0, 0, 0};
    COfflinePluginDriver driver(*Home().settings, options);
    driver.Setup(48000.0, samples);
    driver.Block(samples);

    std::vector<float> in(static_cast<std::size_t>(samples) * 2, 0.25F);
    std::vector<float> out(in.size());
    int block = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            for (std::int32_t p = 1; p <= changingParams; ++p)
                (*driver.hostInputs)[p].SetValue((block + p) % 10);
            ++block;
            driver.Block(samples);
        },
        [&] {
            for (std::size_t k = 0; k < in.size(); ++k)
                out[k] = in[k];
            benchmark::DoNotOptimize(out.data());
        });
    const double budgetNs = samples / 48000.0 * 1e9;
    state.counters["budget"] = state.counters["ns/call"] / budgetNs;
}

void BM_PluginBlockCycle(benchmark::State& state)
{
    BlockCycle(state, 0);
}

void BM_PluginBlockCycle48Params(benchmark::State& state)
{
    BlockCycle(state, 48);
}

BENCHMARK(BM_PluginBlockCycle)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_PluginBlockCycle48Params)->Arg(64)->Arg(256)->Arg(1024);

} // namespace
