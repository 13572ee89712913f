// Allocation counting for this executable: the global operator new counts
// while a benchmark asks it to. The array and nothrow forms of the standard
// library go through this one.
#include "BenchAllocations.h"

#include <cstdlib>
#include <new>

namespace HalvaneBench
{
std::atomic<bool> g_countAllocations{false};
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_allocatedBytes{0};
} // namespace HalvaneBench

void* operator new(std::size_t size)
{
    if (HalvaneBench::g_countAllocations.load(std::memory_order_relaxed))
    {
        HalvaneBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
        HalvaneBench::g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    }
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
