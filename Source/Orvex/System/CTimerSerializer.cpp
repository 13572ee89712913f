/*
 * Runs many periodic commands from a single timer of a base provider. The base period is the
 * greatest common divisor of the rounded entry periods; each tick adds it to the entries'
 * accumulated times and runs those that have reached their own period. Starting or stopping a
 * timer recomputes the divisor and re-registers the base timer when it changes. Nothing here
 * locks, so registration changes and ticks must not overlap on different threads.
 */
#include "Orvex/System/CTimerSerializer.h"

#include <algorithm>
#include <numeric>

namespace Orvex::System
{

namespace
{

constexpr std::int32_t kGranularityMs = 10;

// The next multiple of the granularity at or above the period, at least one
// granularity; computed wide, so the largest periods do not overflow.
std::int32_t RoundPeriod(std::int32_t periodMs)
{
    // Zero and negative periods become 10, 25 becomes 30, and INT32_MAX is cut to 2147483640, the
    // largest multiple that fits.
    const std::int64_t atLeast = std::max<std::int64_t>(periodMs, kGranularityMs);
    const std::int64_t rounded = (atLeast + kGranularityMs - 1) / kGranularityMs * kGranularityMs;
    const std::int64_t largest = INT32_MAX / kGranularityMs * kGranularityMs;
    return static_cast<std::int32_t>(std::min(rounded, largest));
}

std::int32_t CommonPeriod(std::int32_t a, std::int32_t b)
{
    const std::int32_t divisor = std::gcd(a, b);
    return divisor == 0 ? kGranularityMs : divisor;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* baseProvider, bool enabled)
    : m_cursor(m_entries.end()), m_basePeriod(-1), m_baseProvider(baseProvider), m_enabled(enabled)
{
}

CTimerSerializer::~CTimerSerializer()
{
    if (m_baseProvider != nullptr && m_enabled && m_basePeriod != -1)
        m_baseProvider->StopTimer(this, false);
}

void CTimerSerializer::SetBaseProvider(ITimerProvider* provider)
{
    const bool wasEnabled = m_enabled;
    // Disabled while the old provider is still set, so the base timer is stopped on the provider
    // that runs it.
    SetEnabled(false);
    m_baseProvider = provider;
    if (wasEnabled)
        SetEnabled(true);
}

void CTimerSerializer::ResetCounters()
{
    for (SEntry& entry : m_entries)
        entry.accumulatedMs = 0;
}

void CTimerSerializer::StartTimer(std::int32_t periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    const std::int32_t entryPeriod = RoundPeriod(periodMs);
    m_entries.push_back(SEntry{command, 0, entryPeriod});
    // A base period of -1 means no timers. A 30 ms timer joined by a 50 ms one lowers the base to
    // 10.
    ChangeBasePeriod(m_basePeriod == -1 ? entryPeriod : CommonPeriod(m_basePeriod, entryPeriod));
}

void CTimerSerializer::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    if (command == nullptr)
        return;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [command](const SEntry& entry) { return entry.command == command; });
    if (found != m_entries.end())
    {
        if (m_cursor == found)
            ++m_cursor;
        m_entries.erase(found);
    }
    if (deleteCommand)
        delete command;

    if (m_entries.empty())
    {
        if (m_baseProvider != nullptr)
            m_baseProvider->StopTimer(this, false);
        m_basePeriod = -1;
        return;
    }
    // Starts at 0 because gcd(0, x) is x. Removal can raise the base: 20 and 30 share 10, but 20
    // alone gives 20.
    std::int32_t basePeriod = 0;
    for (const SEntry& entry : m_entries)
        basePeriod = std::gcd(basePeriod, entry.periodMs);
    ChangeBasePeriod(std::max(basePeriod, kGranularityMs));
}

void CTimerSerializer::ChangeBasePeriod(std::int32_t basePeriod)
{
    if (basePeriod == m_basePeriod)
        return;
    // Stored before the off and on below, since enabling registers the base timer with this value.
    m_basePeriod = basePeriod;
    if (m_enabled)
    {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void CTimerSerializer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_baseProvider != nullptr)
    {
        if (enabled && m_basePeriod != -1)
            m_baseProvider->StartTimer(m_basePeriod, this);
        else
            m_baseProvider->StopTimer(this, false);
    }
    m_enabledChanged.Notify();
}

void CTimerSerializer::Execute()
{
    // The cursor moves past an entry before its command runs, and StopTimer
    // moves it on when it removes the entry it points at, so a command may
    // stop any timer, its own included.
    m_cursor = m_entries.begin();
    while (m_cursor != m_entries.end())
    {
        SEntry& entry = *m_cursor;
        ++m_cursor;
        entry.accumulatedMs += m_basePeriod;
        if (entry.accumulatedMs >= entry.periodMs)
        {
            // Reset before the command runs, as the command may stop its own timer and erase this
            // entry. With a base of 10, a 30 ms entry runs on every third tick.
            entry.accumulatedMs = 0;
            entry.command->Execute();
        }
    }
}

} // namespace Orvex::System
