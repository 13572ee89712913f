#pragma once

// Synchronisation helpers shared by the threaded test suites.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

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
