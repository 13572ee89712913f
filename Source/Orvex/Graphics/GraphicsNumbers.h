#pragma once

#include <algorithm>
#include <cstdint>

namespace Orvex::Graphics::Detail
{

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Device coordinates round half away from zero, as GDI does. Values are kept
// inside the int32 range first, so a huge or infinite scale cannot overflow.
inline std::int32_t RoundHalfAway(double value)
{
    constexpr double kLimit = 1073741824.0;
    value = std::clamp(value, -kLimit, kLimit);
    return static_cast<std::int32_t>(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace Orvex::Graphics::Detail
