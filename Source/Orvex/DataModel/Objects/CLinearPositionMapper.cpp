/*
 * Maps values linearly to positions and back, quantizing the value in both directions.
 * ValueToPosition multiplies by a stored inverse range instead of dividing. Each change of a bound
 * must therefore be followed by UpdateInverseRange.
 */
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"

#include "Orvex/DataModel/Objects/ValueQuantization.h"

namespace Orvex::DataModel::Objects
{

CLinearPositionMapper::CLinearPositionMapper(std::int32_t valueType, double min, double max)
    : m_valueType(valueType), m_min(min), m_max(max), m_inverseRange(1.0)
{
    UpdateInverseRange();
}

double CLinearPositionMapper::ValueToPosition(double value) const
{
    return (QuantizeValue(value, m_min, m_max, m_valueType) - m_min) * m_inverseRange;
}

double CLinearPositionMapper::PositionToValue(double position) const
{
    // Snapped after the mapping: position 0.26 in 0 to 10 is 2.6 before quantizing.
    return QuantizeValue(m_min + (m_max - m_min) * position, m_min, m_max, m_valueType);
}

IParamPositionMapper* CLinearPositionMapper::Clone() const
{
    return new CLinearPositionMapper(*this);
}

void CLinearPositionMapper::SetMin(double min)
{
    m_min = min;
    UpdateInverseRange();
}

void CLinearPositionMapper::SetMax(double max)
{
    m_max = max;
    UpdateInverseRange();
}

void CLinearPositionMapper::UpdateInverseRange()
{
    // A reversed range keeps its sign: min 10 and max 0 give -0.1, so a quantized value of 0 maps
    // to position 1.
    const double range = m_max - m_min;
    // Equal bounds or a NaN bound: keep positions finite.
    m_inverseRange = (range < 0.0 || range > 0.0) ? 1.0 / range : 1.0;
}

} // namespace Orvex::DataModel::Objects
