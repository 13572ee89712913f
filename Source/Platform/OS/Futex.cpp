/*
 * Lets threads sleep on and wake through an atomic word using the Linux futex call. A waker must
 * change the word before waking: the kernel compares it with the expected value as it queues the
 * sleeper, so a change made just before the sleep is not missed.
 */
#include "Platform/OS/Futex.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the kernel reads the word in place");

std::uint32_t* Address(std::atomic<std::uint32_t>& word)
{
    return reinterpret_cast<std::uint32_t*>(&word);
}

void Wake(std::atomic<std::uint32_t>& word, int count)
{
    // The count is an upper limit; with no sleeper the call does nothing and no wake is
    // remembered.
    syscall(SYS_futex, Address(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

} // namespace

void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected)
{
    // EAGAIN (the word changed) and EINTR are both returns to the caller's
    // own check.
    syscall(SYS_futex, Address(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWaitFor(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t nanoseconds)
{
    if (nanoseconds <= 0)
        return;
    constexpr std::int64_t kPerSecond = 1000000000;
    timespec timeout{};
    // The nanosecond part must stay below one second: 1500000000 becomes 1 s and 500000000 ns.
    timeout.tv_sec = static_cast<time_t>(nanoseconds / kPerSecond);
    timeout.tv_nsec = static_cast<long>(nanoseconds % kPerSecond);
    // FUTEX_WAIT's time-out is relative; ETIMEDOUT is one more return.
    syscall(SYS_futex, Address(word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void FutexWakeOne(std::atomic<std::uint32_t>& word)
{
    Wake(word, 1);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word)
{
    // The largest count the call accepts, so no sleeper is left out.
    Wake(word, INT_MAX);
}

} // namespace Platform::OS
