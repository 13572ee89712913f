#pragma once

#include <cstdint>

namespace Orvex::System
{

// A stop-watch on the performance counter (a monotonic clock with nanosecond
// ticks). Not locked: each watch belongs to one thread at a time.
class CPreciseCPUWatch
{
public:
    // Replaces the counter that every watch reads, process-wide; null restores
    // the monotonic clock. The replacement counts nanoseconds. Lets tests step
    // time by hand; it must be set while no other thread reads watches.
    using CounterSource = std::int64_t (*)();
    static void SetCounterSource(CounterSource source);

    static std::int64_t ReadCounter();
    static std::int64_t GetCounterFrequency();

    // Stopped, with an elapsed time of 0.
    CPreciseCPUWatch();
    virtual ~CPreciseCPUWatch() = default;

    void Start()
    {
        m_running = true;
        m_start = ReadCounter();
    }

    void Stop()
    {
        m_stop = ReadCounter();
        m_running = false;
    }

    // Stopped at an elapsed time of 0, as just after construction.
    void StopAtZero()
    {
        m_stop = ReadCounter();
        m_start = m_stop;
        m_stop += m_overhead;
        m_running = false;
    }

    bool IsRunning() const { return m_running; }

    // Ticks since Start (running) or between Start and Stop, less the cost of
    // one counter read; never negative.
    std::int64_t GetElapsedTicks() const { return GetElapsedTicksAt(m_running ? ReadCounter() : m_stop); }

    // As GetElapsedTicks, a running watch read at `counter` (a ReadCounter
    // value): watches compared with each other at one instant.
    std::int64_t GetElapsedTicksAt(std::int64_t counter) const
    {
        const std::int64_t elapsed = (m_running ? counter : m_stop) - m_overhead - m_start;
        return elapsed > 0 ? elapsed : 0;
    }

    double GetElapsedSeconds() const
    {
        return static_cast<double>(GetElapsedTicks()) / static_cast<double>(m_frequency);
    }

    std::int64_t GetFrequency() const { return m_frequency; }
    bool HasCounter() const { return m_hasCounter != 0; }
    std::int64_t GetOverhead() const { return m_overhead; }

    // The counter now, in milliseconds from an arbitrary origin.
    double GetCurrentTimeMs() const
    {
        return static_cast<double>(ReadCounter()) * 1000.0 / static_cast<double>(m_frequency);
    }

private:
    std::int64_t m_start;
    std::int64_t m_stop;
    bool m_running;
    std::int64_t m_frequency;
    std::int32_t m_hasCounter;
    std::int64_t m_overhead;
};

} // namespace Orvex::System
