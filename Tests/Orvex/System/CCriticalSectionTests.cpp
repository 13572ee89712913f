/*
 * Checks that the critical section is re-entrant for its owner, shuts out other threads until each
 * lock has been matched by an unlock, and protects a plain counter. The lockable flag is put
 * through the same probe, which tries the lock from a second thread.
 */
#include "Orvex/System/CCriticalSection.h"

#include "Orvex/System/CLockableBool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using Orvex::System::CCriticalSection;
using Orvex::System::CLockableBool;

// Needs a thread of its own, because the owner's TryLock would succeed by re-entering. A lock it
// gets is released on that same thread, and the join makes the plain bool ready to read.
bool TryLockFromAnotherThread(CCriticalSection& lock)
{
    bool taken = false;
    std::thread other([&] {
        taken = lock.TryLock();
        if (taken)
            lock.Unlock();
    });
    other.join();
    return taken;
}

TEST(CCriticalSectionTest, LockedTwiceBlocksOthersUntilUnlockedTwice)
{
    CCriticalSection lock;
    Orvex::Core::ILock& asLock = lock;
    asLock.Lock();
    asLock.Lock();
    EXPECT_FALSE(TryLockFromAnotherThread(lock));
    asLock.Unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(lock)) << "one unlock of two leaves it held";
    asLock.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(lock));
}

TEST(CCriticalSectionTest, TryLockByTheOwnerReenters)
{
    CCriticalSection lock;
    ASSERT_TRUE(lock.TryLock());
    ASSERT_TRUE(lock.TryLock());
    lock.Unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(lock));
    lock.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(lock));
}

TEST(CCriticalSectionTest, SerialisesThreads)
{
    CCriticalSection lock;
    long counter = 0; // unguarded on purpose: the lock is what protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
            {
                lock.Lock();
                // Re-enters while other threads compete for the lock. Both levels must be given
                // back before another thread can increment, so the total comes to exactly 16000.
                lock.Lock();
                ++counter;
                lock.Unlock();
                lock.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 2000);
}

TEST(CLockableBoolTest, StartsTrueAndLocksLikeACriticalSection)
{
    CLockableBool processing;
    processing.Lock();
    EXPECT_TRUE(processing.m_flag);
    processing.m_flag = false;
    EXPECT_FALSE(TryLockFromAnotherThread(processing));
    processing.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(processing));
    EXPECT_FALSE(processing.m_flag);
}

} // namespace
