// The VST3 player's block against the offline driver's block of the same
// internals and filter: process of a CVST3Plug over an empty test filter
// ("ratio" against the driver's Block on buffers of the same signal), stereo
// at 48 kHz, 64 and 512 samples, with its ProcessData made once.
// "overhead/budget" is the component's extra time per block as a fraction of
// the 64-sample budget (1.333 ms); it stays below 0.01.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

namespace Vst = Steinberg::Vst;
using HalvaneBench::PlayerBenchSignal;
using OrvexExt::VST3Plugin::CVST3Plug;

void BM_Vst3PlayerBlock(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new OrvexTest::Audio::CPluginTestFilter(HalvaneBench::EmptyPlayerShape());
    auto* plug = new CVST3Plug(definition, *HalvaneBench::PlayerBenchHome().settings, &timers);
    plug->initialize(nullptr);
    plug->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
    plug->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, samples, 48000.0};
    plug->setupProcessing(setup);
    plug->setActive(1);
    plug->setProcessing(1);

    {
        HalvaneBench::CPlayerBlockBaseline baseline(samples);
        std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(samples)));
        std::vector<std::vector<float>> out = in;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        Vst::AudioBusBuffers inputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputs;
        Vst::AudioBusBuffers outputBus{};
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outputs;
        Vst::ProcessData data{};
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        baseline.Measure(
            state,
            [&] {
                for (int c = 0; c < 2; ++c)
                    for (std::int32_t k = 0; k < samples; ++k)
                        in[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = PlayerBenchSignal(c, k);
            },
            [&] {
                plug->process(data);
                benchmark::DoNotOptimize(out[0].data());
            });
    }
    plug->release();
}

} // namespace

BENCHMARK(BM_Vst3PlayerBlock)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
