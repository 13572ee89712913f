#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/TNFunctionsCombination.h"

namespace Orvex::Math
{

// combine(first(x, y), second(x, y)). Made by the factory it refers to the
// shared average function (operands and combining function) without owning
// it: its value is (x + y) / 2.
class CBinaryFunctionsCombination final : public TNFunctionsCombination<IBinaryFunction>
{
public:
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(IBinaryFunction* func1, IBinaryFunction* func2, IBinaryFunction* combineFunction,
                                std::int32_t owned);
    CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other);

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // A clone of the shared average function.
    IBinaryFunction* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CBinaryFunctionsCombination"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CBinaryFunctionsCombination; }
};

} // namespace Orvex::Math
