// The block operations on streams against memcpy or a plain loop over the same
// samples: 2 contiguous or 2 interleaved channels, 64 to 1024 samples.
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/StreamSamples.h"

#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace
{

using namespace Orvex::Audio::DSP;
using HalvaneBench::MeasureAgainstBaseline;
using OrvexTest::Audio::MakeInterleaved;
using OrvexTest::Audio::MakeStreams;

// The working set of one run: two inputs and an output of n samples per channel, all in the same
// layout. PlainLoop and the memcpy baseline depend on that match.
struct Channels
{
    std::unique_ptr<Orvex::Audio::CAudioData> a;
    std::unique_ptr<Orvex::Audio::CAudioData> b;
    std::unique_ptr<Orvex::Audio::CAudioData> out;
    bool interleaved;
    int n;
};

// Reads the layout from range(0) and the length from range(1), the order in which StreamArgs
// passes them.
Channels MakeChannels(const benchmark::State& state)
{
    const bool interleaved = state.range(0) != 0;
    const int n = static_cast<int>(state.range(1));
    // A sawtooth between 0 and 0.1 that repeats every 101 samples; channel 1 at k = 20 gives 141 %
    // 101 = 40, so 0.04. The output starts with the same values as the inputs.
    auto value = [](int c, int k) { return 0.001F * static_cast<float>((k * 7 + c) % 101); };
    if (interleaved)
        return {MakeInterleaved(2, n, value), MakeInterleaved(2, n, value), MakeInterleaved(2, n, value), true, n};
    return {MakeStreams(2, n, value), MakeStreams(2, n, value), MakeStreams(2, n, value), false, n};
}

// The plain loop over the same samples: every channel, with its increment.
template <typename TSample>
void PlainLoop(Channels& channels, TSample sample)
{
    for (int c = 0; c < 2; ++c)
    {
        const CAudioStream& a = channels.a->GetStream(c);
        const CAudioStream& b = channels.b->GetStream(c);
        CAudioStream& out = channels.out->GetStream(c);
        // Offset and increment together place a sample: with offset 1 and increment 2, sample 3
        // lies at index 1 + 3 * 2 = 7 of the buffer.
        const float* x = a.GetBuffer() + a.GetOffset();
        const float* y = b.GetBuffer() + b.GetOffset();
        float* o = out.GetBuffer() + out.GetOffset();
        // The output's increment also steps through both inputs, which holds because MakeChannels
        // builds all three alike.
        const std::int64_t step = out.GetIncrement();
        // The callable gets the old output, both inputs and the sample index as a float, so one
        // loop serves both mixing and fading.
        for (std::int64_t k = 0; k < channels.n; ++k)
            o[k * step] = sample(o[k * step], x[k * step], y[k * step], static_cast<float>(k));
    }
    benchmark::ClobberMemory();
}

void CopyStreamsBench(benchmark::State& state)
{
    Channels channels = MakeChannels(state);
    MeasureAgainstBaseline(
        state, [&] { CopyStreams(channels.a->GetStreams(), channels.out->GetStreams(), channels.n); },
        [&] {
            // Interleaved channels share one buffer, so a single copy of 2 * n floats moves both,
            // 512 bytes for n = 64. Contiguous channels need one copy each, 256 bytes for that
            // length.
            if (channels.interleaved)
            {
                std::memcpy(channels.out->GetStream(0).GetBuffer(), channels.a->GetStream(0).GetBuffer(),
                            sizeof(float) * 2 * static_cast<std::size_t>(channels.n));
            }
            else
            {
                for (int c = 0; c < 2; ++c)
                    std::memcpy(channels.out->GetStream(c).GetBuffer(), channels.a->GetStream(c).GetBuffer(),
                                sizeof(float) * static_cast<std::size_t>(channels.n));
            }
            benchmark::ClobberMemory();
        },
        2 * channels.n);
}

void MixStreamsBench(benchmark::State& state)
{
    Channels channels = MakeChannels(state);
    MeasureAgainstBaseline(
        state, [&] { MixStreams(channels.a->GetStreams(), channels.out->GetStreams(), channels.n); },
        [&] { PlainLoop(channels, [](float o, float x, float, float) { return o + x; }); }, 2 * channels.n);
}

void CrossfadeStreamsBench(benchmark::State& state)
{
    Channels channels = MakeChannels(state);
    // From 0.25 the gain would need 3072 samples to reach 1. The longest block has 1024 and ends
    // just below 0.5, so the limit is tested on each sample but never reached.
    const float step = 1.0F / 4096.0F;
    MeasureAgainstBaseline(
        state,
        [&] {
            // Set anew in every call so that each one fades from 0.25, as the plain loop does.
            float gain = 0.25F;
            CrossfadeStreams(channels.a->GetStreams(), channels.b->GetStreams(), channels.out->GetStreams(), channels.n,
                             gain, step, -1);
        },
        [&] {
            PlainLoop(channels, [step](float, float x, float y, float k) {
                // A gain of 0 gives x and 1 gives y: for x = 0.02, y = 0.06 and g = 0.25 the
                // result is 0.03.
                const float g = std::min(1.0F, 0.25F + k * step);
                return g * (y - x) + x;
            });
        },
        2 * channels.n);
}

void StreamArgs(benchmark::internal::Benchmark* bench)
{
    // Two layouts by three lengths make six runs for each benchmark.
    for (const int interleaved : {0, 1})
        for (const int n : {64, 256, 1024})
            bench->Args({interleaved, n});
    bench->ArgNames({"interleaved", "samples"});
}

BENCHMARK(CopyStreamsBench)->Apply(StreamArgs);
BENCHMARK(MixStreamsBench)->Apply(StreamArgs);
BENCHMARK(CrossfadeStreamsBench)->Apply(StreamArgs);

} // namespace
