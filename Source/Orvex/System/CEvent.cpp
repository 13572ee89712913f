#include "Orvex/System/CEvent.h"

#include <chrono>

namespace Orvex::System
{

CEvent::CEvent(bool initiallySignalled) : m_signalled(initiallySignalled) {}

bool CEvent::Set()
{
    // Notified under the lock: a waiter may destroy the event as soon as it
    // returns, which it cannot do before this unlocks.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_changed.notify_all();
    return true;
}

bool CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
    return true;
}

bool CEvent::Wait(std::int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (milliseconds < 0)
    {
        m_changed.wait(lock, signalled);
        return true;
    }
    // A steady deadline, so a change of the wall clock neither cuts a wait
    // short nor stretches it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return m_changed.wait_until(lock, deadline, signalled);
}

} // namespace Orvex::System
