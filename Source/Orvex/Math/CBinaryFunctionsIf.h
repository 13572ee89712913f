#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/TIfFunction.h"

#include <cstdint>

// The conditional of two variables: then(x, y) where condition(x, y) is true,
// else else(x, y). Made by the factory it refers to the shared average
// function (all three operands) without owning it.
class CBinaryFunctionsIf final : public TIfFunction<Orvex::Math::IBinaryFunction>
{
public:
    CBinaryFunctionsIf();
    CBinaryFunctionsIf(Orvex::Math::IBinaryFunction* condition, Orvex::Math::IBinaryFunction* thenFunction,
                       Orvex::Math::IBinaryFunction* elseFunction, std::int32_t owned);
    CBinaryFunctionsIf(const CBinaryFunctionsIf& other);

    double Evaluate(double x, double y) const override;
    Orvex::Math::IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // A clone of the shared average function.
    Orvex::Math::IBinaryFunction* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CBinaryFunctionsIf"; }
    static const char* GetStaticTypeGUID() { return Orvex::Runtime::GUIDs::Class::CBinaryFunctionsIf; }
};
