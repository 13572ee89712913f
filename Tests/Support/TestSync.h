#pragma once

// Synchronisation helpers shared by the threaded test suites.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace HalvaneTests
{

// A latch for "this has happened" between test threads.
class CSignal
{
public:
    // Notifies under the lock: a waiter may destroy the signal as soon as it
    // sees it set.
    void Set()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_set; });
    }

    bool IsSet() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_set;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

// The bound of a wait for something that is bound to happen: far above any
// expected duration, even on a loaded two-core machine, so it only turns a
// hang into a failure.
constexpr std::chrono::seconds kGenerousWait{30};

// Waits until `done` holds or `limit` passes: before each look runs
// `between` (a pump of the GUI thread's messages, say), and between looks
// sleeps a millisecond. Answers `done`. For an event of another thread that
// a test cannot be told of otherwise; a test that can, waits on a CSignal.
template <class Done, class Between>
bool WaitUntil(Done&& done, Between&& between, std::chrono::milliseconds limit = kGenerousWait)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        between();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

template <class Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds limit = kGenerousWait)
{
    const auto nothing = [] {};
    return WaitUntil(std::forward<Done>(done), nothing, limit);
}

// Aborts the test program when its scope outlives the limit, so a deadlock
// fails loudly instead of hanging the run. The limit is far above any
// expected duration, even on a loaded machine.
class CWatchdog
{
public:
    explicit CWatchdog(std::chrono::seconds limit = std::chrono::seconds(120))
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_changed.wait_for(lock, limit, [this] { return m_finished; }))
              {
                  std::fprintf(stderr, "watchdog: the test did not finish in time (deadlock?)\n");
                  std::abort();
              }
          })
    {
    }

    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace HalvaneTests
