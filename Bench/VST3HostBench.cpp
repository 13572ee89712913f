// Hosting overhead of a VST3 plug-in: the host's Process against the same
// plug-in's process called directly with a ProcessData made once, on the
// same buffers, one run, interleaved call by call, medians compared. The
// plug-in carries a fixed load (32 biquad sections per channel, stereo); the
// inputs are refilled with noise before every call so nothing decays to
// denormals. Reported: "overhead" = (host - direct) / direct of the medians,
// plain and with 16 notes, 4 parameter changes and a transport per block.
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/System/ITimerProvider.h"

#include "Support/HostBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Orvex::Audio;

constexpr Steinberg::FUID kBenchVst3ClassID{0x48616C76, 0x54657374, 0x56535433, 0x50726F63};

// The idle timer stays off: the benchmark measures blocks only.
class CBenchVst3Timers : public Orvex::System::ITimerProvider
{
public:
    void StartTimer(std::int32_t, Orvex::Core::ICommand*) override {}
    void StopTimer(Orvex::Core::ICommand*, bool) override {}
};

void BM_VST3HostOverhead(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const bool withEvents = state.range(1) != 0;
    CBenchVst3Timers timers;
    std::unique_ptr<VST3Host::CVST3PluginAdapter> adapter(
        VST3Host::CVST3PluginAdapter::Create(HALVANE_BENCH_VST3_BIQUADS, kBenchVst3ClassID, &timers));
    if (adapter == nullptr)
    {
        state.SkipWithError("the benchmark plug-in does not load");
        return;
    }
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = block;
    adapter->GetProcessor()->Prepare(48000.0, setup);
    HalvaneBench::CHostBenchBlock hostBlock(block, withEvents, true);
    HalvaneBench::CHostBenchStreams& inputs = hostBlock.inputs;
    HalvaneBench::CHostBenchStreams& outputs = hostBlock.outputs;
    HalvaneBench::CHostBenchTransport& transport = hostBlock.transport;
    DSP::FilterProcessData& data = hostBlock.data;

    // The direct call: the plug-in's own processor with a ProcessData made once.
    void* raw = nullptr;
    adapter->GetComponent()->queryInterface(Steinberg::Vst::IAudioProcessor::iid.toTUID(), &raw);
    auto* vstProcessor = static_cast<Steinberg::Vst::IAudioProcessor*>(raw);
    float* in[2] = {inputs.buffers[0].data(), inputs.buffers[1].data()};
    float* out[2] = {outputs.buffers[0].data(), outputs.buffers[1].data()};
    Steinberg::Vst::AudioBusBuffers inBus{2, 0, {in}};
    Steinberg::Vst::AudioBusBuffers outBus{2, 0, {out}};
    Steinberg::Vst::ProcessContext context{};
    context.sampleRate = 48000.0;
    Steinberg::Vst::ProcessData direct{};
    direct.processMode = Steinberg::Vst::kRealtime;
    direct.symbolicSampleSize = Steinberg::Vst::kSample32;
    direct.numSamples = block;
    direct.numInputs = 1;
    direct.numOutputs = 1;
    direct.inputs = &inBus;
    direct.outputs = &outBus;
    direct.processContext = &context;

    auto& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    std::minstd_rand random(5);
    std::uniform_real_distribution<float> noise(-0.5F, 0.5F);
    const auto refill = [&] {
        for (auto& buffer : inputs.buffers)
            for (float& sample : buffer)
                sample = noise(random);
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> hosted;
    std::vector<double> directTimes;
    std::int64_t round = 0;
    for (auto _ : state)
    {
        if (withEvents)
            for (std::int32_t p = 4; p < 8; ++p)
                parameters.OnControllerEdit(static_cast<Steinberg::Vst::ParamID>(100 + p), (round % 10) / 10.0);
        ++round;
        refill();
        const auto start = Clock::now();
        adapter->GetProcessor()->Process(data);
        const auto middle = Clock::now();
        refill();
        const auto again = Clock::now();
        vstProcessor->process(direct);
        const auto end = Clock::now();
        hosted.push_back(std::chrono::duration<double>(middle - start).count());
        directTimes.push_back(std::chrono::duration<double>(end - again).count());
        transport.position += block;
        hostBlock.midiOut.Clear();
        benchmark::DoNotOptimize(outputs.buffers[0][0]);
    }
    const double hostedMedian = HalvaneBench::HostBenchMedian(hosted);
    const double directMedian = HalvaneBench::HostBenchMedian(directTimes);
    state.counters["overhead"] = directMedian > 0.0 ? (hostedMedian - directMedian) / directMedian : 0.0;
    state.counters["host ns"] = hostedMedian * 1e9;
    state.counters["direct ns"] = directMedian * 1e9;
    vstProcessor->release();
    adapter->GetProcessor()->Stop();
}

BENCHMARK(BM_VST3HostOverhead)->Args({64, 0})->Args({512, 0})->Args({64, 1})->Args({512, 1})->MinTime(1.0);

} // namespace
