// Hosting overhead of a VST 2 effect: the adapter's Process against the same
// effect's processReplacing called directly on the same buffers, one run,
// interleaved call by call, medians compared. The effect carries a fixed load
// (32 biquad sections per channel, stereo); the inputs are refilled with
// noise before every call so nothing decays to denormals. Reported:
// "overhead" = (adapter - direct) / direct of the medians, plain and with 16
// MIDI events and a transport per block.
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/TestPlugins/HostTestVst2Config.h"

#include "Support/HostBenchSupport.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Orvex::Audio;

void BM_VSTHostOverhead(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const bool withEvents = state.range(1) != 0;
    void* module = dlopen(HALVANE_BENCH_VST2_BIQUADS, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        state.SkipWithError("the benchmark plug-in does not load");
        return;
    }
    auto* config = reinterpret_cast<HalvaneHostTest::ConfigProc>(dlsym(module, "HalvaneHostTestConfig"))();
    *config = HalvaneHostTest::Config();
    config->timeInfoCanDo = withEvents ? 1 : 0;
    std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter(VSTHost::CreateVSTPluginAdapter(HALVANE_BENCH_VST2_BIQUADS, 0));
    if (adapter == nullptr)
    {
        state.SkipWithError("no adapter");
        dlclose(module);
        return;
    }
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = block;
    adapter->GetProcessor()->Prepare(48000.0, setup);
    HalvaneBench::CHostBenchBlock hostBlock(block, withEvents, false);
    HalvaneBench::CHostBenchStreams& inputs = hostBlock.inputs;
    HalvaneBench::CHostBenchStreams& outputs = hostBlock.outputs;
    HalvaneBench::CHostBenchTransport& transport = hostBlock.transport;
    DSP::FilterProcessData& data = hostBlock.data;
    AEffect* effect = adapter->GetEffect();
    float* in[2] = {inputs.buffers[0].data(), inputs.buffers[1].data()};
    float* out[2] = {outputs.buffers[0].data(), outputs.buffers[1].data()};
    std::minstd_rand random(5);
    std::uniform_real_distribution<float> noise(-0.5F, 0.5F);
    const auto refill = [&] {
        for (auto& buffer : inputs.buffers)
            for (float& sample : buffer)
                sample = noise(random);
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> hosted;
    std::vector<double> direct;
    for (auto _ : state)
    {
        refill();
        const auto start = Clock::now();
        adapter->GetProcessor()->Process(data);
        const auto middle = Clock::now();
        refill();
        const auto again = Clock::now();
        effect->processReplacing(effect, in, out, block);
        const auto end = Clock::now();
        hosted.push_back(std::chrono::duration<double>(middle - start).count());
        direct.push_back(std::chrono::duration<double>(end - again).count());
        transport.position += block;
        benchmark::DoNotOptimize(outputs.buffers[0][0]);
    }
    const double hostedMedian = HalvaneBench::HostBenchMedian(hosted);
    const double directMedian = HalvaneBench::HostBenchMedian(direct);
    state.counters["overhead"] = directMedian > 0.0 ? (hostedMedian - directMedian) / directMedian : 0.0;
    state.counters["adapter ns"] = hostedMedian * 1e9;
    state.counters["direct ns"] = directMedian * 1e9;
    adapter->GetProcessor()->Stop();
    adapter.reset();
    dlclose(module);
}

BENCHMARK(BM_VSTHostOverhead)->Args({64, 0})->Args({512, 0})->Args({64, 1})->Args({512, 1})->MinTime(1.0);

} // namespace
