#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvex::System
{

// An auto-reset event: Set releases one waiter, and a successful Wait clears
// the event. A Set with no waiter is kept for the next Wait, so several Sets
// before one Wait count as one. Set and Wait may be called from any thread.
// Errors of the underlying mutex or condition variable throw
// std::system_error.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool initiallySignalled);
    virtual ~CWaitableEvent() = default;

    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;

    // Always true.
    bool Set();

    // True, clearing the event, when it is set or becomes set within the time:
    // 0 only tests, a negative value waits without limit.
    bool Wait(std::int32_t milliseconds);

private:
    std::condition_variable m_changed;
    std::mutex m_mutex;
    bool m_signalled;
};

} // namespace Orvex::System
