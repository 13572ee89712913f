// libFuzzer entry for formula text: the parser and every builder, then the
// built objects are evaluated, cloned and deleted.
#include "Orvex/Math/CFormulaParse.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Aborts directly instead of using assert, so the check also holds in builds with NDEBUG, and
// libFuzzer records the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every node of an accepted tree has a text.
void Walk(const CFormulaParse::Node* node)
{
    // Parents are checked before their children, and the recursion goes as deep as the formula
    // nests.
    Check(CFormulaParse::GetText(node) != nullptr);
    const std::uint32_t count = CFormulaParse::GetChildCount(node);
    for (std::uint32_t i = 0; i < count; ++i)
        Walk(CFormulaParse::GetChild(node, i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The formula text ends at its first NUL, as it does for every caller.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Points into text, which must outlive every use below; the fuzzer's bytes carry no terminator
    // of their own, the string adds one.
    const char* formula = text.c_str();

    {
        const CFormulaParse parse(formula);
        if (parse.GetTree() != nullptr)
            Walk(parse.GetTree());
    }

    // Each builder gets the text even when the parse above gave no tree; a null result skips its
    // block.
    if (std::unique_ptr<Orvex::Math::IConstant> constant{CreateConstantFromFormula(formula)})
    {
        // The copy is destroyed before its original, so state wrongly shared between them would
        // show up as a double free under AddressSanitizer.
        const std::unique_ptr<Orvex::Math::IConstant> copy(constant->Clone());
        (void)constant->GetValue();
        (void)copy->GetValue();
    }
    if (std::unique_ptr<Orvex::Math::IFunction> function{CreateFunctionFromFormula(formula, "x")})
    {
        // Results are dropped: a NaN or an infinity is no failure, only a crash or a sanitizer
        // report is.
        const std::unique_ptr<Orvex::Math::IFunction> copy(function->Clone());
        (void)function->Evaluate(0.5);
        (void)copy->Evaluate(-2.0);
    }
    if (std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IConstant>> parametrized{
            CreateParametrizedConstantFromFormula(formula)})
    {
        // Set before the function is fetched, and without asking whether the formula uses this
        // name.
        parametrized->SetParameter("a", 2.0);
        (void)parametrized->GetFunction()->GetValue();
    }
    if (std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IFunction>> parametrized{
            CreateParametrizedFunctionFromFormula(formula, "x")})
    {
        parametrized->SetParameter("a", 2.0);
        (void)parametrized->GetFunction()->Evaluate(1.5);
    }
    if (std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IBinaryFunction>> parametrized{
            CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y")})
    {
        parametrized->SetParameter("a", 2.0);
        (void)parametrized->GetFunction()->Evaluate(1.5, -3.0);
    }
    // Refused formulas return 0 too, so libFuzzer may keep them in its corpus.
    return 0;
}
