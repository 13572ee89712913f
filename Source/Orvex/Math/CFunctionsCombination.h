#pragma once

#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsCombination.h"

namespace Orvex::Math
{

// combine(first(x), second(x)). Made by the factory it refers to the shared
// identity (both operands) and average functions without owning them: its
// value is x.
class CFunctionsCombination final : public TNFunctionsCombination<IFunction>
{
public:
    CFunctionsCombination();
    CFunctionsCombination(IFunction* func1, IFunction* func2, IBinaryFunction* combineFunction, std::int32_t owned);
    CFunctionsCombination(const CFunctionsCombination& other);

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // A clone of the shared identity.
    IFunction* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CFunctionsCombination"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CFunctionsCombination; }
};

} // namespace Orvex::Math
