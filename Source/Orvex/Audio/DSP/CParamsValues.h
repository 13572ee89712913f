#pragma once

#include "Orvex/Audio/DSP/CDynamicParamsValues.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A vector of parameter values whose count is fixed at construction: reads
// outside it answer 0.0, writes outside it are ignored, and SetCount changes
// nothing.
class CParamsValues : public CDynamicParamsValues
{
public:
    // `values` may be null: all zeros.
    explicit CParamsValues(std::int32_t count = 0, const double* values = nullptr) : CDynamicParamsValues(count, values)
    {
    }

    void SetCount(std::int32_t) override {}
};

} // namespace Orvex::Audio::DSP
