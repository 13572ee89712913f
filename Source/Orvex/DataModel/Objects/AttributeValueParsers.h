#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::DataModel::Objects
{

// Markup attribute texts turned into codes. A word is recognised only when it
// is the whole attribute text, byte for byte and case-sensitive; nothing is
// trimmed. An absent attribute or an unknown word is not an error and logs
// nothing. Both are stateless and safe from any thread.

// The response-curve code of linear response, what an absent or unknown word
// gives: curves of the math library run from 0 (strongest logarithmic) to 12
// (strongest exponential), code c and code 12 - c being inverses.
constexpr int kLinearResponseCurve = 6;

// "boolean" gives kParamBoolean, "integer" and "enumeration" kParamInteger;
// an absent attribute or any other text gives defaultType, so a caller passing
// the description's current type leaves it as it was.
int ParseValueType(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultType);

// "log3" 0, "log2" 1, "log1" 2, "square_root" 4, "log" 5, "exp" 7, "square" 8,
// "exp1" 10, "exp2" 11, "exp3" 12; an absent attribute or any other text
// (including "linear") kLinearResponseCurve.
int ParseResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name);

} // namespace Orvex::DataModel::Objects
