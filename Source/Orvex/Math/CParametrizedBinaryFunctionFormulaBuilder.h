#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/TParametrizedFunctionFormulaBuilder.h"

// The parametrized builder of functions of two variables, "x" and "y" unless
// named.
class CParametrizedBinaryFunctionFormulaBuilder
    : public TParametrizedFunctionFormulaBuilder<Orvex::Math::IBinaryFunction>
{
public:
    CParametrizedBinaryFunctionFormulaBuilder(const Orvex::Core::CCharString& xVariable = "x",
                                              const Orvex::Core::CCharString& yVariable = "y");
};
