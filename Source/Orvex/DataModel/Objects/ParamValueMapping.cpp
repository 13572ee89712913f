/*
 * Stateless arithmetic that carries a value from one parameter's range to another's through a
 * response curve, either absolutely or as a change added to the target's current value.
 */
#include "Orvex/DataModel/Objects/ParamValueMapping.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/Math/CurveFunctionPair.h"
#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Objects::ParamValueMapping
{

const Math::IFunction* ResponseCurve(int code)
{
    const Math::IFunction* curve = nullptr;
    const Math::IFunction* inverse = nullptr;
    // A negative code wraps to a large unsigned one, which counts as unknown and gives the
    // identity.
    Math::GetCurveFunctionPair(static_cast<unsigned int>(code), curve, inverse);
    return curve;
}

double Normalize(double x, double min, double max)
{
    return max == min ? x - min : (x - min) / (max - min);
}

double Map(double x, const IConstParamInfo& from, const IConstParamInfo& to, const Math::IFunction& f, bool normalized,
           bool reverse)
{
    const double tmin = to.GetMin();
    const double tmax = to.GetMax();
    if (normalized)
    {
        double y = f.Evaluate(Normalize(x, from.GetMin(), from.GetMax()));
        if (reverse)
            y = 1.0 - y;
        return tmin + y * (tmax - tmin);
    }
    const double y = f.Evaluate(x);
    // Mirroring about the middle of the range: for 2..10, y = 3 becomes 2 + 10 - 3 = 9.
    return reverse ? tmin + tmax - y : y;
}

double Shift(double current, double mapped, double lastMapped, double min, double max)
{
    double value = current + mapped - lastMapped;
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return value;
}

} // namespace Orvex::DataModel::Objects::ParamValueMapping
