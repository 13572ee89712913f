#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/TLocalFormulaBuilder.h"

// Builds a function of two variables; their names stand for the first and
// second argument, "pi" for π, and no other name is known.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvex::Math::IBinaryFunction>
{
public:
    CBinaryFunctionFormulaBuilder(const Orvex::Core::CCharString& xVariable = "x",
                                  const Orvex::Core::CCharString& yVariable = "y");

    // "pi" first, then the first variable (so two variables of one name are
    // the first), then the second.
    Orvex::Math::IBinaryFunction* BuildIdentifier(Node* node) override;

    Orvex::Core::CCharString xVariableName;
    Orvex::Core::CCharString yVariableName;
};
