/*
 * Maps a curve type number to two shared function objects, where the second undoes the first on
 * 0..1. Mirrored types such as 0 and 12 hand out the same two objects in swapped roles.
 */
#include "Orvex/Math/CurveFunctionPair.h"

#include "Orvex/Math/TFunction.h"

namespace Orvex::Math
{

namespace
{

// The function is a template argument, so each library function selects its own TFunction class.
template <double (*F)(double)>
const IFunction* Shared()
{
    return TFunction<F>::GetInstance();
}

} // namespace

void GetCurveFunctionPair(unsigned int type, const IFunction*& curve, const IFunction*& inverse)
{
    namespace FL = FunctionsLibrary;
    switch (type)
    {
    // At 0.5 the curve gives ln(501) / ln(1001), about 0.9, and the inverse takes that back to
    // 0.5.
    case 0:
        curve = Shared<&FL::NormLog3>();
        inverse = Shared<&FL::NormExp3>();
        return;
    case 1:
        curve = Shared<&FL::NormLog2>();
        inverse = Shared<&FL::NormExp2>();
        return;
    case 2:
        curve = Shared<&FL::NormLog1>();
        inverse = Shared<&FL::NormExp1>();
        return;
    // 0.25 becomes 0.5 and squares back to 0.25; negative inputs are not recovered, since
    // SquareRoot gives 0 for them.
    case 4:
        curve = Shared<&FL::SquareRoot>();
        inverse = Shared<&FL::Square>();
        return;
    case 5:
        curve = Shared<&FL::NormLog>();
        inverse = Shared<&FL::NormExp>();
        return;
    case 7:
        curve = Shared<&FL::NormExp>();
        inverse = Shared<&FL::NormLog>();
        return;
    case 8:
        curve = Shared<&FL::Square>();
        inverse = Shared<&FL::SquareRoot>();
        return;
    case 10:
        curve = Shared<&FL::NormExp1>();
        inverse = Shared<&FL::NormLog1>();
        return;
    case 11:
        curve = Shared<&FL::NormExp2>();
        inverse = Shared<&FL::NormLog2>();
        return;
    case 12:
        curve = Shared<&FL::NormExp3>();
        inverse = Shared<&FL::NormLog3>();
        return;
    default:
        // 3, 6 and 9 have names of their own but stay linear.
        curve = Shared<&FL::Identity>();
        inverse = curve;
        return;
    }
}

} // namespace Orvex::Math
