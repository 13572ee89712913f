/*
 * Resolves the identifiers of a one-variable formula: the base builder gets the first say, and
 * only a name it leaves unresolved is compared with the variable's.
 */
#include "Orvex/Math/CFunctionFormulaBuilder.h"

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TFunction.h"

CFunctionFormulaBuilder::CFunctionFormulaBuilder(const Orvex::Core::CCharString& variable) : variableName(variable) {}

Orvex::Math::IFunction* CFunctionFormulaBuilder::BuildIdentifier(Node* node)
{
    if (Orvex::Math::IFunction* resolved = TLocalFormulaBuilder::BuildIdentifier(node))
        return resolved;
    if (CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    const char* name = CFormulaParse::GetText(CFormulaParse::GetChild(node, 0));
    // The null test comes first because a node without text yields null.
    if (name == nullptr || !(variableName == name))
        return nullptr;
    return Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Identity>::GetInstance()->Clone();
}
