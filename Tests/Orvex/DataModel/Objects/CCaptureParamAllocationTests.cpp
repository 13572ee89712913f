// A parameter write is on the path of every control gesture and automation
// point, so writing a double must not touch the heap, whatever the number of
// listeners. Counted through the sanitizer runtime's allocation hooks, which
// see every malloc and operator new of the process without replacing them.
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <vector>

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

namespace
{

#ifdef HALVANE_ALLOCATION_HOOKS
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

void OnMalloc(const volatile void*, std::size_t)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

void OnFree(const volatile void*) {}

bool InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
}
#endif

class CaptureParamAllocations : public ::testing::TestWithParam<int>
{
};

TEST_P(CaptureParamAllocations, SetValueOfADoubleDoesNotAllocate)
{
#ifndef HALVANE_ALLOCATION_HOOKS
    GTEST_SKIP() << "allocation hooks need the sanitizer runtime";
#else
    ASSERT_TRUE(InstallHooks());
    {
        // The hook must see an allocation, or a zero below proves nothing.
        void* (*volatile allocate)(std::size_t) = &std::malloc;
        g_allocations = 0;
        g_counting = true;
        void* block = allocate(16);
        g_counting = false;
        std::free(block);
        ASSERT_EQ(g_allocations.load(), 1);
    }
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo().SetMax(1000.0);
    std::vector<OrvexTest::CaptureTest::CCountingCommand> listeners(static_cast<std::size_t>(GetParam()));
    for (OrvexTest::CaptureTest::CCountingCommand& listener : listeners)
        param.GetValueChangedEvent().Connect(listener);
    param.SetValue(1.0);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 1000; ++i)
        param.SetValue(static_cast<double>(i % 1200)); // changes, repeats and clamps
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0);
    for (const OrvexTest::CaptureTest::CCountingCommand& listener : listeners)
        EXPECT_GT(listener.count, 900);
#endif
}

INSTANTIATE_TEST_SUITE_P(Listeners, CaptureParamAllocations, ::testing::Values(0, 1, 8));

} // namespace
