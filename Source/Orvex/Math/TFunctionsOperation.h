#pragma once

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsAggregate.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>

namespace Orvex::Math
{

// The name and class GUID of the n-ary operation over one library function
// of two variables; specialised below for Sum, Product, Difference and
// Division.
template <double (*Op)(double, double)>
struct TFunctionsOperationTraits;

// Folds the values of its functions from the left with Op: Op(Op(f0(x),
// f1(x)), f2(x)) and so on. Null entries are skipped, a null first entry
// starts the fold from 0, and an empty operation is 0. Evaluation allocates
// nothing. The multiple curve link keeps one and refills it with copies of
// the curves it links.
template <double (*Op)(double, double)>
class TFunctionsOperation final : public TNFunctionsAggregate<IFunction>
{
public:
    explicit TFunctionsOperation(std::int32_t count = 0, std::int32_t owned = 0)
        : TNFunctionsAggregate<IFunction>(count, owned)
    {
    }

    TFunctionsOperation(const TFunctionsOperation& other) = default;

    double Evaluate(double x) const override
    {
        const std::int32_t count = m_functions.GetCount();
        if (count == 0)
            return 0.0;
        double result = m_functions[0] != nullptr ? m_functions[0]->Evaluate(x) : 0.0;
        for (std::int32_t i = 1; i < count; ++i)
        {
            if (m_functions[i] != nullptr)
                result = Op(result, m_functions[i]->Evaluate(x));
        }
        return result;
    }

    TNFunctionsAggregate<IFunction>* CreateCopy() const override { return new TFunctionsOperation(*this); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }

    static const char* GetStaticTypeName() { return TFunctionsOperationTraits<Op>::name; }
    static const char* GetStaticTypeGUID() { return TFunctionsOperationTraits<Op>::guid; }
};

template <>
struct TFunctionsOperationTraits<&FunctionsLibrary::Sum>
{
    static constexpr const char* name = "TFunctionsOperation<Sum>";
    static constexpr const char* guid = Runtime::GUIDs::FunctionsOperation::Sum;
};

template <>
struct TFunctionsOperationTraits<&FunctionsLibrary::Product>
{
    static constexpr const char* name = "TFunctionsOperation<Product>";
    static constexpr const char* guid = Runtime::GUIDs::FunctionsOperation::Product;
};

template <>
struct TFunctionsOperationTraits<&FunctionsLibrary::Difference>
{
    static constexpr const char* name = "TFunctionsOperation<Difference>";
    static constexpr const char* guid = Runtime::GUIDs::FunctionsOperation::Difference;
};

template <>
struct TFunctionsOperationTraits<&FunctionsLibrary::Division>
{
    static constexpr const char* name = "TFunctionsOperation<Division>";
    static constexpr const char* guid = Runtime::GUIDs::FunctionsOperation::Division;
};

} // namespace Orvex::Math
