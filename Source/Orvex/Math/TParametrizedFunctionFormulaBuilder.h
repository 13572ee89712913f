#pragma once

#include "Orvex/Math/CBinaryFunctionFormulaBuilder.h"
#include "Orvex/Math/CConstantFormulaBuilder.h"
#include "Orvex/Math/CFormulaParse.h"
#include "Orvex/Math/CFunctionFormulaBuilder.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

template <typename T>
class TParametrizedFunction;

// The plain builder that a parametrized builder of kind T extends.
template <typename T>
struct TPlainFormulaBuilder;

template <>
struct TPlainFormulaBuilder<Orvex::Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};

template <>
struct TPlainFormulaBuilder<Orvex::Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};

template <>
struct TPlainFormulaBuilder<Orvex::Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// A builder that takes every name the plain builder cannot resolve as a named
// parameter of the formula: a bare name becomes a constant placeholder (0
// until set), an unknown one-argument call a function proxy (identity until
// bound), an unknown two-argument call a binary function proxy (average until
// bound). The placeholders are listed by name, in formula order, in the
// parametrized function being filled. Used on one thread, for one text.
template <typename T>
class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<T>::Type
{
public:
    using Plain = typename TPlainFormulaBuilder<T>::Type;
    using Plain::Plain;

    T* BuildIdentifier(CFormulaParse::Node* node) override;
    T* BuildUnaryCall(CFormulaParse::Node* node) override;
    T* BuildBinaryCall(CFormulaParse::Node* node) override;

    // A new parametrized function holding the built tree, which the caller
    // owns and deletes through the returned interface, or null (nothing left
    // behind) when the text is not a valid formula.
    Orvex::Math::TIParametrizedFunction<T>* BuildParametrized(const char* text);

    // The function being filled during BuildParametrized; never owned here.
    TParametrizedFunction<T>* parametrizedFunction = nullptr;
};

extern template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IConstant>;
extern template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IFunction>;
extern template class TParametrizedFunctionFormulaBuilder<Orvex::Math::IBinaryFunction>;
