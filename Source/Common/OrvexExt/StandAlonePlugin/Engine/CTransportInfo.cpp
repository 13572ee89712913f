/*
 * Turns a sample position into seconds, quarter notes and the current bar's start, using plain
 * values that CopyTo takes from the shared atomics.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CTransportInfo.h"

#include <cmath>

namespace OrvexExt::StandAlonePlugin
{

double CTransportInfo::GetPositionInSeconds() const
{
    return sampleRate > 0.0 ? static_cast<double>(position) / sampleRate : 0.0;
}

double CTransportInfo::GetPositionInQuarterNotes() const
{
    // Written as a negated comparison so that a NaN tempo also returns 0.
    if (!(tempo > 0.0))
        return 0.0;
    const double beats = GetPositionInSeconds() * tempo / 60.0;
    return bottom >= 1 ? beats * 4.0 / bottom : beats;
}

double CTransportInfo::GetLastBarStartInQuarterNotes() const
{
    if (tempo == 0.0 || top == 0 || bottom == 0)
        return 0.0;
    const double beats = std::trunc(GetPositionInSeconds() * tempo / 60.0);
    // Beats far outside the integer range (a tempo of 1e300) have no bar.
    if (!(std::fabs(beats) < 9.0e18))
        return 0.0;
    const std::int64_t whole = static_cast<std::int64_t>(beats);
    // Integer division drops the beats past the bar line: beat 20 in 3/8 gives 18, returned as 18
    // * 4 / 8 = 9 quarter notes.
    const std::int64_t bar = (whole / top) * top;
    return static_cast<double>(bar) * 4.0 / bottom;
}

void CTransportState::CopyTo(CTransportInfo& info) const
{
    // Relaxed loads order nothing between fields, so a copy can mix values from before and after a
    // concurrent change.
    info.tempo = tempo.load(std::memory_order_relaxed);
    info.top = top.load(std::memory_order_relaxed);
    info.bottom = bottom.load(std::memory_order_relaxed);
    info.playing = playing.load(std::memory_order_relaxed);
    info.position = position.load(std::memory_order_relaxed);
    info.sampleRate = sampleRate.load(std::memory_order_relaxed);
}

} // namespace OrvexExt::StandAlonePlugin
