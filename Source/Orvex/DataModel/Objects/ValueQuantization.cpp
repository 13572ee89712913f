#include "Orvex/DataModel/Objects/ValueQuantization.h"

#include <cmath>

namespace Orvex::DataModel::Objects
{

double RoundToSignificantDigits(double x, std::int32_t digits)
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    if (x < 0.0)
        return -RoundToSignificantDigits(-x, digits);
    if (digits <= 0)
        return std::floor(x + 0.5);

    // Computed in doubles: a huge digit count must not overflow an int.
    const double t = std::trunc(std::log10(x) + 1.0);
    const double scale = std::pow(10.0, static_cast<double>(digits) - t);
    const double scaled = scale * x;
    // Denormals or absurd digit counts would turn the result into inf / inf.
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(scaled))
        return x;
    const double result = std::floor(scaled + 0.5) / scale;
    return std::isfinite(result) ? result : x;
}

double QuantizeValue(double value, double min, double max, std::int32_t valueType)
{
    switch (valueType)
    {
    case 0:
    case 3: return value - min > (max - min) * 0.5 ? max : min;
    case 1:
        // 2^63: beyond it every double is already an integer.
        if (!(std::fabs(value) < 9223372036854775808.0))
            return value;
        return RoundToSignificantDigits(value, 0);
    default: return value;
    }
}

} // namespace Orvex::DataModel::Objects
