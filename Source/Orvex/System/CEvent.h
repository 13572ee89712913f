#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvex::System
{

// A manual-reset event: once set it stays set, releasing every waiter, until
// Reset. Set, Reset and Wait may be called from any thread. Errors of the
// underlying mutex or condition variable throw std::system_error.
class CEvent
{
public:
    explicit CEvent(bool initiallySignalled);
    virtual ~CEvent() = default;

    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Always true.
    bool Set();
    bool Reset();

    // True when the event is set, or becomes set within the time: 0 only
    // tests, a negative value waits without limit. The event stays set.
    bool Wait(std::int32_t milliseconds);

private:
    std::condition_variable m_changed;
    std::mutex m_mutex;
    bool m_signalled;
};

} // namespace Orvex::System
