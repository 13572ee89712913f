// The VST 2 player's block (processReplacing of a CVSTPlug over the gain
// package's script) against the scripting filter's own Process over the
// same script, stereo at 48 kHz: see PlayerBenchBaseline.h for the timing
// and the counters.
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
    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    PluginsFilters::CHalvaneFilter* filter = HalvaneBench::MakeGainPackageFilter();
    definition.filter = filter;
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{HalvaneBench::PlayerBenchHome().settings.get(), &timers};
    CVSTPlug effect(&BenchHost, definition, environment);
    AEffect* record = effect.getAeffect();
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0F);
    record->dispatcher(record, effSetBlockSize, 0, samples, nullptr, 0.0F);
    record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);

    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(samples)));
    std::vector<std::vector<float>> out = in;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    baseline.Measure(
        state, *filter,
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

BENCHMARK(BM_VstPlayerBlock)->Apply(HalvaneBench::PlayerBenchArguments);
