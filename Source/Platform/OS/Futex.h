#pragma once

#include <atomic>
#include <cstdint>

namespace Platform::OS
{

// Sleeps while the word holds the expected value, until a wake on the word
// (or a spurious return: callers check their condition again). Returns at
// once when the word already differs. Process-private.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected);
// As FutexWait, returning as well once `nanoseconds` have passed (at once
// for 0 or less).
void FutexWaitFor(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t nanoseconds);
// Wakes one, or every, thread sleeping on the word.
void FutexWakeOne(std::atomic<std::uint32_t>& word);
void FutexWakeAll(std::atomic<std::uint32_t>& word);

// A hint to the processor inside a short busy-wait loop.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

} // namespace Platform::OS
