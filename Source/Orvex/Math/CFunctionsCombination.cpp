/*
 * Evaluates both operands at the same x and passes the two results, first operand first, to the
 * binary combine function. Default construction borrows shared instances with owned 0; the other
 * constructor takes the caller's pointers and runs EnsureComplete. Evaluate dereferences all three
 * pointers without a test.
 */
#include "Orvex/Math/CFunctionsCombination.h"

#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination<IFunction>(TFunction<&FunctionsLibrary::Identity>::GetInstance(),
                                        TFunction<&FunctionsLibrary::Identity>::GetInstance(),
                                        TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0)
{
}

CFunctionsCombination::CFunctionsCombination(IFunction* func1, IFunction* func2, IBinaryFunction* combineFunction,
                                             std::int32_t owned)
    : TNFunctionsCombination<IFunction>(func1, func2, combineFunction, owned)
{
    // Called from this body because virtual calls now reach this class's CreateDefaultOperand;
    // from the base constructor they would not.
    EnsureComplete();
}

CFunctionsCombination::CFunctionsCombination(const CFunctionsCombination& other)
    : TNFunctionsCombination<IFunction>(other)
{
}

double CFunctionsCombination::Evaluate(double x) const
{
    // With the default operands and x = 3 this is Average(3, 3) = 3.
    return m_combineFunction->Evaluate(m_func1->Evaluate(x), m_func2->Evaluate(x));
}

IFunction* CFunctionsCombination::Clone() const
{
    return new CFunctionsCombination(*this);
}

const char* CFunctionsCombination::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

IFunction* CFunctionsCombination::CreateDefaultOperand() const
{
    return TFunction<&FunctionsLibrary::Identity>::GetInstance()->Clone();
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CFunctionsCombination, Orvex::Math::IFunction>;
