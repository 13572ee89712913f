#pragma once

// Blocks run on a thread of their own, as a host's audio thread runs them,
// with that thread's allocations counted.
#include "Support/ScopedAllocationCounter.h"

#include <chrono>
#include <future>

namespace OrvexTest
{

// Runs `block` warmUp times (a thread's first blocks may set up its script
// data), then `counted` times under the thread's allocation counter. The
// allocations counted, or -1 when the blocks did not end within `bound` (a
// block waited); the call returns only once they ended.
template <typename TBlock>
long AudioThreadAllocations(TBlock block, int warmUp, int counted,
                            std::chrono::seconds bound = std::chrono::seconds(30))
{
    auto audio = std::async(std::launch::async, [&block, warmUp, counted] {
        for (int i = 0; i < warmUp; ++i)
            block();
        CThreadAllocationCounter counter;
        for (int i = 0; i < counted; ++i)
            block();
        counter.Stop();
        return counter.Count();
    });
    if (audio.wait_for(bound) != std::future_status::ready)
        return -1;
    return audio.get();
}

} // namespace OrvexTest
