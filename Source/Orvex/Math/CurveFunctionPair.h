#pragma once

namespace Orvex::Math
{

class IFunction;

// The response curve of a curve type and its inverse, both shared library
// instances: never delete them; they live until exit. Types 0 to 12 bend from
// the strongest logarithmic curve (0) through linear (6) to the strongest
// exponential one (12); type 12 - k is type k with the two swapped. Types 3,
// 6, 9 and every type above 12 give the identity for both. Safe from any
// thread; after the first request of a function it neither allocates nor
// locks.
void GetCurveFunctionPair(unsigned int type, const IFunction*& curve, const IFunction*& inverse);

} // namespace Orvex::Math
