#pragma once

// Heap allocations made while a CAllocationCount is alive, counted by this
// executable's global operator new (BenchAllocations.cpp).
#include <atomic>
#include <cstdint>

namespace HalvaneBench
{

extern std::atomic<bool> g_countAllocations;
extern std::atomic<std::uint64_t> g_allocations;
// Bytes asked for by the allocations counted.
extern std::atomic<std::uint64_t> g_allocatedBytes;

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
