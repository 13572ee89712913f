/*
 * Does the index arithmetic, consistency test, saving and interval search of a power-of-two ring
 * whose slots stay with the caller. A position may be negative and becomes a slot through position
 * & mask, which works only for a power-of-two capacity. Fields from ReadFields may hold any
 * numbers, so they must pass IsConsistent before FindInterval indexes with them.
 */
#include "Orvex/Math/SweptRing.h"

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cmath>

namespace Orvex::Math::SweptRing
{

namespace
{

bool IsPowerOfTwo(std::uint32_t n)
{
    // Subtracting 1 changes only the lowest set bit and the zeros below it: 8 & 7 is 0, but 12 &
    // 11 is 8. Zero would pass that test too.
    return n != 0 && (n & (n - 1)) == 0;
}

bool ReadInt(const Serialization::IReadDataStream& stream, const char* name, std::int32_t& field)
{
    if (stream.ReadInt(name, field))
        return true;
    if (!stream.IsIncremental())
        field = 0;
    return false;
}

bool ReadDouble(const Serialization::IReadDataStream& stream, const char* name, double& field)
{
    if (stream.ReadDouble(name, field))
        return true;
    if (!stream.IsIncremental())
        field = 0.0;
    return false;
}

} // namespace

std::int32_t RoundCapacity(std::int32_t request)
{
    if (request < 0 || request > kMaxCapacity)
        return kMaxCapacity;
    const std::uint32_t n = static_cast<std::uint32_t>(request);
    if (n >= 2 && IsPowerOfTwo(n))
        return request;
    // n is below kMaxCapacity here, as 2^30 itself has already returned, so the doubling ends at
    // 2^30 at the latest and fits an int32. A request of 5 passes 1, 2 and 4 and stops at 8.
    std::uint32_t capacity = 1;
    while (capacity <= n)
        capacity <<= 1;
    return static_cast<std::int32_t>(capacity);
}

bool IsConsistent(std::int32_t valueCount, std::int32_t timeCount, const SFields& fields)
{
    if (valueCount != timeCount || valueCount < 2 || valueCount > kMaxCapacity)
        return false;
    if (!IsPowerOfTwo(static_cast<std::uint32_t>(valueCount)) || fields.mask != valueCount - 1)
        return false;
    if (fields.currentIndex < -1 || fields.currentIndex > fields.mask)
        return false;
    if (fields.pointsCount < 0 || fields.pointsCount > valueCount)
        return false;
    return (fields.currentIndex == -1) == (fields.pointsCount == 0);
}

bool ReadFields(const Serialization::IReadDataStream& stream, SFields& fields)
{
    bool result = ReadInt(stream, "currentIndex", fields.currentIndex);
    // The read stands before && result so that it runs even after an earlier failure; the other
    // way round, the remaining fields would keep old values.
    result = ReadInt(stream, "mask", fields.mask) && result;
    result = ReadInt(stream, "pointsCount", fields.pointsCount) && result;
    result = ReadDouble(stream, "duration", fields.duration) && result;
    result = ReadDouble(stream, "pointsPerSecond", fields.pointsPerSecond) && result;
    return result;
}

bool WriteFields(Serialization::IWriteDataStream& stream, const SFields& fields)
{
    bool result = stream.WriteInt("currentIndex", fields.currentIndex);
    result = stream.WriteInt("mask", fields.mask) && result;
    result = stream.WriteInt("pointsCount", fields.pointsCount) && result;
    result = stream.WriteDouble("duration", fields.duration) && result;
    result = stream.WriteDouble("pointsPerSecond", fields.pointsPerSecond) && result;
    return result;
}

bool PeekCount(const Serialization::IReadDataStream& stream, const char* objectName, const char* countName,
               std::int32_t& count)
{
    // ReadObject takes an IDeSerialize, so this local reader carries the key and a pointer to the
    // caller's count.
    struct CCountReader final : Serialization::IDeSerialize
    {
        CCountReader(const char* name, std::int32_t& value) : m_name(name), m_value(&value) {}
        bool DeSerializeFrom(const Serialization::IReadDataStream& inner) override
        {
            return inner.ReadInt(m_name, *m_value);
        }
        const char* m_name;
        std::int32_t* m_value;
    } reader(countName, count);
    return stream.ReadObject(objectName, reader);
}

std::int64_t FindInterval(const double* times, const SFields& fields, double x, double& target)
{
    const std::int64_t mask = fields.mask;
    const std::int64_t newest = fields.currentIndex;
    // With newest 2 and 5 points, lower is -3 and the oldest point is at -2, in a ring of 8 slot
    // -2 & 7 = 6.
    const std::int64_t lower = newest - fields.pointsCount;
    target = x + times[newest & mask];

    // The guess only shortens the search, so it is clamped in floating point
    // before the conversion: a NaN or huge offset never reaches the cast, and
    // the search never starts beyond the newest interval.
    const double lowest = static_cast<double>(lower + 1 - newest);
    double guess = x * fields.pointsPerSecond + 0.5;
    if (std::isnan(guess) || guess < lowest)
        guess = lowest;
    else if (guess > -1.0)
        guess = -1.0;
    // With x = -0.25 and 10 points per second the guess is -2.5 + 0.5 = -2, so the search starts
    // at newest - 2.
    std::int64_t i = newest + static_cast<std::int64_t>(guess);

    while (i < newest - 1 && target > times[i & mask])
        ++i;
    // Stops at lower without reading its slot, which in a full ring belongs to the newest point. A
    // NaN target fails the comparisons of both loops and leaves i at the guess.
    while (i > lower && target < times[i & mask])
        --i;
    return i;
}

} // namespace Orvex::Math::SweptRing
