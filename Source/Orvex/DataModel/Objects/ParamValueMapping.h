#pragma once

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{

class IConstParamInfo;

// The mapping that parameter links and connections share.
namespace ParamValueMapping
{

// The first function of the math library's curve pair for a response-curve
// code (6, the markup default, and unknown codes: the identity). Shared; never
// deleted.
const Math::IFunction* ResponseCurve(int code);

// (x - min) / (max - min), or x - min for an empty range; nothing is clamped.
double Normalize(double x, double min, double max);

// Maps a value of `from`'s space into `to`'s. Normalized: the value's place
// in from's range goes through f (and 1 - y when reversed) and is placed in
// to's range. Otherwise f(x), mirrored inside to's range when reversed.
double Map(double x, const IConstParamInfo& from, const IConstParamInfo& to, const Math::IFunction& f, bool normalized,
           bool reverse);

// The target value of a relative ("diff") transfer: current + mapped - lastMapped,
// limited to at most max and then to at least min (min wins when the range
// is inverted).
double Shift(double current, double mapped, double lastMapped, double min, double max);

} // namespace ParamValueMapping

} // namespace Orvex::DataModel::Objects
