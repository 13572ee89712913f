// The crossfaded bypass manager around an identity filter (stereo, 256
// samples), steady and fading, against memcpy of the block; the peak meter
// against a pass taking the block's absolute peak, and through Measure as the
// scripting filter drives it; the delay line against a plain ring.
#include "Orvex/Audio/DSP/CFilterBypassManager.h"
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using HalvaneBench::MeasureAgainstBaseline;
using OrvexTest::Audio::CTestFilter;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

constexpr int kBlock = 256;

float Signal(int c, int k)
{
    return 0.5F * std::sin(0.01F * static_cast<float>(k + 17 * c));
}

void MemcpyBlock(const Orvex::Audio::CAudioData& in, Orvex::Audio::CAudioData& out)
{
    for (int c = 0; c < in.GetChannelsCount(); ++c)
        std::memcpy(out.GetStream(c).GetBuffer(), in.GetStream(c).GetBuffer(), sizeof(float) * kBlock);
    benchmark::ClobberMemory();
}

void BypassManagerBench(benchmark::State& state)
{
    const bool fading = state.range(0) != 0;
    CTestFilter filter(2, 2);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, kBlock);
    manager.SetCrossfadeTime(10.0);
    auto in = MakeStreams(2, kBlock, Signal);
    auto out = MakeZeroStreams(2, kBlock);
    const FilterProcessData block = MakeBlock(in.get(), out.get(), kBlock);
    manager.Process(block);
    bool bypassed = false;
    MeasureAgainstBaseline(
        state,
        [&] {
            if (fading)
            {
                // Each switch reverses the running fade, so it never ends.
                bypassed = !bypassed;
                manager.SetBypass(bypassed);
            }
            manager.Process(block);
            benchmark::ClobberMemory();
        },
        [&] { MemcpyBlock(*in, *out); }, 2 * kBlock);
}

// Noise bursts every 2400 samples, each of its own level and decay.
float BurstSignal(int c, int k)
{
    const auto unit = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<double>((x ^ (x >> 31)) >> 11) * 0x1p-53;
    };
    const std::uint64_t burst = static_cast<std::uint64_t>(k / 2400) * 8 + static_cast<std::uint64_t>(c);
    const double level = std::pow(10.0, -2.0 * unit(burst));
    const double decay = 240.0 + 48000.0 * unit(burst * 77 + 1);
    const double noise = 2.0 * unit(static_cast<std::uint64_t>(k) * 8 + static_cast<std::uint64_t>(c) + 99) - 1.0;
    return static_cast<float>(level * std::exp(-(k % 2400) / decay) * noise);
}

// Three partials under a slow swell, with a little noise.
float SwellSignal(int c, int k)
{
    const double t = k / 48000.0;
    const double swell = 0.3 + 0.25 * std::sin(2.0 * M_PI * 0.7 * t + c);
    const double partials = std::sin(2.0 * M_PI * 220.0 * t) + 0.5 * std::sin(2.0 * M_PI * 330.5 * t + c) +
                            0.25 * std::sin(2.0 * M_PI * 1234.0 * t);
    return static_cast<float>(swell * partials / 1.75 + 0.01 * std::sin(12345.678 * k + c));
}

// A kick every 12000 samples: a sine falling from 150 to 50 Hz, decaying
// over about 50 ms.
float KickSignal(int c, int k)
{
    const double t = (k % 12000) / 48000.0;
    const double phase = 2.0 * M_PI * (50.0 * t + 100.0 * 0.02 * (1.0 - std::exp(-t / 0.02)));
    return static_cast<float>((0.9 - 0.1 * c) * std::exp(-t / 0.05) * std::sin(phase));
}

// A steady 440 Hz tone running on through the blocks.
float ToneSignal(int c, int k)
{
    return static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * k / 48000.0 + c));
}

// White noise at a steady level.
float NoiseSignal(int c, int k)
{
    std::uint64_t x = static_cast<std::uint64_t>(k) * 8 + static_cast<std::uint64_t>(c) + 0x51ED;
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDULL;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return static_cast<float>(0.25 * (2.0 * static_cast<double>(x >> 11) * 0x1p-53 - 1.0));
}

// A stereo peak meter with the default ballistics for blocks of up to n
// samples, metering every block.
std::unique_ptr<Filters::CPeakMeter> MakeStereoMeter(int n)
{
    Filters::PeakMeterSettings settings;
    settings.channelsCount = 2;
    settings.onlyWhenObserved = false;
    auto meter = std::make_unique<Filters::CPeakMeter>(settings);
    ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = n;
    meter->SetProcessingSetup(48000.0, setup);
    return meter;
}

