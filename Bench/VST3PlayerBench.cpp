// The VST3 player's block (process of a CVST3Plug over the gain package's
// script, its ProcessData made once) against the scripting filter's own
// Process over the same script, stereo at 48 kHz: see PlayerBenchBaseline.h
// for the timing and the counters.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

namespace Vst = Steinberg::Vst;
using OrvexExt::VST3Plugin::CVST3Plug;

// Times one audio block through a VST3 player object against the same filter instance run by the
// shared baseline. The plug is taken through the VST3 start-up calls, then a ProcessData is wired
// once to fixed stereo buffers. Measure receives two callbacks: one refills the input with the
// next stretch of signal, the other processes it. The plug is released only after the measuring
// and the buffers are done with.
void BM_Vst3PlayerBlock(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    PluginsFilters::CHalvaneFilter* filter = HalvaneBench::MakeGainPackageFilter();
    definition.filter = filter;
    auto* plug = new CVST3Plug(definition, *HalvaneBench::PlayerBenchHome().settings, &timers);
    plug->initialize(nullptr);
    plug->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
    plug->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, samples, 48000.0};
    plug->setupProcessing(setup);
    plug->setActive(1);
    plug->setProcessing(1);

    {
        // ProcessData reaches these samples through raw pointers, so the vectors must not be
        // resized while measuring; the refill writes in place.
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
        // Zeroed, so the event, parameter change and context pointers are null and the block
        // carries audio only.
        Vst::ProcessData data{};
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        HalvaneBench::CMusicBlocks signal = HalvaneBench::MakePlayerBenchSignal(samples);
        baseline.Measure(
            state, *filter,
            [&] {
                // Both channels are read from the same block of the signal before Advance moves
                // on.
                for (int c = 0; c < 2; ++c)
                    for (std::int32_t k = 0; k < samples; ++k)
                        in[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = signal.At(c, k);
                signal.Advance();
            },
            [&] {
                plug->process(data);
                benchmark::DoNotOptimize(out[0].data());
            });
    }
    // VST3 objects are reference counted, so release stands where a delete would.
    plug->release();
}

} // namespace

// The same function is registered twice, with a plain and a paced set of arguments.
BENCHMARK(BM_Vst3PlayerBlock)->Apply(HalvaneBench::PlayerBenchArguments);
BENCHMARK(BM_Vst3PlayerBlock)->Apply(HalvaneBench::PacedPlayerBenchArguments);
