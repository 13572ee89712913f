#pragma once

#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIfFunction.h"

#include <cstdint>

// The conditional of one variable: then(x) where condition(x) is true, else
// else(x). Made by the factory it refers to the shared identity (all three
// operands) without owning it, so it evaluates to x until it is read.
class CFunctionsIf final : public TIfFunction<Orvex::Math::IFunction>
{
public:
    CFunctionsIf();
    CFunctionsIf(Orvex::Math::IFunction* condition, Orvex::Math::IFunction* thenFunction,
                 Orvex::Math::IFunction* elseFunction, std::int32_t owned);
    CFunctionsIf(const CFunctionsIf& other);

    double Evaluate(double x) const override;
    Orvex::Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // A clone of the shared identity.
    Orvex::Math::IFunction* CreateDefaultOperand() const override;

    static const char* GetStaticTypeName() { return "CFunctionsIf"; }
    static const char* GetStaticTypeGUID() { return Orvex::Runtime::GUIDs::Class::CFunctionsIf; }
};
