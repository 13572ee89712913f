#pragma once

#include <cstdint>

// Heap allocation counting for the benchmarks. They run in Release without
// the sanitizer runtime, whose hooks the tests count with
// (Tests/Support/ScopedAllocationCounter.h), so this executable replaces the
// global operator new instead (AllocationCounting.cpp) and counts while a
// scope is open. The array and nothrow forms go through the replaced one.
namespace OrvexBench
{

// Bytes asked for by every allocation counted so far, in any scope.
std::uint64_t CountedAllocatedBytes();

// Counts the allocations of every thread between construction and Stop() (or
// destruction); one scope at a time.
class CScopedAllocationCounter
{
public:
    CScopedAllocationCounter();
    ~CScopedAllocationCounter();

    CScopedAllocationCounter(const CScopedAllocationCounter&) = delete;
    CScopedAllocationCounter& operator=(const CScopedAllocationCounter&) = delete;

    // Ends counting; Count() keeps the number seen so far.
    void Stop();
    std::uint64_t Count() const;

private:
    std::uint64_t m_start = 0;
    std::uint64_t m_end = 0;
    bool m_open = true;
};

} // namespace OrvexBench
