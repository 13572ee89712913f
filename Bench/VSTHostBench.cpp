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
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/TestPlugins/HostTestVst2Config.h"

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

class CBenchVstStreams : public DSP::StreamVector
{
public:
    CBenchVstStreams(std::int32_t channels, std::int32_t length)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            streams.push_back(std::make_unique<DSP::CAudioStream>(buffers.back().data(), length));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override { return streams[static_cast<std::size_t>(index)].get(); }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return streams[static_cast<std::size_t>(index)].get();
    }
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<DSP::CAudioStream>> streams;
};

class CBenchVstTransport : public DSP::ITransportInfo
{
public:
    double GetTempo() const override { return 120.0; }
    std::int32_t GetTimeSignatureNumerator() const override { return 4; }
    std::int32_t GetTimeSignatureDenominator() const override { return 4; }
    bool IsPlaying() const override { return true; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetPositionInSamples() const override { return position; }
    double GetPositionInSeconds() const override { return 0.0; }
    double GetPositionInQuarterNotes() const override { return 0.0; }
    double GetLastBarStartInQuarterNotes() const override { return 0.0; }
    double GetLoopStartInQuarterNotes() const override { return 0.0; }
    double GetLoopEndInQuarterNotes() const override { return 0.0; }
    std::int32_t GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffsetInFrames() const override { return 0.0; }
    std::int64_t position = 0;
};

double MedianOf(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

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
    CBenchVstStreams inputs(2, block);
    CBenchVstStreams outputs(2, block);
    MIDI::CBufferMIDITarget midiIn(16);
    for (int k = 0; k < 16; ++k)
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, static_cast<std::uint8_t>(40 + k), 90, k * (block / 16)));
    MIDI::CBufferMIDITarget midiOut(16);
    CBenchVstTransport transport;
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = block;
    if (withEvents)
    {
        data.midiInput = &midiIn.GetBlockEvents();
        data.midiOutput = &midiOut;
        data.transport = &transport;
    }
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
    const double hostedMedian = MedianOf(hosted);
    const double directMedian = MedianOf(direct);
    state.counters["overhead"] = directMedian > 0.0 ? (hostedMedian - directMedian) / directMedian : 0.0;
    state.counters["adapter ns"] = hostedMedian * 1e9;
    state.counters["direct ns"] = directMedian * 1e9;
    adapter->GetProcessor()->Stop();
    adapter.reset();
    dlclose(module);
}

BENCHMARK(BM_VSTHostOverhead)->Args({64, 0})->Args({512, 0})->Args({64, 1})->Args({512, 1})->MinTime(1.0);

} // namespace
