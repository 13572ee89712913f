// The AAX player's render call (RenderAudio of one instance over the gain
// package's script) against the scripting filter's own Process over the
// same script, stereo at 48 kHz: see PlayerBenchBaseline.h for the timing
// and the counters.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Platform/PluginFormats/AaxTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{

// The timed side goes through the whole plug-in path: a parameters object is created from the
// definition, initialized against a test controller and transport, and then rendered through the
// context. All of this is built before Measure starts, so only the two lambdas run per block.
void BM_AaxPlayerRender(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    PluginsFilters::CHalvaneFilter* filter = HalvaneBench::MakeGainPackageFilter();
    // The same filter pointer goes into the definition and, dereferenced, to Measure below, so the
    // player and its baseline are set up from one filter object.
    definition.filter = filter;
    OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
    environment.settings = HalvaneBench::PlayerBenchHome().settings.get();
    environment.timers = &timers;
    std::unique_ptr<OrvexExt::AAXPlugin::CAAXPluginParameters> instance(
        OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
    AaxTesting::CAaxController controller;
    AaxTesting::CAaxTransport transport;
    instance->Initialize(&controller, &transport, nullptr);
    AaxTesting::CAaxRenderContext context(controller, 2, 2, samples);

    HalvaneBench::CMusicBlocks signal = HalvaneBench::MakePlayerBenchSignal(samples);
    baseline.Measure(
        state, *filter,
        [&] {
            for (std::size_t c = 0; c < 2; ++c)
                for (std::int32_t k = 0; k < samples; ++k)
                    context.input[c][static_cast<std::size_t>(k)] = signal.At(static_cast<int>(c), k);
            // Moves on only after both channels have read positions 0 to samples - 1, so left and
            // right come from the same stretch of signal.
            signal.Advance();
        },
        [&] {
            context.Render(&OrvexExt::AAXPlugin::RenderAudio, samples);
            benchmark::DoNotOptimize(context.output[0].data());
        });
}

} // namespace

// Both registrations run the same function and differ only in their argument sets; each must
// supply the block size as range(0).
BENCHMARK(BM_AaxPlayerRender)->Apply(HalvaneBench::PlayerBenchArguments);
BENCHMARK(BM_AaxPlayerRender)->Apply(HalvaneBench::PacedPlayerBenchArguments);
