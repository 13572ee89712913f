/*
 * Tests that random bytes fill a whole buffer, differ between calls, and that a null buffer is
 * accepted only for a size of 0.
 */
#include "Platform/OS/RandomBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Halvane::Platform::OS::GetRandomBytes;

TEST(RandomBytesTest, FillsBuffersOfAnySizeWithDifferentBytesEachCall)
{
    // Large enough to need several kernel reads on some systems.
    std::vector<std::uint8_t> first(70000, 0);
    std::vector<std::uint8_t> second(70000, 0);
    ASSERT_TRUE(GetRandomBytes(first.data(), first.size()));
    ASSERT_TRUE(GetRandomBytes(second.data(), second.size()));
    EXPECT_NE(first, second);
    int zeros = 0;
    for (std::uint8_t b : first)
        zeros += b == 0 ? 1 : 0;
    // Both buffers start as zeros, so a stretch of a thousand or more bytes left unwritten would
    // exceed this limit.
    EXPECT_LT(zeros, 1000) << "about 273 expected from a uniform source";
}

TEST(RandomBytesTest, EmptyRequestsSucceedAndNullBuffersFail)
{
    EXPECT_TRUE(GetRandomBytes(nullptr, 0));
    EXPECT_FALSE(GetRandomBytes(nullptr, 16));
}

} // namespace
