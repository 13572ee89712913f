#pragma once

#include <cstdint>

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

// The ring bookkeeping shared by the swept values and the swept curves: a
// power-of-two ring of (time, entry) slots, the newest at `currentIndex`.
namespace Orvex::Math::SweptRing
{

// The largest ring a history takes. Larger requests (and negative ones, which
// no owner makes) are clamped so that a slot count always fits an int32.
inline constexpr std::int32_t kMaxCapacity = std::int32_t(1) << 30;

// The keys both histories save under, beside the fields of ReadFields.
inline constexpr char kVersionName[] = "version";
inline constexpr char kValuesName[] = "values";
inline constexpr char kTimesName[] = "times";
inline constexpr char kValuePrefix[] = "value";
inline constexpr char kTimePrefix[] = "time";
inline constexpr char kValueCountName[] = "valueCount";
inline constexpr char kTimeCountName[] = "timeCount";
inline constexpr char kDefaultValueName[] = "defaultValue";

// A request of n slots, n >= 2 and a power of two, gives n; otherwise the next
// power of two above n's highest bit (0 gives 1, 1 gives 2, 200 gives 256).
std::int32_t RoundCapacity(std::int32_t request);

struct SFields
{
    std::int32_t currentIndex = -1;
    std::int32_t mask = 0;
    std::int32_t pointsCount = 0;
    double duration = 0.0;
    double pointsPerSecond = 0.0;
};

// True when a ring of `valueCount` value slots and `timeCount` time slots
// with these fields can be evaluated and extended safely: equal slot counts,
// a power of two from 2 up to kMaxCapacity matching the mask, a newest slot
// inside the ring (or -1 for none) and a point count within the capacity that
// agrees with it.
bool IsConsistent(std::int32_t valueCount, std::int32_t timeCount, const SFields& fields);

// Reads the ints "currentIndex", "mask", "pointsCount" and the doubles
// "duration" and "pointsPerSecond" into `fields`. A missing value keeps the
// field on an incremental stream and becomes 0 otherwise; the result is
// whether every value was read.
bool ReadFields(const Serialization::IReadDataStream& stream, SFields& fields);

// Writes the fields under the names ReadFields reads; false when a write failed.
bool WriteFields(Serialization::IWriteDataStream& stream, const SFields& fields);

// Reads the count (int `countName`) inside the sub-object `objectName`
// without touching any slot. False when either is missing.
bool PeekCount(const Serialization::IReadDataStream& stream, const char* objectName, const char* countName,
               std::int32_t& count);

// The slot search of an evaluation at time offset x < 0 over a ring that
// holds at least two points. `times` is indexed by slot. Returns the
// unmasked position i of the newest valid point not after the target (its
// slot is i & mask; i + 1 is then the point after it), or `lower`
// (newest - pointsCount) when the target lies before the oldest point.
// `target` receives x + time of the newest point. Any x, NaN included, and
// any pointsPerSecond keep i within [lower, newest - 1].
std::int64_t FindInterval(const double* times, const SFields& fields, double x, double& target);

} // namespace Orvex::Math::SweptRing
