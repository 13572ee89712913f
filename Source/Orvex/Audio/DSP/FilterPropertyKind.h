#pragma once

#include <cstdint>

namespace Orvex::Audio::DSP
{

// The five kinds of a filter's values, always in this order.
enum FilterPropertyKind : std::int32_t
{
    kFilterParams = 0,
    kFilterStrings = 1,
    kFilterCurves = 2,
    kFilterSurfaces = 3,
    kFilterCustomProperties = 4,
    kFilterPropertyKindsCount = 5
};

} // namespace Orvex::Audio::DSP
