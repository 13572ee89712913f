/*
 * Passes both variable names to the templated base, x first and y second, and adds no other
 * behaviour.
 */
#include "Orvex/Math/CParametrizedBinaryFunctionFormulaBuilder.h"

CParametrizedBinaryFunctionFormulaBuilder::CParametrizedBinaryFunctionFormulaBuilder(
    const Orvex::Core::CCharString& xVariable, const Orvex::Core::CCharString& yVariable)
    : TParametrizedFunctionFormulaBuilder<Orvex::Math::IBinaryFunction>(xVariable, yVariable)
{
}
