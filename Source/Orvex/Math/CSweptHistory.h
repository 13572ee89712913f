#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Math/SweptRing.h"

#include <cstdint>

namespace Orvex::Math
{

// The time side of a swept history: the ring's times and bookkeeping. The
// owner keeps its entries in a vector of the same capacity, slot for slot
// beside the times, and sizes both together. One thread at a time.
class CSweptHistory
{
public:
    using TimeVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    void SetDuration(double seconds) { m_ring.duration = seconds; }
    double GetDuration() const { return m_ring.duration; }

    std::int32_t GetCapacity() const { return m_times.GetCount(); }
    std::int32_t GetMask() const { return m_ring.mask; }
    std::int32_t GetPointsCount() const { return m_ring.pointsCount; }
    std::int32_t GetCurrentIndex() const { return m_ring.currentIndex; }
    double GetPointsPerSecond() const { return m_ring.pointsPerSecond; }
    const TimeVector& GetTimes() const { return m_times; }

protected:
    // Where an evaluation at a time offset falls.
    struct SPosition
    {
        enum class EKind
        {
            Default, // the history has nothing there
            Newest,  // the entry in slot0
            Between  // fraction of the way from slot0's entry to slot1's
        };
        EKind kind = EKind::Default;
        std::int32_t slot0 = 0;
        std::int32_t slot1 = 0;
        double fraction = 0.0;
    };

    CSweptHistory() = default;
    CSweptHistory(const CSweptHistory&) = default;
    CSweptHistory& operator=(const CSweptHistory&) = delete;
    ~CSweptHistory() = default;

    // x is an offset in seconds from the newest entry. Allocates nothing.
    SPosition Locate(double x) const;
    // False when the time is NaN, not later than the newest entry's, or the
    // ring has no storage yet.
    bool Accepts(double time) const;
    // Records an accepted time in the next slot and returns that slot, where
    // the owner stores the entry. Allocates nothing.
    std::int32_t Advance(double time);
    // Sizes the times to the rounded capacity, all zero, with no points, and
    // returns that capacity; the duration and the rate survive.
    std::int32_t ResetRing(std::int32_t capacity);
    // No storage and no points; the duration and the rate survive.
    void ClearRing();

    SweptRing::SFields m_ring{};
    TimeVector m_times{};
};

} // namespace Orvex::Math
