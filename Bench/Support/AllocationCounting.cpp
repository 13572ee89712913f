/*
 * Replaces the global operator new and delete with malloc and free, and tallies calls and
 * requested bytes while a flag is up. A scope reads the running total before raising the flag, so
 * its count is the difference of two readings and the totals need no reset.
 */
#include "Support/AllocationCounting.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> g_countAllocations{false};
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_allocatedBytes{0};
} // namespace

void* operator new(std::size_t size)
{
    if (g_countAllocations.load(std::memory_order_relaxed))
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would read as out of memory here, so an empty request takes
    // one byte; the byte tally still adds 0.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

// g++ sees the replaced operator new and delete inlined into one caller and
// takes malloc's block going to free for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace OrvexBench
{

std::uint64_t CountedAllocatedBytes()
{
    return g_allocatedBytes.load();
}

CScopedAllocationCounter::CScopedAllocationCounter() : m_start(g_allocations.load())
{
    g_countAllocations = true;
}

CScopedAllocationCounter::~CScopedAllocationCounter()
{
    Stop();
}

void CScopedAllocationCounter::Stop()
{
    // The destructor calls Stop() again after an explicit one; m_open keeps that second call from
    // moving m_end.
    if (m_open)
    {
        m_open = false;
        g_countAllocations = false;
        m_end = g_allocations.load();
    }
}

std::uint64_t CScopedAllocationCounter::Count() const
{
    return (m_open ? g_allocations.load() : m_end) - m_start;
}

} // namespace OrvexBench
