/*
 * Evaluates the condition at x, lets Choose pick a branch from that number, and evaluates the
 * picked branch at the same x. The default constructor borrows one shared identity for all three
 * operands with owned 0.
 */
#include "Orvex/Math/CFunctionsIf.h"

#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace
{

Orvex::Math::IFunction* SharedIdentity()
{
    return Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Identity>::GetInstance();
}

} // namespace

CFunctionsIf::CFunctionsIf() : TIfFunction(SharedIdentity(), SharedIdentity(), SharedIdentity(), 0) {}

CFunctionsIf::CFunctionsIf(Orvex::Math::IFunction* condition, Orvex::Math::IFunction* thenFunction,
                           Orvex::Math::IFunction* elseFunction, std::int32_t owned)
    : TIfFunction(condition, thenFunction, elseFunction, owned)
{
    EnsureComplete();
}

// IFunction can be listed here only as a virtual base, which the most derived class initialises
// itself; without this entry the copy would default-construct that base.
CFunctionsIf::CFunctionsIf(const CFunctionsIf& other) : Orvex::Math::IFunction(other), TIfFunction(other) {}

double CFunctionsIf::Evaluate(double x) const
{
    return Choose(m_condition->Evaluate(x))->Evaluate(x);
}

Orvex::Math::IFunction* CFunctionsIf::Clone() const
{
    return new CFunctionsIf(*this);
}

const char* CFunctionsIf::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

Orvex::Math::IFunction* CFunctionsIf::CreateDefaultOperand() const
{
    return SharedIdentity()->Clone();
}

template struct Orvex::Runtime::TStaticFactory<CFunctionsIf, Orvex::Math::IFunction>;
