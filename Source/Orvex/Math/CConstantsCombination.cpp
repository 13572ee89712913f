/*
 * Applies a two-variable function to the values of two constants. The base class keeps all three
 * objects, and this class adds the evaluation and the zero default operand.
 */
#include "Orvex/Math/CConstantsCombination.h"

#include "Orvex/Math/CConstant.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

// One flag covers all three objects, so the average is cloned: the shared instance must not be
// passed as owned.
CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination<IConstant>(new CConstant(0.0), new CConstant(0.0),
                                        TBinaryFunction<&FunctionsLibrary::Average>::GetInstance()->Clone(), 1)
{
}

CConstantsCombination::CConstantsCombination(IConstant* func1, IConstant* func2, IBinaryFunction* combineFunction,
                                             std::int32_t owned)
    : TNFunctionsCombination<IConstant>(func1, func2, combineFunction, owned)
{
    EnsureComplete();
}

CConstantsCombination::CConstantsCombination(const CConstantsCombination& other)
    : TNFunctionsCombination<IConstant>(other)
{
}

double CConstantsCombination::GetValue() const
{
    // Operands 2 and 6 under an average give 4.
    return m_combineFunction->Evaluate(m_func1->GetValue(), m_func2->GetValue());
}

IConstant* CConstantsCombination::Clone() const
{
    return new CConstantsCombination(*this);
}

const char* CConstantsCombination::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

IConstant* CConstantsCombination::CreateDefaultOperand() const
{
    return new CConstant(0.0);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CConstantsCombination, Orvex::Math::IConstant>;
