/*
 * Creates and resizes the vector so that a value nobody supplied is 0.
 */
#include "Orvex/Audio/DSP/CDynamicParamsValues.h"

namespace Orvex::Audio::DSP
{

CDynamicParamsValues::CDynamicParamsValues(std::int32_t count, const double* values)
    : m_values(count < 0 ? 0 : count, values)
{
    if (values == nullptr)
        for (double& value : m_values)
            value = 0.0;
}

void CDynamicParamsValues::SetCount(std::int32_t count, bool shrink)
{
    count = count < 0 ? 0 : count;
    // Taken before the resize: growing from 2 to 5 zeroes indices 2, 3 and 4, and shrinking skips
    // the loop.
    const std::int32_t old = m_values.GetCount();
    m_values.SetSize(count, shrink);
    for (std::int32_t i = old; i < count; ++i)
        m_values[i] = 0.0;
}

} // namespace Orvex::Audio::DSP
