/*
 * Threads one value through the list: x is overwritten by the result of each function in turn, and
 * its final value is the answer.
 */
#include "Orvex/Math/CFunctionsComposition.h"

#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

CFunctionsComposition::CFunctionsComposition(std::int32_t count, std::int32_t owned)
    : TNFunctionsAggregate<IFunction>(count, owned)
{
}

CFunctionsComposition::CFunctionsComposition(const CFunctionsComposition& other)
    : TNFunctionsAggregate<IFunction>(other)
{
}

double CFunctionsComposition::Evaluate(double x) const
{
    // Entries f, null, g compute g(f(x)), so the order of the list matters and a gap passes the
    // value on unchanged.
    for (const IFunction* function : m_functions)
    {
        if (function != nullptr)
            x = function->Evaluate(x);
    }
    return x;
}

TNFunctionsAggregate<IFunction>* CFunctionsComposition::CreateCopy() const
{
    return new CFunctionsComposition(*this);
}

const char* CFunctionsComposition::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CFunctionsComposition, Orvex::Math::IFunction>;
