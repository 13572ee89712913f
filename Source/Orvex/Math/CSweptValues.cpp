#include "Orvex/Math/CSweptValues.h"

#include "Orvex/Math/SweptRing.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

#include <cmath>

namespace Orvex::Math
{

namespace
{

constexpr char kVersionName[] = "version";
constexpr char kValuesName[] = "values";
constexpr char kTimesName[] = "times";
constexpr char kValuePrefix[] = "value";
constexpr char kTimePrefix[] = "time";
constexpr char kValueCountName[] = "valueCount";
constexpr char kTimeCountName[] = "timeCount";
constexpr char kDefaultValueName[] = "defaultValue";
constexpr std::int32_t kVersion = 1;

} // namespace

double CSweptValues::Evaluate(double x) const
{
    if (m_pointsCount == 0 || m_values.GetCount() == 0)
        return m_defaultValue;
    if (x >= 0.0)
        return m_values[m_currentIndex & m_mask];
    if (m_pointsCount == 1)
        return m_defaultValue;

    const SweptRing::SFields fields = GetRingFields();
    double target = 0.0;
    const std::int64_t i = SweptRing::FindInterval(m_times.GetData(), fields, x, target);
    if (i == static_cast<std::int64_t>(m_currentIndex) - m_pointsCount)
        return m_defaultValue;
    const std::int64_t slot0 = i & m_mask;
    const std::int64_t slot1 = (i + 1) & m_mask;
    const double t0 = m_times[static_cast<std::int32_t>(slot0)];
    const double t1 = m_times[static_cast<std::int32_t>(slot1)];
    const double a0 = m_values[static_cast<std::int32_t>(slot0)];
    const double a1 = m_values[static_cast<std::int32_t>(slot1)];
    return (target - t0) / (t1 - t0) * (a1 - a0) + a0;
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
    bool result = stream.WriteInt(kVersionName, kVersion);
    result = stream.WriteObject(kValuesName, values) && result;
    result = stream.WriteObject(kTimesName, times) && result;
    result = SweptRing::WriteFields(stream, GetRingFields()) && result;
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
        valueCount = m_values.GetCount();
        result = false;
    }
    if (!SweptRing::PeekCount(stream, kTimesName, kTimeCountName, timeCount))
    {
        timeCount = m_times.GetCount();
        result = false;
    }

    SweptRing::SFields fields = GetRingFields();
    result = SweptRing::ReadFields(stream, fields) && result;
    double defaultValue = m_defaultValue;
    if (!stream.ReadDouble(kDefaultValueName, defaultValue))
    {
        if (!incremental)
            defaultValue = 0.0;
        result = false;
    }
    m_duration = fields.duration;
    m_pointsPerSecond = fields.pointsPerSecond;

    if (!SweptRing::IsConsistent(valueCount, timeCount, fields))
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    Serialization::TDynamicVectorDeSerializer<Vector> values(m_values, kValuePrefix);
    Serialization::TDynamicVectorDeSerializer<Vector> times(m_times, kTimePrefix);
    result = stream.ReadObject(kValuesName, values) && result;
    result = stream.ReadObject(kTimesName, times) && result;
    // A count that the data did not back leaves a vector at its old size.
    if (m_values.GetCount() != valueCount || m_times.GetCount() != timeCount)
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    m_currentIndex = fields.currentIndex;
    m_mask = fields.mask;
    m_pointsCount = fields.pointsCount;
    m_defaultValue = defaultValue;
    return result || incremental;
}

void CSweptValues::Reset(std::int32_t capacity)
{
    const std::int32_t rounded = SweptRing::RoundCapacity(capacity);
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_values.SetSize(rounded, true);
    m_times.SetSize(rounded, true);
    for (std::int32_t i = 0; i < rounded; ++i)
    {
        m_values[i] = 0.0;
        m_times[i] = 0.0;
    }
    m_pointsCount = 0;
    m_mask = rounded - 1;
    m_currentIndex = -1;
}

bool CSweptValues::AddPoint(double time, double value)
{
    const std::int32_t capacity = m_values.GetCount();
    if (capacity == 0 || std::isnan(time))
        return false;
    if (m_currentIndex != -1 && !(time > m_times[m_currentIndex & m_mask]))
        return false;
    m_pointsCount = m_pointsCount + 1 < capacity ? m_pointsCount + 1 : capacity;
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    m_values[m_currentIndex] = value;
    m_times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        const double oldest = m_times[(m_currentIndex - m_pointsCount + 1) & m_mask];
        m_pointsPerSecond = (m_pointsCount - 1) / (time - oldest);
    }
    return true;
}

void CSweptValues::MakeEmptyWithoutStorage()
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_currentIndex = 0;
    m_mask = 0;
    m_pointsCount = 0;
    m_defaultValue = 0.0;
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CSweptValues, Orvex::Math::IFunction>;
