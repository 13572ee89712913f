#pragma once

#include "Orvex/Math/CFormulaParse.h"

#include <cstdint>

namespace Orvex::Math
{
class IBinaryFunction;
class IConstant;
class IFunction;
} // namespace Orvex::Math

// Turns formula text into a tree of function objects of kind T (IConstant,
// IFunction or IBinaryFunction), built once and evaluated later; nothing is
// folded. The plain builder knows "pi" only; derived builders add variables
// and parameters through the virtual slots. Every operation returns a new
// object that the caller owns, or null; a failure anywhere fails the whole
// formula and nothing is logged. A builder is made on the stack for one text,
// used on one thread.
template <typename T>
class TLocalFormulaBuilder
{
public:
    using Node = CFormulaParse::Node;

    // Trees deeper than this are refused: building, evaluating and deleting
    // them all recurse once per level.
    static constexpr std::uint32_t kMaxTreeDepth = 256;

    // Null for a null text, a text with a syntax error, or a tree that this
    // builder cannot turn into a function. Exceptions, allocation failure
    // included, give null.
    T* Build(const char* text);
    T* BuildNode(Node* node);
    // By the number of arguments: one, two or three.
    T* BuildCall(Node* node);
    // operation(child 0, child 1) over the node's two children. Takes the
    // operation over, deleting it on failure.
    T* BuildOperation(Node* node, Orvex::Math::IBinaryFunction* operation);

    // A PARAM node: only "pi" here.
    virtual T* BuildIdentifier(Node* node);
    // The function applied to the node's only child. Takes the function over,
    // deleting it on failure.
    virtual T* BuildApplication(Node* node, Orvex::Math::IFunction* function);
    virtual T* BuildUnaryCall(Node* node);
    virtual T* BuildBinaryCall(Node* node);
    // "if" (condition, value when non-zero, value otherwise).
    virtual T* BuildTernaryCall(Node* node);

protected:
    TLocalFormulaBuilder() = default;
    TLocalFormulaBuilder(const TLocalFormulaBuilder&) = default;
    TLocalFormulaBuilder& operator=(const TLocalFormulaBuilder&) = default;
    ~TLocalFormulaBuilder() = default;

    // A new constant of the builder's kind.
    static T* CreateConstant(double value);

private:
    std::uint32_t m_depth = 0;
};

extern template class TLocalFormulaBuilder<Orvex::Math::IConstant>;
extern template class TLocalFormulaBuilder<Orvex::Math::IFunction>;
extern template class TLocalFormulaBuilder<Orvex::Math::IBinaryFunction>;
