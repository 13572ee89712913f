/*
 * Hands the single variable name to the templated base and adds nothing else.
 */
#include "Orvex/Math/CParametrizedFunctionFormulaBuilder.h"

CParametrizedFunctionFormulaBuilder::CParametrizedFunctionFormulaBuilder(const Orvex::Core::CCharString& variable)
    : TParametrizedFunctionFormulaBuilder<Orvex::Math::IFunction>(variable)
{
}
