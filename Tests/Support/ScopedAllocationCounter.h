// Counts heap allocations made by any thread while a scope is open, through the
// sanitizer runtime's allocation hooks: they see every malloc and operator new
// of the process without replacing them. Used to prove that real-time paths
// (audio blocks, parameter writes, notifications) never touch the heap.
//
// Only sanitizer builds (make test, make tsan) can count; elsewhere
// AllocationCountingAvailable() is false and tests skip themselves.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HALVANE_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HALVANE_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef HALVANE_ALLOCATION_HOOKS
// Declared here: g++'s sanitizer headers do not ship allocator_interface.h.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace OrvexTest
{

namespace AllocationHooks
{
inline std::atomic<int> g_openScopes{0};
inline std::atomic<long> g_allocations{0};
// Scopes that count only the allocations of their own thread.
inline thread_local int t_openThreadScopes = 0;
inline thread_local long t_allocations = 0;

#ifdef HALVANE_ALLOCATION_HOOKS
inline void OnMalloc(const volatile void*, std::size_t)
{
    if (g_openScopes.load(std::memory_order_relaxed) > 0)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_openThreadScopes > 0)
        ++t_allocations;
}

inline void OnFree(const volatile void*) {}

inline bool Install()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
}
#endif
} // namespace AllocationHooks

// True when allocations can be counted in this build, and the hook is seen to
// count: a zero from a hook that never fires would prove nothing.
inline bool AllocationCountingAvailable()
{
#ifdef HALVANE_ALLOCATION_HOOKS
    static const bool working = [] {
        if (!AllocationHooks::Install())
            return false;
        void* (*volatile allocate)(std::size_t) = &std::malloc;
        const long before = AllocationHooks::g_allocations.load();
        AllocationHooks::g_openScopes.fetch_add(1);
        void* block = allocate(16);
        AllocationHooks::g_openScopes.fetch_sub(1);
        std::free(block);
        return AllocationHooks::g_allocations.load() > before;
    }();
    return working;
#else
    return false;
#endif
}

// Counts the allocations of every thread between construction and Stop() (or
// destruction). Scopes may overlap; each reads the process-wide count, so keep
// unrelated threads quiet while one is open.
class CScopedAllocationCounter
{
public:
    CScopedAllocationCounter()
    {
        AllocationCountingAvailable();
        m_start = AllocationHooks::g_allocations.load();
        AllocationHooks::g_openScopes.fetch_add(1);
    }

    ~CScopedAllocationCounter() { Stop(); }

    CScopedAllocationCounter(const CScopedAllocationCounter&) = delete;
    CScopedAllocationCounter& operator=(const CScopedAllocationCounter&) = delete;

    // Ends counting; Count() keeps the number seen so far.
    void Stop()
    {
        if (m_open)
        {
            m_open = false;
            m_end = AllocationHooks::g_allocations.load();
            AllocationHooks::g_openScopes.fetch_sub(1);
        }
    }

    long Count() const { return (m_open ? AllocationHooks::g_allocations.load() : m_end) - m_start; }

private:
    long m_start = 0;
    long m_end = 0;
    bool m_open = true;
};

// Counts only the allocations made by the thread that creates it, between
// construction and Stop() (or destruction): for a real-time thread that runs
// beside others (a watchdog, a waiting test thread) whose own allocations are
// not under test. Create, stop and read it on that one thread.
class CThreadAllocationCounter
{
public:
    CThreadAllocationCounter()
    {
        AllocationCountingAvailable();
        m_start = AllocationHooks::t_allocations;
        ++AllocationHooks::t_openThreadScopes;
    }

    ~CThreadAllocationCounter() { Stop(); }

    CThreadAllocationCounter(const CThreadAllocationCounter&) = delete;
    CThreadAllocationCounter& operator=(const CThreadAllocationCounter&) = delete;

    void Stop()
    {
        if (m_open)
        {
            m_open = false;
            m_end = AllocationHooks::t_allocations;
            --AllocationHooks::t_openThreadScopes;
        }
    }

    long Count() const { return (m_open ? AllocationHooks::t_allocations : m_end) - m_start; }

private:
    long m_start = 0;
    long m_end = 0;
    bool m_open = true;
};

} // namespace OrvexTest

// Skips the current test where allocations cannot be counted.
#define HALVANE_REQUIRE_ALLOCATION_COUNTING()                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!::OrvexTest::AllocationCountingAvailable())                                                               \
            GTEST_SKIP() << "allocation counting needs the sanitizer runtime";                                         \
    } while (false)
