/*
 * Each entry point sets up a builder on its own stack, hands it the formula text and returns what
 * the builder made. The builder differs by result kind: constant, function or binary function,
 * plain or parametrized. No builder outlives its call.
 */
#include "Orvex/Math/FormulaBuilders.h"

#include "Orvex/Math/CConstantFormulaBuilder.h"
#include "Orvex/Math/CFunctionFormulaBuilder.h"
#include "Orvex/Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Orvex/Math/CParametrizedFunctionFormulaBuilder.h"
#include "Orvex/Math/TParametrizedFunctionFormulaBuilder.h"

Orvex::Math::IConstant* CreateConstantFromFormula(const char* formula)
{
    CConstantFormulaBuilder builder;
    return builder.Build(formula);
}

Orvex::Math::IFunction* CreateFunctionFromFormula(const char* formula, const char* variableName)
{
    CFunctionFormulaBuilder builder(variableName);
    return builder.Build(formula);
}

Orvex::Math::TIParametrizedFunction<Orvex::Math::IConstant>* CreateParametrizedConstantFromFormula(const char* formula)
{
    // A constant has no variable, so there is no name to set before building.
    TParametrizedFunctionFormulaBuilder<Orvex::Math::IConstant> builder;
    return builder.BuildParametrized(formula);
}

Orvex::Math::TIParametrizedFunction<Orvex::Math::IFunction>* CreateParametrizedFunctionFromFormula(
    const char* formula, const char* variableName)
{
    CParametrizedFunctionFormulaBuilder builder;
    // Set before building, so that in "a*x" with variable "x" only a becomes a parameter.
    builder.variableName = variableName;
    return builder.BuildParametrized(formula);
}

Orvex::Math::TIParametrizedFunction<Orvex::Math::IBinaryFunction>* CreateParametrizedBinaryFunctionFromFormula(
    const char* formula, const char* xVariableName, const char* yVariableName)
{
    CParametrizedBinaryFunctionFormulaBuilder builder;
    // Both names must be in place before the build, or x and y would count as parameters.
    builder.xVariableName = xVariableName;
    builder.yVariableName = yVariableName;
    return builder.BuildParametrized(formula);
}
