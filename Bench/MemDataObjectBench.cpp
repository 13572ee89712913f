// Binary form of the memory data object at the size of one network audio
// message: two channels of 512 float samples as byte blocks and a few
// scalars. Reports bytes per second of the form and heap allocations per
// message.
#include "Orvex/Serialization/CMemDataObject.h"

#include "Support/AllocationCounting.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using Orvex::Serialization::CMemDataObject;

constexpr int kChannels = 2;
constexpr int kSamples = 512;
const char* const kChannelNames[kChannels] = {"audioChannel0Samples", "audioChannel1Samples"};

// Fills one channel with a repeatable pattern. The remainder by 97 runs from 0 to 96, so the
// samples lie between -0.5 and about 0.49. The factor channel + 3 makes the two channels differ:
// at i = 40 channel 0 has 120 % 97 = 23, about -0.26, and channel 1 has 160 % 97 = 63, about 0.15.
std::vector<float> ChannelSamples(int channel)
{
    std::vector<float> samples(kSamples);
    for (int i = 0; i < kSamples; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<float>((i * (channel + 3)) % 97) / 97.0f - 0.5f;
    return samples;
}

// Taking the array by reference keeps its length in the type, so a caller with another number of
// channels does not compile. Each call writes the same keys and block lengths, which is why a
// buffer sized from one message serves for the next.
void BuildMessage(CMemDataObject& message, const std::vector<float> (&channels)[kChannels])
{
    message.WriteString("type", "audio");
    message.WriteInt("channels", kChannels);
    message.WriteInt("samplesCount", kSamples);
    message.WriteInt64("time", 1234567);
    message.WriteDouble("sampleRate", 48000.0);
    message.WriteBool("silent", false);
    // With 4-byte floats a block is 512 * 4 = 2048 bytes. The reading benchmark looks the blocks
    // up by the same kChannelNames, so both sides must keep using that table.
    for (int c = 0; c < kChannels; ++c)
        message.WriteBytes(kChannelNames[c], channels[c].data(), channels[c].size() * sizeof(float));
}

// To be called after the loop, when iterations() holds the final count. The callers pass
// allocations.Count() as an argument, so the number is taken before the counters filled in here
// can allocate anything themselves.
void ReportPerMessage(benchmark::State& state, std::size_t formSize, std::uint64_t allocations)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formSize));
    state.counters["allocs/msg"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["formBytes"] = static_cast<double>(formSize);
}

// What a sender does per packet: build the message, size it, write the form.
void BM_MemDataBuildAndWriteBinary(benchmark::State& state)
{
    const std::vector<float> channels[kChannels] = {ChannelSamples(0), ChannelSamples(1)};
    CMemDataObject probe;
    BuildMessage(probe, channels);
    std::vector<unsigned char> form(probe.GetBinarySize());

    // Opened only once the samples, the probe and the buffer exist, so their allocations stay out
    // of the figure per message.
    OrvexBench::CScopedAllocationCounter allocations;
    for (auto _ : state)
    {
        CMemDataObject message;
        BuildMessage(message, channels);
        std::size_t size = form.size();
        // Sizing is repeated in the loop because it belongs to the sender's work, and the || keeps
        // WriteBinary from running when the form would not fit.
        if (message.GetBinarySize() > size || !message.WriteBinary(form.data(), size))
        {
            state.SkipWithError("write failed");
            break;
        }
        benchmark::DoNotOptimize(form.data());
        benchmark::ClobberMemory();
    }
    ReportPerMessage(state, form.size(), allocations.Count());
}
BENCHMARK(BM_MemDataBuildAndWriteBinary);

// The form alone, from a message already built.
void BM_MemDataWriteBinary(benchmark::State& state)
{
    const std::vector<float> channels[kChannels] = {ChannelSamples(0), ChannelSamples(1)};
    CMemDataObject message;
    BuildMessage(message, channels);
    std::vector<unsigned char> form(message.GetBinarySize());

    OrvexBench::CScopedAllocationCounter allocations;
    for (auto _ : state)
    {
        // Set anew on each pass, so whatever the call does with its size argument, the next pass
        // starts from the full buffer length.
        std::size_t size = form.size();
        if (!message.WriteBinary(form.data(), size))
        {
            state.SkipWithError("write failed");
            break;
        }
        benchmark::DoNotOptimize(form.data());
        benchmark::ClobberMemory();
    }
    ReportPerMessage(state, form.size(), allocations.Count());
}
BENCHMARK(BM_MemDataWriteBinary);

// What a receiver does per packet: read the form, then take the scalars and
// copy the samples into its own buffers.
void BM_MemDataReadBinary(benchmark::State& state)
{
    const std::vector<float> channels[kChannels] = {ChannelSamples(0), ChannelSamples(1)};
    CMemDataObject source;
    BuildMessage(source, channels);
    std::vector<unsigned char> form(source.GetBinarySize());
    std::size_t formSize = form.size();
    source.WriteBinary(form.data(), formSize);

    // The receiver's buffers are made before counting starts, so copying samples into them adds no
    // vector allocation to the result.
    std::vector<float> received[kChannels] = {std::vector<float>(kSamples), std::vector<float>(kSamples)};
    OrvexBench::CScopedAllocationCounter allocations;
    for (auto _ : state)
    {
        // A new message per pass puts its construction, its reading and its release all inside the
        // timed loop.
        CMemDataObject message;
        std::size_t size = form.size();
        std::int32_t samplesCount = 0;
        if (!message.ReadBinary(form.data(), size) || !message.ReadInt("samplesCount", samplesCount))
        {
            state.SkipWithError("read failed");
            break;
        }
        for (int c = 0; c < kChannels; ++c)
        {
            std::size_t bytes = received[c].size() * sizeof(float);
            message.ReadBytes(kChannelNames[c], static_cast<void*>(received[c].data()), bytes);
        }
        benchmark::DoNotOptimize(received[0].data());
        benchmark::ClobberMemory();
    }
    ReportPerMessage(state, form.size(), allocations.Count());
}
BENCHMARK(BM_MemDataReadBinary);

} // namespace
