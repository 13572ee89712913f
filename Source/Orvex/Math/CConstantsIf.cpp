/*
 * Yields the value of one of two constants, selected by the value of a third. The base class keeps
 * the operands and makes the choice.
 */
#include "Orvex/Math/CConstantsIf.h"

#include "Orvex/Math/CConstant.h"
#include "Orvex/Runtime/TStaticFactory.h"

CConstantsIf::CConstantsIf()
    : TIfFunction(new Orvex::Math::CConstant(0.0), new Orvex::Math::CConstant(0.0), new Orvex::Math::CConstant(0.0), 1)
{
}

CConstantsIf::CConstantsIf(Orvex::Math::IConstant* condition, Orvex::Math::IConstant* thenFunction,
                           Orvex::Math::IConstant* elseFunction, std::int32_t owned)
    : TIfFunction(condition, thenFunction, elseFunction, owned)
{
    // Runs once the base is built, when virtual calls reach this class's CreateDefaultOperand.
    EnsureComplete();
}

// IConstant is a virtual base, so it must be initialised here, by the most derived class.
CConstantsIf::CConstantsIf(const CConstantsIf& other) : Orvex::Math::IConstant(other), TIfFunction(other) {}

double CConstantsIf::GetValue() const
{
    // Only the chosen constant is evaluated after the condition.
    return Choose(m_condition->GetValue())->GetValue();
}

Orvex::Math::IConstant* CConstantsIf::Clone() const
{
    return new CConstantsIf(*this);
}

const char* CConstantsIf::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

Orvex::Math::IConstant* CConstantsIf::CreateDefaultOperand() const
{
    return new Orvex::Math::CConstant(0.0);
}

template struct Orvex::Runtime::TStaticFactory<CConstantsIf, Orvex::Math::IConstant>;
