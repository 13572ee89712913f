/*
 * Evaluates a condition at (x, y) and then the one branch it selects at the same point. The base
 * class keeps the three operands and makes the choice.
 */
#include "Orvex/Math/CBinaryFunctionsIf.h"

#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace
{

Orvex::Math::IBinaryFunction* SharedAverage()
{
    return Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Average>::GetInstance();
}

} // namespace

CBinaryFunctionsIf::CBinaryFunctionsIf() : TIfFunction(SharedAverage(), SharedAverage(), SharedAverage(), 0) {}

CBinaryFunctionsIf::CBinaryFunctionsIf(Orvex::Math::IBinaryFunction* condition,
                                       Orvex::Math::IBinaryFunction* thenFunction,
                                       Orvex::Math::IBinaryFunction* elseFunction, std::int32_t owned)
    : TIfFunction(condition, thenFunction, elseFunction, owned)
{
    // Left to this body because virtual calls from the base constructor would not yet reach
    // CreateDefaultOperand here.
    EnsureComplete();
}

// IBinaryFunction is a virtual base, so this most derived class has to initialise it; the
// initialiser inside TIfFunction is ignored.
CBinaryFunctionsIf::CBinaryFunctionsIf(const CBinaryFunctionsIf& other)
    : Orvex::Math::IBinaryFunction(other), TIfFunction(other)
{
}

double CBinaryFunctionsIf::Evaluate(double x, double y) const
{
    // The branch that is not chosen is not evaluated.
    return Choose(m_condition->Evaluate(x, y))->Evaluate(x, y);
}

Orvex::Math::IBinaryFunction* CBinaryFunctionsIf::Clone() const
{
    return new CBinaryFunctionsIf(*this);
}

const char* CBinaryFunctionsIf::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

Orvex::Math::IBinaryFunction* CBinaryFunctionsIf::CreateDefaultOperand() const
{
    return SharedAverage()->Clone();
}

template struct Orvex::Runtime::TStaticFactory<CBinaryFunctionsIf, Orvex::Math::IBinaryFunction>;
