#pragma once

#include "Orvex/DataModel/Objects/IParamPositionMapper.h"

#include <cstdint>

namespace Orvex::DataModel::Objects
{

// The mapper every parameter info embeds: a straight line from [min, max] to
// [0, 1], the value first snapped by the value type (0 boolean, 1 integer,
// 2 real, 3 trigger). Values outside the range are not clamped. With equal
// bounds (or a NaN bound) the inverse range is 1, so positions stay finite.
class CLinearPositionMapper : public IParamPositionMapper
{
public:
    CLinearPositionMapper(std::int32_t valueType = 2, double min = 0.0, double max = 1.0);
    CLinearPositionMapper(const CLinearPositionMapper& other) = default;
    CLinearPositionMapper& operator=(const CLinearPositionMapper& other) = default;

    // (q(value) - min) * inverse range.
    double ValueToPosition(double value) const override;
    // q(min + (max - min) * position).
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

    // Called by the owning info so that the mapper follows its type and range.
    void SetMin(double min);
    void SetMax(double max);
    void SetValueType(std::int32_t valueType) { m_valueType = valueType; }

    std::int32_t GetValueType() const { return m_valueType; }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetInverseRange() const { return m_inverseRange; }

private:
    void UpdateInverseRange();

    std::int32_t m_valueType;
    double m_min;
    double m_max;
    double m_inverseRange;
};

} // namespace Orvex::DataModel::Objects
