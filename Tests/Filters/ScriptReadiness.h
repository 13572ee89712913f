#pragma once

// Waiting, block by block, until a scripting filter's script runs: for the
// players' tests and benchmarks, whose first blocks load the script.
#include "Filters/CHalvaneFilter.h"

#include <chrono>
#include <thread>

namespace Halvane::Testing
{

// Runs `block` until the script has run eight blocks in a row with no load
// pending (a player's first block loads once more: its "Script File" text
// names the script through a folder macro); false when that has not
// happened within ten seconds, or when the script does not run.
template <typename TBlock>
bool RunUntilTheScriptRuns(const PluginsFilters::CHalvaneFilter& filter, TBlock block)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int ready = 0; ready < 8;)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        block();
        ready = filter.IsLoading() || !filter.IsInitialized() ? 0 : ready + 1;
        std::this_thread::yield();
    }
    return filter.IsScriptOk();
}

} // namespace Halvane::Testing
