// Waiting for what the program does, bounded: the condition is asked again
// every few milliseconds until it holds or the limit passes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace HalvaneEndToEnd
{

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace HalvaneEndToEnd
