#pragma once

#include "Orvex/Core/C2DSize.h"

#include <cstdint>
#include <limits>

// How layout turns real amounts into pixels.
namespace Orvex::Layout
{

// A real amount as pixels, stopped at the ends of the int range (products of
// huge sizes and factors must not wrap); not-a-number gives 0.
inline std::int32_t ClampLayoutValue(double value)
{
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (!(value == value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
inline std::int32_t RoundLayoutValue(double value)
{
    return ClampLayoutValue(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// A size times a factor, each side rounded as above: a widget's pixels from
// a cell's units and back.
inline Core::C2DSize ScaleLayoutSize(const Core::C2DSize& size, double factor)
{
    return Core::C2DSize(RoundLayoutValue(size.width * factor), RoundLayoutValue(size.height * factor));
}

// Fractions of an available length are truncated instead.
inline std::int32_t TruncateLayoutValue(double value)
{
    return ClampLayoutValue(value);
}

// Turns a sequence of real amounts into pixels, carrying each rounding error
// into the next amount, so the pixel total stays within half a pixel of the
// real total (gaps of 2.5 take 3, 2, 3, 2 ...).
class CCarriedRounding
{
public:
    std::int32_t Take(double amount)
    {
        m_carry += amount;
        const std::int32_t pixels = RoundLayoutValue(m_carry);
        m_carry -= pixels;
        return pixels;
    }
    double GetCarry() const { return m_carry; }

private:
    double m_carry = 0.0;
};

} // namespace Orvex::Layout
