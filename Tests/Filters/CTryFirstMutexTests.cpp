/*
 * Checks a mutex that can be waited for with lock or merely tried with try_lock: both kinds of
 * holder exclude others, a waiter gets its turn after the release, and trying does not allocate.
 * Helper threads capture the mutex and locals by reference, so they are joined before those go out
 * of scope.
 */
#include "Filters/CTryFirstMutex.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using PluginsFilters::CTryFirstMutex;

TEST(CTryFirstMutexTest, TryFailsWhileEitherKindOfHolderHasIt)
{
    CTryFirstMutex mutex;
    for (const bool waited : {false, true})
    {
        if (waited)
            mutex.lock();
        else
            ASSERT_TRUE(mutex.try_lock());
        std::thread other([&] { EXPECT_FALSE(mutex.try_lock()); });
        other.join();
        mutex.unlock();
        // A different thread takes the mutex after the release and frees it again, so the second
        // round starts with it unlocked.
        std::thread after([&] {
            EXPECT_TRUE(mutex.try_lock());
            mutex.unlock();
        });
        after.join();
    }
}

TEST(CTryFirstMutexTest, TryAndUnlockNeitherAllocateNorWait)
{
    CTryFirstMutex mutex;
    OrvexTest::CScopedAllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(mutex.try_lock());
        // This try comes from the thread that already holds the mutex, and it must fail rather
        // than nest.
        EXPECT_FALSE(mutex.try_lock());
        mutex.unlock();
    }
    counter.Stop();
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, counter.Count());
    }
}

// A waiting lock gets the mutex only after the thread that tried for it and
// holds it lets go, whatever the timing.
TEST(CTryFirstMutexTest, LockWaitsForTheHolderThatOnlyTried)
{
    CTryFirstMutex mutex;
    ASSERT_TRUE(mutex.try_lock());
    std::atomic<bool> released{false};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        // The flag tells that the thread runs, not that it already blocks in lock. The short sleep
        // below makes blocking likely, but the check holds either way.
        waiting.store(true);
        mutex.lock();
        EXPECT_TRUE(released.load());
        mutex.unlock();
    });
    while (!waiting.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Set before the unlock: in the other order the waiter could get the mutex and still read
    // false.
    released.store(true);
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

// Threads that wait and threads that only try, all at once: each increment
// of the plain counter happens under the mutex, so none is lost, and every
// waiting thread gets its turns.
TEST(CTryFirstMutexTest, KeepsWaitingAndTryingThreadsApart)
{
    CTryFirstMutex mutex;
    std::int64_t counter = 0;
    std::atomic<std::int64_t> tried{0};
    constexpr int kWaiters = 3;
    constexpr int kTriers = 3;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kWaiters; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                const std::lock_guard<CTryFirstMutex> guard(mutex);
                ++counter;
            }
        });
    for (int t = 0; t < kTriers; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                std::unique_lock<CTryFirstMutex> guard(mutex, std::try_to_lock);
                // A failed try gives up its round and is not repeated, so the number of successes
                // varies from run to run.
                if (!guard.owns_lock())
                    continue;
                ++counter;
                tried.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Waiters always add 3 * 2000 = 6000. If the triers succeeded 1500 times, the counter must be
    // 7500; a smaller value means two holders overlapped.
    EXPECT_EQ(kWaiters * kRounds + tried.load(), counter);
}

} // namespace
