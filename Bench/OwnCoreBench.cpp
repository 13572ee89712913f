// Our own core as the standalone's processor (CAudioPluginFromCore) around
// an empty filter, stereo: its Process against the plug-in internals' block
// cycle as a host's processor drives them (the landed BM_PluginBlockCycle's
// driver and filter), batches alternating in one run. Reports "ratio"
// (adapter / block cycle) and "allocs/call".
#include "AudioBenchRatio.h"
#include "OwnCoreBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

using OrvexTest::Audio::COfflinePluginDriver;

void BM_OwnCoreProcessAgainstBlockCycle(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    HalvaneBench::COwnCore core(samples);
    COfflinePluginDriver::Options options;
    options.shape = {0, 0, 0, 0, 0};
    COfflinePluginDriver driver(*HalvaneBench::BenchHome().settings, options);
    driver.Setup(48000.0, samples);
    driver.Block(samples);

    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { core.Block(); }, [&] { driver.Block(samples); });
}

BENCHMARK(BM_OwnCoreProcessAgainstBlockCycle)->Arg(64)->Arg(512);

} // namespace
