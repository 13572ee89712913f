#pragma once

namespace Orvex
{
namespace Core
{

// A position (or, with x as width and y as height, a size) in fractional units.
class CDoublePoint
{
public:
    CDoublePoint() = default;
    CDoublePoint(double xValue, double yValue) : x(xValue), y(yValue) {}

    double x = 0.0;
    double y = 0.0;
};

} // namespace Core
} // namespace Orvex
