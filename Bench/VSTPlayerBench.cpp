// The VST 2 player's block against the offline driver's block of the same
// internals and filter: processReplacing of a CVSTPlug over an empty test
// filter ("ratio" against the driver's Block on buffers of the same signal),
// stereo at 48 kHz, 64 and 512 samples. "overhead/budget" is the effect's
// extra time per block as a fraction of the 64-sample budget (1.333 ms); it
// stays below 0.01.
#include "AudioBenchRatio.h"
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using OrvexExt::VSTPlugin::CVSTPlug;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::COfflinePluginHome;
using OrvexTest::Audio::CPluginTestFilter;

COfflinePluginHome& VstHome()
{
    static COfflinePluginHome home;
    return home;
}

VstIntPtr BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// No parameters, strings or outputs: the block's own cost.
CPluginTestFilter::Shape EmptyShape()
{
    CPluginTestFilter::Shape shape;
    shape.params = 0;
    shape.strings = 0;
    shape.outputParams = 0;
    shape.privateOutputs = 0;
    shape.outputStrings = 0;
    return shape;
}

void BM_VstPlayerBlock(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new CPluginTestFilter(EmptyShape());
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{VstHome().settings.get(), &timers};
    CVSTPlug effect(&BenchHost, definition, environment);
    AEffect* record = effect.getAeffect();
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0F);
    record->dispatcher(record, effSetBlockSize, 0, samples, nullptr, 0.0F);
    record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);

    COfflinePluginDriver::Options options;
    options.shape = EmptyShape();
    COfflinePluginDriver driver(*VstHome().settings, options);
    driver.Setup(48000.0, samples);
    driver.Block(samples);

    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(samples)));
    std::vector<std::vector<float>> out = in;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // The driver's signal; refilled before every block, so nothing decays.
    const auto refill = [&] {
        for (int c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                in[c][k] = 0.25F * static_cast<float>(std::sin(0.01 * (k + 1) * (c + 1)));
    };
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            refill();
            record->processReplacing(record, inputs, outputs, samples);
            benchmark::DoNotOptimize(out[0].data());
        },
        [&] {
            refill();
            driver.Block(samples);
            benchmark::DoNotOptimize(out[0].data());
        });
    const double ratio = state.counters["ratio"];
    const double effectNs = state.counters["ns/call"];
    const double baselineNs = ratio > 0.0 ? effectNs / ratio : effectNs;
    state.counters["overhead/budget"] = (effectNs - baselineNs) / (64.0 / 48000.0 * 1e9);
    driver.Shutdown();
}

} // namespace

BENCHMARK(BM_VstPlayerBlock)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
