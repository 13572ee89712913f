// The AAX instance over the scripting filter running the players' probe
// script: its renders, with the queries they make and the output refreshes
// that fall due, run on the audio thread and allocate nothing.
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"
#include "Filters/ProbeScriptFilter.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

namespace
{

using AAXScriptTest = AAXTesting::AAXPlugTest;

TEST_F(AAXScriptTest, RendersOfAScriptWithOutputRefreshesAllocateNothing)
{
    constexpr std::int32_t kBlock = 64;
    settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
    PluginsFilters::CHalvaneFilter* probe = Halvane::Testing::MakeProbeFilter(temp / "factory");
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = probe;
    OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
    environment.settings = settings.get();
    environment.timers = &timers;
    environment.chunkID = AAXTesting::kTestChunkID;
    plug.reset(OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
    ASSERT_EQ(AAX_SUCCESS, plug->Initialize(&controller, &transport, &automation));
    automation.parameters = plug.get();
    auto context = Context(2, 2, kBlock);
    const auto render = [&] {
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < kBlock; ++k)
                context->input[c][static_cast<std::size_t>(k)] =
                    0.5F * static_cast<float>(std::sin(0.05 * (k + 1) * (c + 1)));
        Render(*context, kBlock);
    };
    ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*probe, render));

    long allocations = 0;
    auto audio = std::async(std::launch::async, [&] {
        // The first renders of a thread set up its script data.
        for (int i = 0; i < 4; ++i)
            render();
        OrvexTest::CThreadAllocationCounter counter;
        // Over a second of renders: output refreshes fall due among them.
        for (int i = 0; i < 800; ++i)
        {
            // As a script's print does: the refreshes hand the log's lines to
            // the worker.
            if (i % 50 == 0)
                probe->GetLog().LogFromAudioThread(2, "from the block");
            render();
        }
        counter.Stop();
        allocations = counter.Count();
    });
    ASSERT_EQ(std::future_status::ready, audio.wait_for(std::chrono::seconds(30))) << "a render waited";
    audio.get();
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }
    EXPECT_NEAR(Halvane::Testing::kProbeLevelOfHalf, Halvane::Testing::ProbeLevel(*probe), 0.01);
}

} // namespace
