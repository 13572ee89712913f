#include "Orvex/System/CWaitableEvent.h"

#include <chrono>

namespace Orvex::System
{

CWaitableEvent::CWaitableEvent(bool initiallySignalled) : m_signalled(initiallySignalled) {}

bool CWaitableEvent::Set()
{
    // Notified under the lock: a waiter may destroy the event as soon as it
    // returns, which it cannot do before this unlocks.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_changed.notify_one();
    return true;
}

bool CWaitableEvent::Wait(std::int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    bool result = true;
    if (milliseconds < 0)
    {
        m_changed.wait(lock, signalled);
    }
    else if (milliseconds == 0)
    {
        // A look, not a wait: a wait on a deadline already past still enters
        // the kernel and gives up the CPU, once per pass of a message loop
        // that has a timer due.
        result = m_signalled;
    }
    else
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        result = m_changed.wait_until(lock, deadline, signalled);
    }
    if (result)
        m_signalled = false;
    return result;
}

} // namespace Orvex::System