// Stereo blocks of n samples of the meter benchmarks' signal `index` (see
// PeakMeterBench; 6: zeros not marked silent, as a channel that has not
// sounded yet sends): one block for the signals that repeat every block (0
// and 6), else 64 consecutive blocks.
std::vector<std::unique_ptr<Orvex::Audio::CAudioData>> MakeMeterBlocks(std::int64_t index, int n)
{
    float (*const signals[])(int, int) = {Signal,     BurstSignal, SwellSignal,
                                          KickSignal, ToneSignal,  NoiseSignal,
                                          [](int, int) { return 0.0F; }};
    const auto signal = signals[index];
    const int count = index == 0 || index == 6 ? 1 : 64;
    std::vector<std::unique_ptr<Orvex::Audio::CAudioData>> blocks;
    for (int b = 0; b < count; ++b)
        blocks.push_back(MakeStreams(2, n, [&](int c, int k) { return signal(c, b * n + k); }));
    return blocks;
}

// The peer of the meter benchmarks: each channel's absolute peak of a stereo
// block, in a plain pass.
void PlainPeaks(const Orvex::Audio::CAudioData& in, int n, float (&peaks)[2])
{
    for (int c = 0; c < 2; ++c)
    {
        const float* x = in.GetStream(c).GetBuffer();
        float peak = 0.0F;
        for (int k = 0; k < n; ++k)
            peak = std::max(peak, std::fabs(x[k]));
        peaks[c] = peak;
    }
    benchmark::DoNotOptimize(peaks);
}

// The peak meter (stereo, default ballistics) on blocks of range(0) samples
// against a plain pass that takes each channel's absolute peak of the block;
// range(1): the widest vector arithmetic the meter may use, in bits;
// range(2): the signal. 0 is the same block of a slow sine every time, whose
// blocks the meter's bounds take at little cost; the others run through 64
// consecutive blocks of noise bursts (1), partials under a swell (2), kicks
// (3), a steady tone (4) or steady noise (5), whose largest samples and
// envelopes fall anywhere in a block.
void PeakMeterBench(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Filters::CPeakMeter::LimitVectorWidth(static_cast<std::int32_t>(state.range(1)));
    const auto meter = MakeStereoMeter(n);
    const auto ins = MakeMeterBlocks(state.range(2), n);
    const int count = static_cast<int>(ins.size());
    std::vector<FilterProcessData> blocks;
    for (const auto& in : ins)
        blocks.push_back(MakeBlock(in.get(), in.get(), n));
    int current = 0;
    float peaks[2] = {0.0F, 0.0F};
    MeasureAgainstBaseline(
        state,
        [&] {
            current = current + 1 < count ? current + 1 : 0;
            meter->Process(blocks[static_cast<std::size_t>(current)]);
        },
        [&] { PlainPeaks(*ins[static_cast<std::size_t>(current)], n, peaks); }, 2 * n);
    Filters::CPeakMeter::LimitVectorWidth(512);
}

// The peak meter driven as the scripting filter drives it, through Measure
// on the streams in place (stereo, default ballistics), on blocks of range(0)
// samples of signal range(1) (see MakeMeterBlocks), against the plain pass
// of PeakMeterBench.
void PeakMeterMeasureBench(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto meter = MakeStereoMeter(n);
    const auto ins = MakeMeterBlocks(state.range(1), n);
    const int count = static_cast<int>(ins.size());
    int current = 0;
    float peaks[2] = {0.0F, 0.0F};
    MeasureAgainstBaseline(
        state,
        [&] {
            current = current + 1 < count ? current + 1 : 0;
            meter->Measure(ins[static_cast<std::size_t>(current)]->GetStreams(), n);
        },
        [&] { PlainPeaks(*ins[static_cast<std::size_t>(current)], n, peaks); }, 2 * n);
}

void DelayLineBench(benchmark::State& state)
{
    CMultiChannelDelay delay(2);
    delay.Setup(1024, -1);
    delay.SetDelay(300);
    auto in = MakeStreams(2, kBlock, Signal);
    auto out = MakeZeroStreams(2, kBlock);
    const FilterProcessData block = MakeBlock(in.get(), out.get(), kBlock);
    std::vector<float> ring(2 * 1024, 0.0F);
    int write = 0;
    MeasureAgainstBaseline(
        state, [&] { delay.Process(block); },
        [&] {
            // A masked ring per channel over the same samples.
            for (int c = 0; c < 2; ++c)
            {
                float* line = ring.data() + c * 1024;
                const float* x = in->GetStream(c).GetBuffer();
                float* o = out->GetStream(c).GetBuffer();
                int w = write;
                for (int k = 0; k < kBlock; ++k)
                {
                    o[k] = line[(w - 300 + 1) & 1023];
                    w = (w + 1) & 1023;
                    line[w] = x[k];
                }
            }
            write = (write + kBlock) & 1023;
            benchmark::ClobberMemory();
        },
        2 * kBlock);
}

BENCHMARK(BypassManagerBench)->Arg(0)->Arg(1)->ArgName("fading");
BENCHMARK(PeakMeterBench)
    ->ArgsProduct({{64, 512}, {512, 256, 0}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"samples", "vector_bits", "signal"});
BENCHMARK(PeakMeterMeasureBench)->ArgsProduct({{64, 512}, {0, 4, 5, 6}})->ArgNames({"samples", "signal"});
BENCHMARK(DelayLineBench);

} // namespace
