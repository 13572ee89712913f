// The crossfaded bypass manager around an identity filter (stereo, 256
// samples), steady and fading, against memcpy of the block; the peak meter
// against a pass taking the block's absolute peak; the delay line against a
// plain ring.
#include "Orvex/Audio/DSP/CFilterBypassManager.h"
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"

#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The peak meter (stereo, default ballistics) on blocks of range(0) samples
// against a plain pass that takes each channel's absolute peak of the block;
// range(1): the widest vector arithmetic the meter may use, in bits.
void PeakMeterBench(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Filters::CPeakMeter::LimitVectorWidth(static_cast<std::int32_t>(state.range(1)));
    Filters::PeakMeterSettings settings;
    settings.channelsCount = 2;
    settings.onlyWhenObserved = false;
    Filters::CPeakMeter meter(settings);
    ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = n;
    meter.SetProcessingSetup(48000.0, setup);
    auto in = MakeStreams(2, n, Signal);
    FilterProcessData block = MakeBlock(in.get(), in.get(), n);
    float peaks[2] = {0.0F, 0.0F};
    MeasureAgainstBaseline(
        state, [&] { meter.Process(block); },
        [&] {
            for (int c = 0; c < 2; ++c)
            {
                const float* x = in->GetStream(c).GetBuffer();
                float peak = 0.0F;
                for (int k = 0; k < n; ++k)
                    peak = std::max(peak, std::fabs(x[k]));
                peaks[c] = peak;
            }
            benchmark::DoNotOptimize(peaks);
        },
        2 * n);
    Filters::CPeakMeter::LimitVectorWidth(512);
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
BENCHMARK(PeakMeterBench)->ArgsProduct({{64, 512}, {512, 256, 0}})->ArgNames({"samples", "vector_bits"});
BENCHMARK(DelayLineBench);

} // namespace
