#pragma once

#include "Orvex/Containers/IValueVector.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A resizable vector of parameter values. Reads outside the count answer 0.0
// and writes outside it are ignored. Resizing within the capacity does not
// allocate, so a vector sized before the first block can be emptied and
// refilled on the audio thread.
class CDynamicParamsValues : public Containers::IValueVector<double>
{
public:
    // `count` values copied from `values`, or zeros when it is null.
    explicit CDynamicParamsValues(std::int32_t count = 0, const double* values = nullptr);

    std::int32_t GetCount() const override { return m_values.GetCount(); }
    double GetValue(std::int32_t index) const override
    {
        return index >= 0 && index < m_values.GetCount() ? m_values[index] : 0.0;
    }
    void SetValue(std::int32_t index, double value) override
    {
        if (index >= 0 && index < m_values.GetCount())
            m_values[index] = value;
    }
    // Keeps the values that fit; added values are 0.
    void SetCount(std::int32_t count) override { SetCount(count, false); }
    // With `shrink` the storage may shrink to the count.
    void SetCount(std::int32_t count, bool shrink);

    std::int32_t GetCapacity() const { return m_values.GetCapacity(); }
    double* GetData() { return m_values.GetData(); }
    const double* GetData() const { return m_values.GetData(); }

private:
    Core::TDynamicVector<double> m_values;
};

} // namespace Orvex::Audio::DSP
