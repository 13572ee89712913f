#pragma once

#include <atomic>
#include <mutex>

namespace PluginsFilters
{

// A mutex for a lock that the audio thread only tries while other threads
// wait for it. try_lock reads and writes one flag in the owner's memory and
// calls nothing: a block that comes after a pause would otherwise find the C
// library's lock code, its tables and the thread's own data cold, only to
// learn that nobody holds the lock. lock() lines the waiting threads up on a
// plain mutex, so that only the first of them waits for the flag, which the
// threads that only try hold for a block, a pass or a query at most.
//
// Meets Lockable: std::lock_guard and std::unique_lock work with it. Not
// recursive. try_lock and unlock never allocate, block or make a system call
// on any thread; lock() may sleep.
class CTryFirstMutex
{
public:
    CTryFirstMutex() = default;
    CTryFirstMutex(const CTryFirstMutex&) = delete;
    CTryFirstMutex& operator=(const CTryFirstMutex&) = delete;

    [[gnu::hot]] bool try_lock()
    {
        // A plain read first: a held flag is not written, so its line stays
        // shared with the holder.
        return !m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire);
    }

    void lock();

    [[gnu::hot]] void unlock()
    {
        // Read before the flag goes: another thread's lock() may write it
        // as soon as it has the flag.
        const bool waited = m_ownerWaited;
        m_ownerWaited = false;
        m_held.store(false, std::memory_order_release);
        if (__builtin_expect(waited, 0))
            m_waiters.unlock();
    }

private:
    std::atomic<bool> m_held{false};
    // The holder came through lock() and holds m_waiters too; only the
    // holder reads or writes it.
    bool m_ownerWaited = false;
    std::mutex m_waiters;
};

} // namespace PluginsFilters
