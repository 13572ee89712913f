/*
 * Turns a parsed formula into function objects by walking its tree from the root down. Build
 * parses the text and passes the root to BuildNode, which picks a constant, an application, an
 * operation or a call from the token type; those builders come back to BuildNode for their
 * children. Differences between the three kinds of formula are confined to TFormulaKind, while the
 * operator switch and the two name tables supply newly cloned library functions. Finished parts
 * wait in unique_ptrs until their composite exists, so a null from one node frees its finished
 * siblings and travels up to the caller.
 */
#include "Orvex/Math/TLocalFormulaBuilder.h"

#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/Math/CBinaryFunctionComposition.h"
#include "Orvex/Math/CBinaryFunctionsCombination.h"
#include "Orvex/Math/CBinaryFunctionsIf.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantComposition.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CConstantsCombination.h"
#include "Orvex/Math/CConstantsIf.h"
#include "Orvex/Math/CFunctionsCombination.h"
#include "Orvex/Math/CFunctionsComposition.h"
#include "Orvex/Math/CFunctionsIf.h"
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"

#include <cstring>
#include <memory>

// The generated header defines the token types as macros, so it comes last.
#include "FormulaParser.h"

namespace
{

using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
namespace Library = Orvex::Math::FunctionsLibrary;

constexpr double kPi = 3.141592653589793;

// The objects that stand for constants, operators, applications and
// conditionals in a formula of each kind. Every composite owns its parts.
template <typename T>
struct TFormulaKind;

template <>
struct TFormulaKind<IConstant>
{
    static IConstant* Constant(double value) { return new Orvex::Math::CConstant(value); }
    static IConstant* Combination(IConstant* left, IConstant* right, IBinaryFunction* operation)
    {
        return new Orvex::Math::CConstantsCombination(left, right, operation, 1);
    }
    // The function comes first and the operand second; the binary function kind keeps this order
    // too.
    static IConstant* Application(IFunction* function, IConstant* child)
    {
        return new Orvex::Math::CConstantComposition(function, child, 1);
    }
    static IConstant* Conditional(IConstant* condition, IConstant* thenValue, IConstant* elseValue)
    {
        return new CConstantsIf(condition, thenValue, elseValue, 1);
    }
};

template <>
struct TFormulaKind<IFunction>
{
    // A formula of this kind has functions as its leaves too, so a plain number becomes a function
    // that ignores its argument.
    static IFunction* Constant(double value) { return new Orvex::Math::CConstantFunction(value); }
    static IFunction* Combination(IFunction* left, IFunction* right, IBinaryFunction* operation)
    {
        return new Orvex::Math::CFunctionsCombination(left, right, operation, 1);
    }
    // The child is applied first, then the function.
    static IFunction* Application(IFunction* function, IFunction* child)
    {
        // Two slots, owned. For "sqrt(4)" slot 0 holds the constant 4 and slot 1 the square root,
        // so the chain yields 2. Both parameters have the same type, so swapping them would still
        // compile but reverse the chain.
        auto* composition = new Orvex::Math::CFunctionsComposition(2, 1);
        composition->SetFunction(0, child);
        composition->SetFunction(1, function);
        return composition;
    }
    static IFunction* Conditional(IFunction* condition, IFunction* thenValue, IFunction* elseValue)
    {
        return new CFunctionsIf(condition, thenValue, elseValue, 1);
    }
};

template <>
struct TFormulaKind<IBinaryFunction>
{
    static IBinaryFunction* Constant(double value) { return new Orvex::Math::CConstantBinaryFunction(value); }
    // All three parameters share one type here, so the compiler cannot catch a wrong order: the
    // operands come first, the operation last.
    static IBinaryFunction* Combination(IBinaryFunction* left, IBinaryFunction* right, IBinaryFunction* operation)
    {
        return new Orvex::Math::CBinaryFunctionsCombination(left, right, operation, 1);
    }
    static IBinaryFunction* Application(IFunction* function, IBinaryFunction* child)
    {
        return new Orvex::Math::CBinaryFunctionComposition(function, child, 1);
    }
    static IBinaryFunction* Conditional(IBinaryFunction* condition, IBinaryFunction* thenValue,
                                        IBinaryFunction* elseValue)
    {
        return new CBinaryFunctionsIf(condition, thenValue, elseValue, 1);
    }
};

// A separate clone is needed because the composite that receives it deletes its parts, and the
// instance behind GetInstance is shared. The signature of F selects between this template and the
// next one.
template <double (*F)(double)>
IFunction* CloneOf()
{
    return Orvex::Math::TFunction<F>::GetInstance()->Clone();
}

template <double (*F)(double, double)>
IBinaryFunction* CloneOf()
{
    return Orvex::Math::TBinaryFunction<F>::GetInstance()->Clone();
}

// The library operation of an operator node, or null for another type.
IBinaryFunction* CreateOperatorFunction(int type)
{
    // Only operators with two operands belong here. NEGATE and NOT take one and are handled in
    // BuildNode before this switch is reached.
    switch (type)
    {
    case OR: return CloneOf<&Library::Or>();
    case AND: return CloneOf<&Library::And>();
    case EQUALS: return CloneOf<&Library::Equality>();
    case NOTEQUALS: return CloneOf<&Library::NotEqual>();
    case LTH: return CloneOf<&Library::LowerThan>();
    case LTEQ: return CloneOf<&Library::LowerThanEqual>();
    case GT: return CloneOf<&Library::GreaterThan>();
    case GTEQ: return CloneOf<&Library::GreaterThanEqual>();
    case PLUS: return CloneOf<&Library::Sum>();
    case MINUS: return CloneOf<&Library::Difference>();
    case MULT: return CloneOf<&Library::Product>();
    case DIV: return CloneOf<&Library::Division>();
    case MOD: return CloneOf<&Library::Modulo>();
    case POW: return CloneOf<&Library::Power>();
    default: return nullptr;
    }
}

// Holds a creating function rather than an object, so a clone is made only for the entry whose
// name matches.
struct UnaryEntry
{
    const char* name;
    IFunction* (*create)();
};

// Tried in this order; names compare exactly.
const UnaryEntry kUnaryFunctions[] = {
    {"exp", &CloneOf<&Library::Exp>},     {"log", &CloneOf<&Library::Log>},   {"cosh", &CloneOf<&Library::Cosh>},
    {"sinh", &CloneOf<&Library::Sinh>},   {"tanh", &CloneOf<&Library::Tanh>}, {"sqrt", &CloneOf<&Library::SquareRoot>},
    {"cos", &CloneOf<&Library::Cos>},     {"sin", &CloneOf<&Library::Sin>},   {"tan", &CloneOf<&Library::Tan>},
    {"floor", &CloneOf<&Library::Floor>}, {"ceil", &CloneOf<&Library::Ceil>}, {"round", &CloneOf<&Library::Round>},
    {"abs", &CloneOf<&Library::Abs>},
};

struct BinaryEntry
{
    const char* name;
    IBinaryFunction* (*create)();
};

// Looked up only for calls with two arguments: "min(2, 3)" is found here, while "min(2)" is sought
// among the unary names and fails.
const BinaryEntry kBinaryFunctions[] = {
    {"min", &CloneOf<&Library::Min>},
    {"max", &CloneOf<&Library::Max>},
    {"bitvalue", &CloneOf<&Library::BitValue>},
};

} // namespace

