#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

// The entry points that turn formula text into function objects. Each returns
// a new object that the caller owns, or null when the text is null or not a
// valid formula for that kind; nothing is logged, the caller reports. The
// plain forms know "pi" and their variables only; the parametrized forms take
// every other name as a parameter, bound later through the returned interface.
// Safe from any thread: they share nothing but the library's shared instances.

Orvex::Math::IConstant* CreateConstantFromFormula(const char* formula);
Orvex::Math::IFunction* CreateFunctionFromFormula(const char* formula, const char* variableName);
Orvex::Math::TIParametrizedFunction<Orvex::Math::IConstant>* CreateParametrizedConstantFromFormula(const char* formula);
Orvex::Math::TIParametrizedFunction<Orvex::Math::IFunction>* CreateParametrizedFunctionFromFormula(
    const char* formula, const char* variableName);
Orvex::Math::TIParametrizedFunction<Orvex::Math::IBinaryFunction>* CreateParametrizedBinaryFunctionFromFormula(
    const char* formula, const char* xVariableName, const char* yVariableName);
