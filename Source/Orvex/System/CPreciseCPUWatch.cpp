/*
 * Supplies the watches' tick counter, from the steady clock or a replacement source, and measures
 * the cost of reading it.
 */
#include "Orvex/System/CPreciseCPUWatch.h"

#include <atomic>
#include <chrono>

namespace Orvex::System
{

namespace
{

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;

std::atomic<CPreciseCPUWatch::CounterSource>& CounterSourceSlot()
{
    static std::atomic<CPreciseCPUWatch::CounterSource> slot{nullptr};
    return slot;
}

} // namespace

void CPreciseCPUWatch::SetCounterSource(CounterSource source)
{
    CounterSourceSlot().store(source);
}

std::int64_t CPreciseCPUWatch::ReadCounter()
{
    const CounterSource source = CounterSourceSlot().load(std::memory_order_relaxed);
    if (source != nullptr)
        return source();
    return std::chrono::duration_cast<Nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t CPreciseCPUWatch::GetCounterFrequency()
{
    // Must match the nanosecond ticks of ReadCounter, or every conversion to time is off.
    return 1000000000;
}

CPreciseCPUWatch::CPreciseCPUWatch()
    : m_start(0), m_stop(0), m_running(false), m_frequency(GetCounterFrequency()), m_hasCounter(1), m_overhead(0)
{
    const std::int64_t first = ReadCounter();
    const std::int64_t second = ReadCounter();
    // Two back-to-back reads give the cost of one: 500 then 530 makes it 30. With m_start 0 and
    // m_stop 30, the elapsed time is 30 - 30 - 0 = 0.
    m_overhead = second - first;
    m_stop = m_overhead;
}

} // namespace Orvex::System
