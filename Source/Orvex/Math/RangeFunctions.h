#pragma once

// Passing a value through a response curve: the value is normalised into its
// range, bent, and placed back into a range. Safe on any thread.
namespace Orvex::Math
{

// The position of x in the range from min to max; an empty range (max equal
// to min) skips the division and gives x - min.
inline double NormaliseInRange(double x, double min, double max)
{
    if (max == min)
        return x - min;
    return (x - min) / (max - min);
}

// The value at position y of the range from min to max.
inline double DenormaliseInRange(double y, double min, double max)
{
    return (max - min) * y + min;
}

} // namespace Orvex::Math
