#pragma once

#include "Orvex/Core/CDoublePoint.h"

namespace Orvex
{
namespace Core
{

// A rectangle in fractional units: its origin (top-left corner) and its
// size, both as points.
class CDoubleRectangle
{
public:
    CDoubleRectangle() = default;
    CDoubleRectangle(const CDoublePoint& originValue, const CDoublePoint& sizeValue)
        : origin(originValue), size(sizeValue)
    {
    }
    CDoubleRectangle(double x, double y, double width, double height) : origin(x, y), size(width, height) {}

    CDoublePoint origin;
    CDoublePoint size;
};

} // namespace Core
} // namespace Orvex
