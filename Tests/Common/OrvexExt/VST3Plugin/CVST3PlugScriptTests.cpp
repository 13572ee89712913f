// The VST3 component over the scripting filter running the players' probe
// script: its blocks, with the queries they make and the output refreshes
// that fall due, run on the audio thread and allocate nothing.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Filters/ProbeScriptFilter.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace
{

using namespace OrvexTest::VST3Plugin;

TEST_F(VST3PlugTest, BlocksOfAScriptWithOutputRefreshesAllocateNothing)
{
    constexpr std::int32_t kBlock = 64;
    PluginsFilters::CHalvaneFilter* probe = Halvane::Testing::MakeProbeFilter(temp / "factory");
    MakePlugOver(probe);
    Activate(kBlock);
    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock));
    std::vector<std::vector<float>> out = in;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    Vst::AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    Vst::AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    const auto block = [&] {
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < kBlock; ++k)
                in[c][static_cast<std::size_t>(k)] = 0.5F * static_cast<float>(std::sin(0.05 * (k + 1) * (c + 1)));
        plug->process(data);
    };
    ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*probe, block));

    long allocations = 0;
    auto audio = std::async(std::launch::async, [&] {
        // The first blocks of a thread set up its script data.
        for (int i = 0; i < 4; ++i)
            block();
        OrvexTest::CThreadAllocationCounter counter;
        // Over a second of blocks: output refreshes fall due among them.
        for (int i = 0; i < 800; ++i)
        {
            // As a script's print does: the refreshes hand the log's lines to
            // the worker.
            if (i % 50 == 0)
                probe->GetLog().LogFromAudioThread(2, "from the block");
            block();
        }
        counter.Stop();
        allocations = counter.Count();
    });
    ASSERT_EQ(std::future_status::ready, audio.wait_for(std::chrono::seconds(30))) << "a block waited";
    audio.get();
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }
    EXPECT_NEAR(Halvane::Testing::kProbeLevelOfHalf, Halvane::Testing::ProbeLevel(*probe), 0.01);
}

} // namespace
