#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TParametrizedFunctionFormulaBuilder.h"

// The parametrized builder of functions of one variable, "x" unless named.
class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Orvex::Math::IFunction>
{
public:
    explicit CParametrizedFunctionFormulaBuilder(const Orvex::Core::CCharString& variable = "x");
};