template <typename T>
T* TLocalFormulaBuilder<T>::Build(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Exceptions from parsing and building end here as null. On the way out the unique_ptrs of the
    // active builders delete the parts already made.
    try
    {
        // Must outlive the BuildNode call below, which reads node types, texts and children
        // through the tree obtained from it.
        const CFormulaParse parse(text);
        Node* tree = parse.GetTree();
        if (tree == nullptr)
            return nullptr;
        // The root counts as level 0, so the limit applies to each text separately.
        m_depth = 0;
        return BuildNode(tree);
    }
    catch (...)
    {
        return nullptr;
    }
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildNode(Node* node)
{
    // The check comes before the guard adds its level: with a limit of 256, nodes at depths 0 to
    // 255 are built and one at depth 256 fails the formula.
    if (node == nullptr || m_depth >= kMaxTreeDepth)
        return nullptr;
    const char* text = CFormulaParse::GetText(node);
    if (text == nullptr)
        return nullptr;

    // Raises the builder's counter for as long as this node and its children are being built. The
    // destructor lowers it on every return and on exceptions, so siblings start from the same
    // depth.
    struct DepthGuard
    {
        explicit DepthGuard(std::uint32_t& depth) : m_depth(depth) { ++m_depth; }
        ~DepthGuard() { --m_depth; }
        std::uint32_t& m_depth;
    } guard(m_depth);

    const int type = CFormulaParse::GetType(node);
    switch (type)
    {
    case PARAM: return BuildIdentifier(node);
    // The clone is made before the child count is checked; BuildApplication owns it from its first
    // line and deletes it if the node is refused.
    case NEGATE: return BuildApplication(node, CloneOf<&Library::Negate>());
    case NOT: return BuildApplication(node, CloneOf<&Library::Not>());
    case INTEGER:
    case FLOAT:
    {
        // Read in place: a copy of the text costs more than the number.
        if (text == nullptr)
            return nullptr;
        char* end = nullptr;
        // Integers take this path as well, so one beyond 2^53 may be rounded to the nearest
        // double.
        const double value = Orvex::Core::ClassicLocale::StringToDouble(text, &end);
        // An end pointer still at the start means that no number was read.
        if (end == text)
            return nullptr;
        return CreateConstant(value);
    }
    // Truth values become the numbers 1 and 0, so they can be mixed with arithmetic: "true + 2"
    // evaluates to 3.
    case BOOLEAN:
        if (std::strcmp(text, "true") == 0)
            return CreateConstant(1.0);
        if (std::strcmp(text, "false") == 0)
            return CreateConstant(0.0);
        return nullptr;
    case IDENT: return BuildCall(node);
    default:
        // For "2 + 3" this gives the sum function, and BuildOperation joins it to the constants 2
        // and 3. A type that is no operator gives null and fails the formula.
        if (IBinaryFunction* operation = CreateOperatorFunction(type))
            return BuildOperation(node, operation);
        return nullptr;
    }
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildCall(Node* node)
{
    // The count alone picks the builder, before the name is looked at. A call with no arguments or
    // more than three fails.
    switch (CFormulaParse::GetChildCount(node))
    {
    case 1: return BuildUnaryCall(node);
    case 2: return BuildBinaryCall(node);
    case 3: return BuildTernaryCall(node);
    default: return nullptr;
    }
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildOperation(Node* node, IBinaryFunction* operation)
{
    // Ownership is taken before the first check, so each early return below deletes the operation.
    std::unique_ptr<IBinaryFunction> owned(operation);
    if (owned == nullptr || CFormulaParse::GetChildCount(node) != 2)
        return nullptr;
    // Child 0 becomes the operation's x and child 1 its y, which matters for "5 - 3" or "2 ^ 3".
    // When the left side fails, the right side is not built.
    std::unique_ptr<T> left(BuildNode(CFormulaParse::GetChild(node, 0)));
    if (left == nullptr)
        return nullptr;
    std::unique_ptr<T> right(BuildNode(CFormulaParse::GetChild(node, 1)));
    if (right == nullptr)
        return nullptr;
    // The composite takes raw pointers and the releases follow only once it exists. If its
    // allocation throws, the unique_ptrs still own the parts; without the releases each part would
    // be deleted twice.
    T* result = TFormulaKind<T>::Combination(left.get(), right.get(), owned.get());
    left.release();
    right.release();
    owned.release();
    return result;
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildIdentifier(Node* node)
{
    if (CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    // The identifier's name is the text of the node's only child, unlike a call, whose name is the
    // text of the node itself.
    const char* name = CFormulaParse::GetText(CFormulaParse::GetChild(node, 0));
    if (name == nullptr || std::strcmp(name, "pi") != 0)
        return nullptr;
    return CreateConstant(kPi);
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildApplication(Node* node, IFunction* function)
{
    std::unique_ptr<IFunction> owned(function);
    if (owned == nullptr || CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    std::unique_ptr<T> child(BuildNode(CFormulaParse::GetChild(node, 0)));
    if (child == nullptr)
        return nullptr;
    // As in BuildOperation, function and child are released only after the composite holds them.
    T* result = TFormulaKind<T>::Application(owned.get(), child.get());
    owned.release();
    child.release();
    return result;
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildUnaryCall(Node* node)
{
    const char* name = CFormulaParse::GetText(node);
    if (name == nullptr || CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    for (const UnaryEntry& entry : kUnaryFunctions)
    {
        // The call node's only child is the argument, so it has the same shape as a NEGATE node
        // and BuildApplication serves both.
        if (std::strcmp(name, entry.name) == 0)
            return BuildApplication(node, entry.create());
    }
    return nullptr;
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildBinaryCall(Node* node)
{
    const char* name = CFormulaParse::GetText(node);
    if (name == nullptr || CFormulaParse::GetChildCount(node) != 2)
        return nullptr;
    for (const BinaryEntry& entry : kBinaryFunctions)
    {
        // Named calls and operators meet in BuildOperation, so "max(1, 2)" builds the same kind of
        // object as "1 + 2", with another operation.
        if (std::strcmp(name, entry.name) == 0)
            return BuildOperation(node, entry.create());
    }
    return nullptr;
}

template <typename T>
T* TLocalFormulaBuilder<T>::BuildTernaryCall(Node* node)
{
    const char* name = CFormulaParse::GetText(node);
    if (name == nullptr || CFormulaParse::GetChildCount(node) != 3 || std::strcmp(name, "if") != 0)
        return nullptr;
    // All three parts are built whatever the condition is, so an error in a branch that would not
    // be chosen still fails the formula. "if(1, 2, 3)" becomes a conditional over three constants,
    // not the constant 2.
    std::unique_ptr<T> condition(BuildNode(CFormulaParse::GetChild(node, 0)));
    if (condition == nullptr)
        return nullptr;
    std::unique_ptr<T> thenValue(BuildNode(CFormulaParse::GetChild(node, 1)));
    if (thenValue == nullptr)
        return nullptr;
    std::unique_ptr<T> elseValue(BuildNode(CFormulaParse::GetChild(node, 2)));
    if (elseValue == nullptr)
        return nullptr;
    T* result = TFormulaKind<T>::Conditional(condition.get(), thenValue.get(), elseValue.get());
    condition.release();
    thenValue.release();
    elseValue.release();
    return result;
}

template <typename T>
T* TLocalFormulaBuilder<T>::CreateConstant(double value)
{
    return TFormulaKind<T>::Constant(value);
}

// The member definitions are in this source file and the header declares these instantiations
// extern, so other sources link against them. A further kind needs a TFormulaKind specialisation,
// a line here and an extern line in the header.
template class TLocalFormulaBuilder<IConstant>;
template class TLocalFormulaBuilder<IFunction>;
template class TLocalFormulaBuilder<IBinaryFunction>;
