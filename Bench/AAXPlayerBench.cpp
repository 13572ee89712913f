// The AAX player's render call against the offline driver's block of the
// same internals and filter: RenderAudio of one instance over an empty test
// filter ("ratio" against the driver's Block on buffers of the same signal),
// stereo at 48 kHz, 64 and 512 samples. "overhead/budget" is the render's
// extra time per call as a fraction of the 64-sample budget (1.333 ms); it
// stays below 0.01.
#include "AudioBenchRatio.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Platform/PluginFormats/AaxTestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::COfflinePluginHome;
using OrvexTest::Audio::CPluginTestFilter;

COfflinePluginHome& AaxHome()
{
    static COfflinePluginHome home;
    return home;
}

CPluginTestFilter::Shape EmptyAaxShape()
{
    CPluginTestFilter::Shape shape;
    shape.params = 0;
    shape.strings = 0;
    shape.outputParams = 0;
    shape.privateOutputs = 0;
    shape.outputStrings = 0;
    return shape;
}

void BM_AaxPlayerRender(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new CPluginTestFilter(EmptyAaxShape());
    OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
    environment.settings = AaxHome().settings.get();
    environment.timers = &timers;
    std::unique_ptr<OrvexExt::AAXPlugin::CAAXPluginParameters> instance(
        OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
    AaxTesting::CAaxController controller;
    AaxTesting::CAaxTransport transport;
    instance->Initialize(&controller, &transport, nullptr);
    AaxTesting::CAaxRenderContext context(controller, 2, 2, samples);

    COfflinePluginDriver::Options options;
    options.shape = EmptyAaxShape();
    COfflinePluginDriver driver(*AaxHome().settings, options);
    driver.Setup(48000.0, samples);
    driver.Block(samples);

    // The driver's signal; refilled before every call, so nothing decays.
    const auto refill = [&] {
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                context.input[c][static_cast<std::size_t>(k)] =
                    0.25F * static_cast<float>(std::sin(0.01 * (k + 1) * (c + 1)));
    };
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            refill();
            context.Render(&OrvexExt::AAXPlugin::RenderAudio, samples);
            benchmark::DoNotOptimize(context.output[0].data());
        },
        [&] {
            refill();
            driver.Block(samples);
            benchmark::DoNotOptimize(context.output[0].data());
        });
    const double ratio = state.counters["ratio"];
    const double renderNs = state.counters["ns/call"];
    const double baselineNs = ratio > 0.0 ? renderNs / ratio : renderNs;
    state.counters["overhead/budget"] = (renderNs - baselineNs) / (64.0 / 48000.0 * 1e9);
    driver.Shutdown();
}

} // namespace

BENCHMARK(BM_AaxPlayerRender)->Arg(64)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);
