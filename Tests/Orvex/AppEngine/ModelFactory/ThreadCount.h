#pragma once

// The process's threads as the kernel counts them, for tests that check
// that worker models start and end their threads.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ModelFactoryTest
{

inline int CountThreads()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return -1;
}

// The kernel drops a joined thread from the count a moment after the join
// returns, later still on a loaded machine: wait (yielding, never sleeping)
// until the count is down to the expected one, or give up after a bound far
// beyond any such moment and return what it is.
inline int ThreadsSettledAt(int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int threads = CountThreads();
    while (threads > expected && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        threads = CountThreads();
    }
    return threads;
}

} // namespace ModelFactoryTest
