#pragma once

// Heap allocation counting for the benchmark executable: its global operator
// new (AllocationCount.cpp) counts while a CAllocationCount is alive.
#include <atomic>
#include <cstdint>

namespace HalvaneBench
{

extern std::atomic<bool> g_countAllocations;
extern std::atomic<std::uint64_t> g_allocations;

class CAllocationCount
{
public:
    CAllocationCount() : m_start(g_allocations.load()) { g_countAllocations = true; }
    ~CAllocationCount() { g_countAllocations = false; }
    CAllocationCount(const CAllocationCount&) = delete;
    CAllocationCount& operator=(const CAllocationCount&) = delete;
    std::uint64_t Count() const { return g_allocations.load() - m_start; }

private:
    std::uint64_t m_start;
};

} // namespace HalvaneBench
