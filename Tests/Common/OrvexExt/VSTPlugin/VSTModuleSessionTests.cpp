// A host's offline session over the VST 2 player: a parameter set, the chunk
// saved, new effects that get nothing but the chunk, the same sound.
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using VSTTesting::CEffect;
using VSTTesting::CLoadedVst;
using VSTTesting::VSTModuleTest;

constexpr VstInt32 kSessionBlock = 512;

// The largest difference between a block of the sine through the effect and
// the expected output.
double DifferenceFrom(const CEffect& plug, const std::vector<std::vector<float>>& expected)
{
    auto in = VSTModuleTest::Sine(2, kSessionBlock);
    auto out = VSTModuleTest::Sine(2, kSessionBlock);
    plug.Process(in, out, kSessionBlock);
    double difference = 0.0;
    for (std::size_t c = 0; c < out.size(); ++c)
        for (std::size_t k = 0; k < out[c].size(); ++k)
            difference = std::max(difference, static_cast<double>(std::abs(out[c][k] - expected[c][k])));
    return difference;
}

TEST_F(VSTModuleTest, AnOfflineSessionSoundsTheSameAfterItsChunkIsRestored)
{
    const VSTTesting::CPlayerPackageBuilder builder = Export("Session");
    CLoadedVst loaded(builder.ModulePath());
    // Gain 1.5 (three quarters of 0 .. 2).
    auto expected = Sine(2, kSessionBlock);
    for (auto& channel : expected)
        for (float& sample : channel)
            sample *= 1.5F;
    std::string chunk;
    {
        const CEffect source(loaded);
        ASSERT_NE(source.effect, nullptr);
        const VstInt32 gain = source.Find("Gain");
        ASSERT_GT(gain, 0);
        source.effect->setParameter(source.effect, gain, 0.75F);
        source.Start(kSessionBlock);
        // The script loads in the background; until it runs, blocks pass through.
        ASSERT_TRUE(WaitUntil([&] { return DifferenceFrom(source, expected) < 1e-6; }));
        void* data = nullptr;
        const VstIntPtr size = source.Dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 1);
        chunk.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    for (const bool runningFirst : {false, true})
    {
        SCOPED_TRACE(runningFirst ? "chunk set while running" : "chunk set before the effect starts");
        const CEffect restored(loaded);
        ASSERT_NE(restored.effect, nullptr);
        if (runningFirst)
        {
            restored.Start(kSessionBlock);
            DifferenceFrom(restored, expected);
        }
        ASSERT_EQ(1, restored.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()));
        if (!runningFirst)
            restored.Start(kSessionBlock);
        EXPECT_NEAR(0.75F, restored.effect->getParameter(restored.effect, restored.Find("Gain")), 1e-6);
        EXPECT_TRUE(WaitUntil([&] { return DifferenceFrom(restored, expected) < 1e-6; }));
    }
}

} // namespace
