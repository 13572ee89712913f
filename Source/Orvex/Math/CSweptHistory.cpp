/*
 * Keeps the times and indices of a ring whose entries live in the owning class. ResetRing must
 * size it first; after that Accepts screens a time and Advance records it, naming the slot for the
 * owner's entry. Locate turns a time offset into one slot, or two slots and a fraction. Indices
 * wrap by masking, which needs a power-of-two capacity.
 */
#include "Orvex/Math/CSweptHistory.h"

#include <cmath>

namespace Orvex::Math
{

CSweptHistory::SPosition CSweptHistory::Locate(double x) const
{
    SPosition position;
    if (m_ring.pointsCount == 0 || m_times.GetCount() == 0)
        return position;
    if (x >= 0.0)
    {
        position.kind = SPosition::EKind::Newest;
        position.slot0 = m_ring.currentIndex & m_ring.mask;
        return position;
    }
    if (m_ring.pointsCount == 1)
        return position;

    double target = 0.0;
    const std::int64_t i = SweptRing::FindInterval(m_times.GetData(), m_ring, x, target);
    // The index is not wrapped, and one below the oldest entry means the time precedes the
    // history. With currentIndex 1 and pointsCount 4 the oldest is -2, which mask 3 turns into
    // slot 2, and -3 selects the default.
    if (i == static_cast<std::int64_t>(m_ring.currentIndex) - m_ring.pointsCount)
        return position;
    position.kind = SPosition::EKind::Between;
    position.slot0 = static_cast<std::int32_t>(i & m_ring.mask);
    position.slot1 = static_cast<std::int32_t>((i + 1) & m_ring.mask);
    const double t0 = m_times[position.slot0];
    const double t1 = m_times[position.slot1];
    position.fraction = (target - t0) / (t1 - t0);
    return position;
}

bool CSweptHistory::Accepts(double time) const
{
    if (m_times.GetCount() == 0 || std::isnan(time))
        return false;
    return m_ring.currentIndex == -1 || time > m_times[m_ring.currentIndex & m_ring.mask];
}

std::int32_t CSweptHistory::Advance(double time)
{
    const std::int32_t capacity = m_times.GetCount();
    m_ring.pointsCount = m_ring.pointsCount + 1 < capacity ? m_ring.pointsCount + 1 : capacity;
    m_ring.currentIndex = (m_ring.currentIndex + 1) & m_ring.mask;
    m_times[m_ring.currentIndex] = time;
    if (m_ring.pointsCount > 1)
    {
        const double oldest = m_times[(m_ring.currentIndex - m_ring.pointsCount + 1) & m_ring.mask];
        // Intervals over elapsed time, the new entry included: times 0, 0.5 and 1 give 2 / 1 = 2.
        m_ring.pointsPerSecond = (m_ring.pointsCount - 1) / (time - oldest);
    }
    return m_ring.currentIndex;
}

std::int32_t CSweptHistory::ResetRing(std::int32_t capacity)
{
    const std::int32_t rounded = SweptRing::RoundCapacity(capacity);
    m_times.SetSize(0, true);
    m_times.SetSize(rounded, true);
    for (std::int32_t i = 0; i < rounded; ++i)
        m_times[i] = 0.0;
    m_ring.pointsCount = 0;
    m_ring.mask = rounded - 1;
    // The first Advance moves this to slot 0, and Accepts takes it to mean that no newest time
    // exists.
    m_ring.currentIndex = -1;
    return rounded;
}

void CSweptHistory::ClearRing()
{
    m_times.SetSize(0, true);
    m_ring.currentIndex = 0;
    m_ring.mask = 0;
    m_ring.pointsCount = 0;
}

} // namespace Orvex::Math
