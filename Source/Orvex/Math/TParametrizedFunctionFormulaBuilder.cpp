#include "Orvex/Math/TParametrizedFunctionFormulaBuilder.h"

#include "Orvex/Math/CBinaryFunctionProxy.h"
#include "Orvex/Math/CFunctionProxy.h"
#include "Orvex/Math/TParametrizedFunction.h"

#include <memory>

namespace
{

// The name of a placeholder: the node's own text for a call, its only
// child's for a PARAM node. Null unless the node has that many children and
// the name is not empty.
const char* PlaceholderName(CFormulaParse::Node* node, std::uint32_t childCount, bool nameFromChild)
{
    if (CFormulaParse::GetChildCount(node) != childCount)
        return nullptr;
    const char* name = CFormulaParse::GetText(nameFromChild ? CFormulaParse::GetChild(node, 0) : node);
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

} // namespace

template <typename T>
T* TParametrizedFunctionFormulaBuilder<T>::BuildIdentifier(CFormulaParse::Node* node)
{
    if (T* resolved = Plain::BuildIdentifier(node))
        return resolved;
    const char* name = PlaceholderName(node, 1, true);
    if (name == nullptr || parametrizedFunction == nullptr)
        return nullptr;
    using Leaf = typename TParametrizedFunction<T>::Leaf;
    auto leaf = std::make_unique<Leaf>(0.0);
    // The list only points at the leaf; the tree owns it from here on.
    parametrizedFunction->AddParameter(name, leaf.get());
    return leaf.release();
}

template <typename T>
T* TParametrizedFunctionFormulaBuilder<T>::BuildUnaryCall(CFormulaParse::Node* node)
{
    if (T* resolved = Plain::BuildUnaryCall(node))
        return resolved;
    const char* name = PlaceholderName(node, 1, false);
    if (name == nullptr || parametrizedFunction == nullptr)
        return nullptr;
    auto proxy = std::make_unique<Orvex::Math::CFunctionProxy>();
    // Listed before the argument is built, so an outer call comes first. On a
    // failed build the list may point at a deleted proxy, but then the whole
    // parametrized function is discarded without reading it.
    parametrizedFunction->AddFunctionParameter(name, proxy.get());
    return this->BuildApplication(node, proxy.release());
}

template <typename T>
T* TParametrizedFunctionFormulaBuilder<T>::BuildBinaryCall(CFormulaParse::Node* node)
{
    if (T* resolved = Plain::BuildBinaryCall(node))
        return resolved;
    const char* name = PlaceholderName(node, 2, false);
    if (name == nullptr || parametrizedFunction == nullptr)
        return nullptr;
    auto proxy = std::make_unique<Orvex::Math::CBinaryFunctionProxy>();
    parametrizedFunction->AddBinaryFunctionParameter(name, proxy.get());
    return this->BuildOperation(node, proxy.release());
}

template <typename T>
Orvex::Math::TIParametrizedFunction<T>* TParametrizedFunctionFormulaBuilder<T>::BuildParametrized(const char* text)
{
    std::unique_ptr<TParametrizedFunction<T>> function;
    try
    {
        function = std::make_unique<TParametrizedFunction<T>>();
    }
    catch (...)
    {
        return nullptr;
    }
    parametrizedFunction = function.get();
    T* tree = this->Build(text);
    parametrizedFunction = nullptr;
    if (tree == nullptr)
        return nullptr;
    function->SetFunction(tree);
    return function.release();
}

template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IConstant>;
template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IFunction>;
template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IBinaryFunction>;
