#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TLocalFormulaBuilder.h"

// Builds a function of one variable; the variable's name stands for the
// argument, "pi" for π, and no other name is known.
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvex::Math::IFunction>
{
public:
    explicit CFunctionFormulaBuilder(const Orvex::Core::CCharString& variable = "x");

    // "pi" first (a variable named "pi" is π), then the variable, as a clone
    // of the shared identity.
    Orvex::Math::IFunction* BuildIdentifier(Node* node) override;

    Orvex::Core::CCharString variableName;
};
