// The AAX player's render call against the offline driver's block of the
// same internals and filter: RenderAudio of one instance over an empty test
// filter ("ratio" against the driver's Block on buffers of the same signal),
// stereo at 48 kHz, 64 and 512 samples. "overhead/budget" is the render's
// extra time per call as a fraction of the 64-sample budget (1.333 ms); it
// stays below 0.01.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Platform/PluginFormats/AaxTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{

void BM_AaxPlayerRender(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new OrvexTest::Audio::CPluginTestFilter(HalvaneBench::EmptyPlayerShape());
    OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
    environment.settings = HalvaneBench::PlayerBenchHome().settings.get();
    environment.timers = &timers;
    std::unique_ptr<OrvexExt::AAXPlugin::CAAXPluginParameters> instance(
        OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
    AaxTesting::CAaxController controller;
    AaxTesting::CAaxTransport transport;
    instance->Initialize(&controller, &transport, nullptr);
    AaxTesting::CAaxRenderContext context(controller, 2, 2, samples);

    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    baseline.Measure(
        state,
        [&] {
            for (std::size_t c = 0; c < 2; ++c)
                for (std::int32_t k = 0; k < samples; ++k)
                    context.input[c][static_cast<std::size_t>(k)] =
                        HalvaneBench::PlayerBenchSignal(static_cast<int>(c), k);
        },
        [&] {
            context.Render(&OrvexExt::AAXPlugin::RenderAudio, samples);
            benchmark::DoNotOptimize(context.output[0].data());
        });
}

} // namespace

BENCHMARK(BM_AaxPlayerRender)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
