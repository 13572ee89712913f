/*
 * Evaluates two operands at the same point and feeds both results to a third function. The
 * operands and the combining function live in the base class, and this class supplies the
 * evaluation, the cloning and the default operand.
 */
#include "Orvex/Math/CBinaryFunctionsCombination.h"

#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination<IBinaryFunction>(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(),
                                              TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(),
                                              TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(IBinaryFunction* func1, IBinaryFunction* func2,
                                                         IBinaryFunction* combineFunction, std::int32_t owned)
    : TNFunctionsCombination<IBinaryFunction>(func1, func2, combineFunction, owned)
{
    // Called here because a virtual call made during the base constructor would not yet reach this
    // class's CreateDefaultOperand.
    EnsureComplete();
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other)
    : TNFunctionsCombination<IBinaryFunction>(other)
{
}

double CBinaryFunctionsCombination::Evaluate(double x, double y) const
{
    // With the average in all three places, (2, 6) gives 4 from each operand and then 4 as the
    // average of 4 and 4.
    return m_combineFunction->Evaluate(m_func1->Evaluate(x, y), m_func2->Evaluate(x, y));
}

IBinaryFunction* CBinaryFunctionsCombination::Clone() const
{
    return new CBinaryFunctionsCombination(*this);
}

const char* CBinaryFunctionsCombination::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultOperand() const
{
    // Cloned so that the result can be owned, unlike the shared instances the default constructor
    // passes with flag 0.
    return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance()->Clone();
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CBinaryFunctionsCombination, Orvex::Math::IBinaryFunction>;
