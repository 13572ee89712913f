// The host's main thread (chunks, compares, names), its audio thread
// (renders) and the parameter-name refresh running together, as they do in
// a host; meant for ThreadSanitizer (make tsan) as much as for the results.
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using AAXThreadingTest = AAXTesting::AAXPlugTest;

TEST_F(AAXThreadingTest, ChunksNamesRendersAndTheNameRefreshRunTogether)
{
    auto& plug = Make();
    auto saved = SaveChunk();
    auto context = Context(2, 2, 256);
    std::atomic<bool> done{false};
    std::atomic<int> renders{0};
    std::thread audio([&] {
        for (int i = 0; i < 400; ++i)
        {
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t k = 0; k < 256; ++k)
                    context->input[c][k] = static_cast<float>(0.3 * std::sin(0.02 * static_cast<double>(k + i)));
            Render(*context, i % 2 == 0 ? 64 : 256);
            ++renders;
        }
    });
    std::thread refresh([&] {
        while (!done.load())
            plug.SyncParameters();
    });
    std::size_t compared = 0;
    for (int i = 0; i < 100; ++i)
    {
        auto chunk = SaveChunk();
        bool equal = false;
        EXPECT_EQ(AAX_SUCCESS, plug.CompareActiveChunk(chunk->Chunk(), chunk->bytes, &equal));
        compared += equal ? 1 : 0;
        EXPECT_EQ(AAX_SUCCESS, plug.SetChunk(AAXTesting::kTestChunkID, saved->Chunk(), saved->bytes));
        for (std::int32_t p = 0; p < plug.GetNumberOfParameters(); ++p)
        {
            EXPECT_FALSE(plug.GetParameter(p)->Name().empty());
            EXPECT_LE(plug.GetParameter(p)->ShortenedName(8).size(), 8u);
        }
    }
    audio.join();
    done = true;
    refresh.join();
    EXPECT_EQ(400, renders.load());
    EXPECT_GT(compared, 0u);
}

} // namespace
