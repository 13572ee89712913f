// The VST 2 player's block against the offline driver's block of the same
// internals and filter: processReplacing of a CVSTPlug over an empty test
// filter ("ratio" against the driver's Block on buffers of the same signal),
// stereo at 48 kHz, 64 and 512 samples. "overhead/budget" is the effect's
// extra time per block as a fraction of the 64-sample budget (1.333 ms); it
// stays below 0.01.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

using OrvexExt::VSTPlugin::CVSTPlug;

VstIntPtr BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_VstPlayerBlock(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new OrvexTest::Audio::CPluginTestFilter(HalvaneBench::EmptyPlayerShape());
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{HalvaneBench::PlayerBenchHome().settings.get(), &timers};
    CVSTPlug effect(&BenchHost, definition, environment);
    AEffect* record = effect.getAeffect();
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0F);
    record->dispatcher(record, effSetBlockSize, 0, samples, nullptr, 0.0F);
    record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);

    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(samples)));
    std::vector<std::vector<float>> out = in;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    baseline.Measure(
        state,
        [&] {
            for (int c = 0; c < 2; ++c)
                for (std::int32_t k = 0; k < samples; ++k)
                    in[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = HalvaneBench::PlayerBenchSignal(c, k);
        },
        [&] {
            record->processReplacing(record, inputs, outputs, samples);
            benchmark::DoNotOptimize(out[0].data());
        });
}

} // namespace

BENCHMARK(BM_VstPlayerBlock)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
