/*
 * Records timed numbers in a ring and interpolates linearly between neighbours, with a default
 * value wherever the history has nothing. The inherited history finds and advances slots, while
 * the values run parallel to its times and must keep the same size. Loading gathers the ring
 * fields and the default in locals, checks the fields against the element counts, fills both
 * vectors and only then adopts the locals; a mismatch empties the history and zeroes the default.
 */
#include "Orvex/Math/CSweptValues.h"

#include "Orvex/Math/SweptRing.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

namespace Orvex::Math
{

namespace
{

using namespace SweptRing;

constexpr std::int32_t kSweptValuesVersion = 1;

} // namespace

double CSweptValues::Evaluate(double x) const
{
    const SPosition position = Locate(x);
    switch (position.kind)
    {
    case SPosition::EKind::Newest: return m_values[position.slot0];
    case SPosition::EKind::Between:
    {
        const double a0 = m_values[position.slot0];
        const double a1 = m_values[position.slot1];
        // A fraction of 0.25 between 4 and 8 gives 5.
        return position.fraction * (a1 - a0) + a0;
    }
    case SPosition::EKind::Default: break;
    }
    return m_defaultValue;
}

IFunction* CSweptValues::Clone() const
{
    return new CSweptValues(*this);
}

const char* CSweptValues::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CSweptValues::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::TVectorSerializer<Vector> values(m_values, kValuePrefix);
    const Serialization::TVectorSerializer<Vector> times(m_times, kTimePrefix);
    bool result = stream.WriteInt(kVersionName, kSweptValuesVersion);
    result = stream.WriteObject(kValuesName, values) && result;
    result = stream.WriteObject(kTimesName, times) && result;
    result = SweptRing::WriteFields(stream, m_ring) && result;
    result = stream.WriteDouble(kDefaultValueName, m_defaultValue) && result;
    return result;
}

bool CSweptValues::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    std::int32_t version = 0;
    bool result = stream.ReadInt(kVersionName, version);

    // The counts are checked with the other ring fields before any slot is
    // sized; an absent count means the current size.
    std::int32_t valueCount = m_values.GetCount();
    std::int32_t timeCount = m_times.GetCount();
    if (!SweptRing::PeekCount(stream, kValuesName, kValueCountName, valueCount))
    {
        // Assigned again so that the result does not depend on what a failed peek left in the
        // variable.
        valueCount = m_values.GetCount();
        result = false;
    }
    if (!SweptRing::PeekCount(stream, kTimesName, kTimeCountName, timeCount))
    {
        timeCount = m_times.GetCount();
        result = false;
    }

    SweptRing::SFields fields = m_ring;
    result = SweptRing::ReadFields(stream, fields) && result;
    double defaultValue = m_defaultValue;
    // A missing default becomes 0 in a full read and stays as it was in an incremental one.
    if (!stream.ReadDouble(kDefaultValueName, defaultValue))
    {
        if (!incremental)
            defaultValue = 0.0;
        result = false;
    }
    // Taken before the check, since ClearRing leaves both alone and they hold even if the slots
    // are rejected.
    m_ring.duration = fields.duration;
    m_ring.pointsPerSecond = fields.pointsPerSecond;

    if (!SweptRing::IsConsistent(valueCount, timeCount, fields))
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    Serialization::TDynamicVectorDeSerializer<Vector> values(m_values, kValuePrefix);
    Serialization::TDynamicVectorDeSerializer<Vector> times(m_times, kTimePrefix);
    // Both vectors are filled in place, so the old entries cannot be restored if the counts turn
    // out wrong; the history is emptied instead.
    result = stream.ReadObject(kValuesName, values) && result;
    result = stream.ReadObject(kTimesName, times) && result;
    // A count that the data did not back leaves a vector at its old size.
    if (m_values.GetCount() != valueCount || m_times.GetCount() != timeCount)
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    m_ring = fields;
    m_defaultValue = defaultValue;
    return result || incremental;
}

void CSweptValues::Reset(std::int32_t capacity)
{
    const std::int32_t rounded = ResetRing(capacity);
    // Sized to the same rounded capacity as the times, so that a slot from Locate or Advance
    // indexes both.
    m_values.SetSize(0, true);
    m_values.SetSize(rounded, true);
    for (std::int32_t i = 0; i < rounded; ++i)
        m_values[i] = 0.0;
}

bool CSweptValues::AddPoint(double time, double value)
{
    if (!Accepts(time))
        return false;
    // Once the ring is full this overwrites the oldest value; with capacity 4, the fifth point
    // lands in slot 0.
    m_values[Advance(time)] = value;
    return true;
}

void CSweptValues::MakeEmptyWithoutStorage()
{
    m_values.SetSize(0, true);
    ClearRing();
    m_defaultValue = 0.0;
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CSweptValues, Orvex::Math::IFunction>;
