/*
 * Turns an identifier in a formula into one of the two argument functions, once the base builder
 * has had its chance to resolve it. A null result means the name is unknown or the node has an
 * unexpected shape.
 */
#include "Orvex/Math/CBinaryFunctionFormulaBuilder.h"

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TBinaryFunction.h"

CBinaryFunctionFormulaBuilder::CBinaryFunctionFormulaBuilder(const Orvex::Core::CCharString& xVariable,
                                                             const Orvex::Core::CCharString& yVariable)
    : xVariableName(xVariable), yVariableName(yVariable)
{
}

Orvex::Math::IBinaryFunction* CBinaryFunctionFormulaBuilder::BuildIdentifier(Node* node)
{
    namespace Library = Orvex::Math::FunctionsLibrary;
    // Asking the base first means that a variable named "pi" is never reached.
    if (Orvex::Math::IBinaryFunction* resolved = TLocalFormulaBuilder::BuildIdentifier(node))
        return resolved;
    if (CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    const char* name = CFormulaParse::GetText(CFormulaParse::GetChild(node, 0));
    if (name == nullptr)
        return nullptr;
    // With the default names, "x" yields the first argument, "y" the second, and "z" falls through
    // to null.
    if (xVariableName == name)
        return Orvex::Math::TBinaryFunction<&Library::X>::GetInstance()->Clone();
    if (yVariableName == name)
        return Orvex::Math::TBinaryFunction<&Library::Y>::GetInstance()->Clone();
    return nullptr;
}
