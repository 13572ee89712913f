/*
 * Converts between a controller position and a parameter value over part of the parameter's range.
 * Both directions turn the range's ends into mapper positions on each call, so no state is kept.
 * The curve acts on the controller side: before interpolation one way, inverted after normalising
 * the other.
 */
#include "Orvex/DataModel/Objects/ParamPositionMapping.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/Math/CurveFunctionPair.h"
#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Objects
{

namespace
{

// Negative codes would wrap to large unsigned ones, which are linear too.
void GetCurves(int code, const Math::IFunction*& curve, const Math::IFunction*& inverse)
{
    Math::GetCurveFunctionPair(code < 0 ? 6u : static_cast<unsigned int>(code), curve, inverse);
}

} // namespace

double MapPositionToValue(const IConstParamInfo& info, const ParamMappingRange& range, double position)
{
    const IParamPositionMapper& mapper = info.GetPositionMapper();
    const double a = mapper.ValueToPosition(range.min);
    const double b = mapper.ValueToPosition(range.max);
    const Math::IFunction* curve = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetCurves(range.curve, curve, inverse);
    const double q = curve->Evaluate(position);
    // With ends at positions 0.2 and 0.6, q = 0.5 gives 0.4; when b is below a, the sweep simply
    // runs downward.
    return mapper.PositionToValue(a + q * (b - a));
}

double MapValueToPosition(const IConstParamInfo& info, const ParamMappingRange& range, double value)
{
    const IParamPositionMapper& mapper = info.GetPositionMapper();
    const double a = mapper.ValueToPosition(range.min);
    const double b = mapper.ValueToPosition(range.max);
    double e = mapper.ValueToPosition(value) - a;
    // Ends that share a position would divide by zero, so e then stays the plain distance from a.
    if (a != b)
        e /= b - a;
    // NaN fails both tests; it ends at 0 so the result stays in 0..1.
    if (!(e >= 0.0))
        e = 0.0;
    else if (e > 1.0)
        e = 1.0;
    const Math::IFunction* curve = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetCurves(range.curve, curve, inverse);
    return inverse->Evaluate(e);
}

} // namespace Orvex::DataModel::Objects
