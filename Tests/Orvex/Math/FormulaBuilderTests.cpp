/*
 * Checks the builders that turn formula text into constants and functions of one or two variables.
 * Each returns a new object that the caller owns, or null when the text is rejected. The plain
 * builders refuse a name they do not know, whereas the parametrized ones turn it into a named
 * parameter that can be set later without building again. The tests go from operators and lexical
 * errors through invalid text and name lookup to parameters and very deep formulas.
 */
#include "MathTestSupport.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Math/CFunctionsComposition.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace FormulaBuilderTests
{

using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using Orvex::Math::TIParametrizedFunction;
namespace Library = Orvex::Math::FunctionsLibrary;

// Written out to double precision, so it can be compared with the constant pi of the formulas.
constexpr double kPi = 3.141592653589793;

// Takes ownership of the iterator, which is why the calls that return one can be passed in
// directly. The set makes comparisons independent of the order in which the names are listed.
std::set<std::string> Names(Orvex::Containers::IConstValueIterator<const char*>* iterator)
{
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> owned(iterator);
    std::set<std::string> names;
    for (owned->First(); !owned->IsDone(); owned->Next())
        names.insert(owned->GetValue());
    return names;
}

struct ConstantCase
{
    const char* formula;
    double value;
};

// The rows fix how operators group. Powers group from the left, so 2^3^2 is 8 squared, or 64, and
// not 512. A leading minus binds tighter than a power, so -2^2 is 4. Comparisons yield 1 or 0 and
// also chain from the left: 3 > 2 > 1 becomes 1 > 1, which is 0.
TEST(FormulaBuilderTest, ConstantsEvaluateAsTheLibraryOperators)
{
    // Some functions have edge cases of their own: the remainder keeps the sign of the left
    // operand, sqrt of a negative number gives 0, and round takes 2.5 up to 3. Bits count from
    // zero, so in 4 bit 2 is set and bit 1 is not.
    const ConstantCase cases[] = {
        {"1 + 2 * 3", 7.0},
        {"2^3^2", 64.0},
        {"-2^2", 4.0},
        {"10 % 3", 1.0},
        {"2*pi", 2.0 * kPi},
        {"true + true", 2.0},
        {"false", 0.0},
        {"007", 7.0},
        {".5 * 4", 2.0},
        {"1 - 2 - 3", -4.0},
        {"2^-1", 0.5},
        {"-(-1)", 1.0},
        {"1 < 2 < 3", 1.0},
        {"3 > 2 > 1", 0.0},
        {"1 = 1 == 1", 1.0},
        {"1 <> 2", 1.0},
        {"2 != 2", 0.0},
        {"1 <= 1", 1.0},
        {"1 >= 2", 0.0},
        {"1 and 0 or 1", 1.0},
        {"1 && 0 || 0", 0.0},
        {"not 0", 1.0},
        {"!3", 0.0},
        {"7 / 2", 3.5},
        {"-7 % 3", -1.0},
        {"exp(0)", 1.0},
        {"log(1)", 0.0},
        {"sqrt(16)", 4.0},
        {"sqrt(-4)", 0.0},
        {"floor(-1.5)", -2.0},
        {"ceil(1.2)", 2.0},
        {"round(2.5)", 3.0},
        {"abs(-3)", 3.0},
        {"cos(0) + sin(0)", 1.0},
        {"tan(0)", 0.0},
        {"cosh(0)", 1.0},
        {"sinh(0) + tanh(0)", 0.0},
        {"min(4, 2)", 2.0},
        {"max(4, 2)", 4.0},
        {"bitvalue(4, 1)", 0.0},
        {"bitvalue(4, 2)", 1.0},
        {"if(1, 2, 3)", 2.0},
        {"if(0, 2, 3)", 3.0},
        {"if(1 > 2, 1, 0)", 0.0},
    };
    for (const ConstantCase& c : cases)
    {
        std::unique_ptr<IConstant> constant(CreateConstantFromFormula(c.formula));
        ASSERT_NE(constant, nullptr) << c.formula;
        EXPECT_DOUBLE_EQ(constant->GetValue(), c.value) << c.formula;
    }
    // Division by zero is not a formula error: the builder succeeds and the value is infinite.
    std::unique_ptr<IConstant> infinite(CreateConstantFromFormula("1 / 0"));
    ASSERT_NE(infinite, nullptr);
    EXPECT_TRUE(std::isinf(infinite->GetValue()));
    std::unique_ptr<IConstant> lexicalNoise(CreateConstantFromFormula("2 ; * 3"));
    ASSERT_NE(lexicalNoise, nullptr);
    EXPECT_DOUBLE_EQ(lexicalNoise->GetValue(), 6.0);
}

// A lexical error drops only the characters of the token that failed; what
// remains is parsed as it stands, and the formula is rejected only when that
// fails. kRejected marks the texts whose remainder does not parse.
TEST(FormulaBuilderTest, LexicalErrorsDropOnlyTheCharactersInvolved)
{
    // The marker must differ from every real result in the table. It is compared exactly, which
    // works because it is copied and never computed.
    constexpr double kRejected = -999.0;
    // Dropping the single & from 1 & 0 leaves two numbers side by side, which does not parse. In 1
    // &&& 0 the first two characters still form an operator and only the third is dropped, giving
    // 0. The unfinished number 5. goes as a whole, so 5. + 1 leaves a leading plus, which the
    // grammar does not accept.
    const ConstantCase cases[] = {
        {"1 & 0", kRejected},  {"1 | 0", kRejected},    {"1 |2", kRejected}, {"1 &0", kRejected},
        {"1 &&& 0", 0.0},      {"0 ||| 1", 1.0},        {"1 +& 2", 3.0},     {"1 &", 1.0},
        {"2 ; * 3", 6.0},      {"2 * 3 ?", 6.0},        {"3 #abc", 3.0},     {"5. + 1", kRejected},
        {"1 + 5.", kRejected}, {"1 + 'abc", kRejected}, {"[1] + 1", 2.0},    {"~4 - 1", 3.0},
    };
    for (const ConstantCase& c : cases)
    {
        std::unique_ptr<IConstant> constant(CreateConstantFromFormula(c.formula));
        if (c.value == kRejected)
        {
            EXPECT_EQ(constant, nullptr) << c.formula;
            continue;
        }
        ASSERT_NE(constant, nullptr) << c.formula;
        EXPECT_DOUBLE_EQ(constant->GetValue(), c.value) << c.formula;
    }
}

// The parametrized builders reject these too, so the cause is the form of the text and not an
// unknown name. There is no exponent notation, no leading plus, no implied product as in 2x, and
// no doubled sign, although -(-1) is accepted. A call needs at least one argument and may not end
// in a comma.
TEST(FormulaBuilderTest, EveryBuilderRejectsInvalidFormulas)
{
    const char* const invalid[] = {
        "",   " ",     "f(a,)",        "x y",     "--1",           "1e5",     "1e3",
        "+1", "'abc'", "#2020-01-01#", "1 + 'a'", "if(#d#, 1, 2)", "f()",     "if(a, b, c, d)",
        "(1", "1 +",   "5.",           "2x",      "!!a",           "max(1,)", "sin()",
    };
    // Each result is wrapped at once, so an object returned by mistake is still freed.
    for (const char* formula : invalid)
    {
        EXPECT_EQ(std::unique_ptr<IConstant>(CreateConstantFromFormula(formula)), nullptr) << formula;
        EXPECT_EQ(std::unique_ptr<IFunction>(CreateFunctionFromFormula(formula, "x")), nullptr) << formula;
        EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IConstant>>(CreateParametrizedConstantFromFormula(formula)),
                  nullptr)
            << formula;
        EXPECT_EQ(
            std::unique_ptr<TIParametrizedFunction<IFunction>>(CreateParametrizedFunctionFromFormula(formula, "x")),
            nullptr)
            << formula;
        EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
                      CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y")),
                  nullptr)
            << formula;
    }
    // Null text is handled like invalid text by all five builders.
    EXPECT_EQ(CreateConstantFromFormula(nullptr), nullptr);
    EXPECT_EQ(CreateFunctionFromFormula(nullptr, "x"), nullptr);
    EXPECT_EQ(CreateParametrizedConstantFromFormula(nullptr), nullptr);
    EXPECT_EQ(CreateParametrizedFunctionFromFormula(nullptr, "x"), nullptr);
    EXPECT_EQ(CreateParametrizedBinaryFunctionFromFormula(nullptr, "x", "y"), nullptr);
}

TEST(FormulaBuilderTest, PlainBuildersRejectUnknownNames)
{
    // Names are case-sensitive, so True and EXP are unknown. A known name with the wrong number of
    // arguments is unknown as well, as in min(1) or exp(1, 2). The constant builder has no
    // variable, so even x is refused.
    const char* const unknownToPlain[] = {"x",        "True",   "if(a, b)",  "EXP(1)",
                                          "gain * 2", "min(1)", "exp(1, 2)", "f(1, 2, 3)"};
    for (const char* formula : unknownToPlain)
        EXPECT_EQ(std::unique_ptr<IConstant>(CreateConstantFromFormula(formula)), nullptr) << formula;
    // Only the variable named in the call is known: t is refused when the variable is x.
    EXPECT_EQ(std::unique_ptr<IFunction>(CreateFunctionFromFormula("t*2", "x")), nullptr);
    EXPECT_EQ(std::unique_ptr<IFunction>(CreateFunctionFromFormula("EXP(x)", "x")), nullptr);
}

TEST(FormulaBuilderTest, FunctionsOfOneVariable)
{
    std::unique_ptr<IFunction> identity(CreateFunctionFromFormula("x", "x"));
    ASSERT_NE(identity, nullptr);
    EXPECT_STREQ(identity->GetClassGUID(), Orvex::Math::TFunction<&Library::Identity>::GetStaticTypeGUID());
    // The result has to be an object of its own and not the shared instance, because the caller
    // deletes it.
    EXPECT_NE(identity.get(), Orvex::Math::TFunction<&Library::Identity>::GetInstance());

    std::unique_ptr<IFunction> twice(CreateFunctionFromFormula("t*2", "t"));
    ASSERT_NE(twice, nullptr);
    EXPECT_DOUBLE_EQ(twice->Evaluate(1.25), 2.5);

    // The built-in constant wins over a variable of the same name, so the argument 5 has no
    // effect.
    std::unique_ptr<IFunction> piVariable(CreateFunctionFromFormula("pi", "pi"));
    ASSERT_NE(piVariable, nullptr);
    EXPECT_DOUBLE_EQ(piVariable->Evaluate(5.0), kPi);

    // The argument is applied first, then the library function.
    std::unique_ptr<IFunction> square(CreateFunctionFromFormula("sqrt(x)", "x"));
    // The composition keeps its stages in the order they are applied: stage 0 is the argument x
    // and stage 1 the square root.
    auto* composition = dynamic_cast<Orvex::Math::CFunctionsComposition*>(square.get());
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->GetCount(), 2);
    EXPECT_STREQ(composition->GetFunction(1)->GetClassGUID(),
                 Orvex::Math::TFunction<&Library::SquareRoot>::GetStaticTypeGUID());

    std::unique_ptr<IFunction> pythagoras(CreateFunctionFromFormula("sin(x)^2 + cos(x)^2", "x"));
    ASSERT_NE(pythagoras, nullptr);
    // The step 0.125 is exact in binary, so the loop gathers no rounding error and does reach 10.
    for (double x = -10.0; x <= 10.0; x += 0.125)
        EXPECT_NEAR(pythagoras->Evaluate(x), 1.0, 1e-12) << x;

    std::unique_ptr<IFunction> step(CreateFunctionFromFormula("if(x > 0.5, 1, 0)", "x"));
    ASSERT_NE(step, nullptr);
    // The comparison is strict, so the step has not yet happened at 0.5 itself.
    EXPECT_EQ(step->Evaluate(0.5), 0.0);
    EXPECT_EQ(step->Evaluate(0.75), 1.0);

    // The original is destroyed before the copy is evaluated, which shows that the copy shares no
    // operand with it.
    std::unique_ptr<IFunction> copy(pythagoras->Clone());
    pythagoras.reset();
    EXPECT_NEAR(copy->Evaluate(0.3), 1.0, 1e-12);
}

TEST(FormulaBuilderTest, NumbersConvertInTheClassicLocaleWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The same locale is spelled differently between systems. A failed call changes nothing, so
    // skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    std::unique_ptr<IConstant> constant(CreateConstantFromFormula("1.5 * 2 + .25"));
    // Restored before the first assertion, since a fatal one returns at once and would leave the
    // decimal comma in force for later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_NE(constant, nullptr);
    EXPECT_DOUBLE_EQ(constant->GetValue(), 3.25);
}

TEST(FormulaBuilderTest, BinaryFunctionsResolveBothVariables)
{
    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> surface(
        CreateParametrizedBinaryFunctionFromFormula("x * 10 + y - b", "x", "y"));
    ASSERT_NE(surface, nullptr);
    // A parameter that has not been set counts as 0, so the result is 20 + 3 - 0. With b at 3 it
    // falls to 20.
    EXPECT_DOUBLE_EQ(surface->GetFunction()->Evaluate(2.0, 3.0), 23.0);
    EXPECT_EQ(Names(surface->GetParameterNames()), std::set<std::string>{"b"});
    EXPECT_TRUE(surface->SetParameter("b", 3.0));
    EXPECT_DOUBLE_EQ(surface->GetFunction()->Evaluate(2.0, 3.0), 20.0);

    // Two variables of one name: the name is the first variable.
    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> same(
        CreateParametrizedBinaryFunctionFromFormula("a", "a", "a"));
    ASSERT_NE(same, nullptr);
    for (double x : {-1.0, 0.0, 2.5})
        EXPECT_DOUBLE_EQ(same->GetFunction()->Evaluate(x, 7.0), x);

    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> renamed(
        CreateParametrizedBinaryFunctionFromFormula("max(u, v) - min(u, v) + sqrt(4)", "u", "v"));
    ASSERT_NE(renamed, nullptr);
    // The larger value 4 less the smaller value 1, plus 2 from the root, gives 5.
    EXPECT_DOUBLE_EQ(renamed->GetFunction()->Evaluate(1.0, 4.0), 5.0);
}

TEST(FormulaBuilderTest, ParametrizedConstantUpdatesWithoutRebuild)
{
    std::unique_ptr<TIParametrizedFunction<IConstant>> gain(CreateParametrizedConstantFromFormula("gain * 2"));
    ASSERT_NE(gain, nullptr);
    // Kept to show that setting a parameter changes the existing object: the same pointer later
    // gives 6 without a new call to the builder.
    const IConstant* function = gain->GetFunction();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetValue(), 0.0);
    EXPECT_TRUE(gain->SetParameter("gain", 3.0));
    EXPECT_EQ(gain->GetFunction(), function);
    EXPECT_DOUBLE_EQ(function->GetValue(), 6.0);
    // A name that does not occur in the formula is reported by the return value.
    EXPECT_FALSE(gain->SetParameter("other", 1.0));

    std::unique_ptr<TIParametrizedFunction<IConstant>> twice(CreateParametrizedConstantFromFormula("gain + gain"));
    ASSERT_NE(twice, nullptr);
    // Both uses of the name refer to one parameter, so a single call changes both terms.
    EXPECT_TRUE(twice->SetParameter("gain", 2.5));
    EXPECT_DOUBLE_EQ(twice->GetFunction()->GetValue(), 5.0);

    // Only the lower-case spelling is the constant. True becomes a parameter with the value 0, so
    // the sum is 1.
    std::unique_ptr<TIParametrizedFunction<IConstant>> truth(CreateParametrizedConstantFromFormula("True + true"));
    ASSERT_NE(truth, nullptr);
    EXPECT_EQ(Names(truth->GetParameterNames()), std::set<std::string>{"True"});
    EXPECT_DOUBLE_EQ(truth->GetFunction()->GetValue(), 1.0);
}

// A call is looked up by name and number of arguments together. EXP(x) fails on its spelling,
// min(x) and exp(x, 1) on their argument count, and each becomes a function parameter with as many
// arguments as it was written with.
TEST(FormulaBuilderTest, UnknownCallsBecomeFunctionParameters)
{
    std::unique_ptr<TIParametrizedFunction<IFunction>> curve(CreateParametrizedFunctionFromFormula(
        "f(3) + g(1, 3) + x * gain + EXP(x) + min(x) + exp(x, 1) + if(x, 1)", "x"));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Names(curve->GetParameterNames()), std::set<std::string>{"gain"});
    EXPECT_EQ(Names(curve->GetFunctionParameterNames()), (std::set<std::string>{"f", "EXP", "min"}));
    EXPECT_EQ(Names(curve->GetBinaryFunctionParameterNames()), (std::set<std::string>{"g", "exp", "if"}));

    // Unbound: identity and average. At x = 0: 3 + 2 + 0 + 0 + 0 + 0.5 + 0.5.
    EXPECT_DOUBLE_EQ(curve->GetFunction()->Evaluate(0.0), 6.0);

    const std::unique_ptr<IFunction> square(Orvex::Math::TFunction<&Library::Square>::GetInstance()->Clone());
    EXPECT_TRUE(curve->SetFunctionParameter("f", *square));
    EXPECT_TRUE(
        curve->SetBinaryFunctionParameter("g", *Orvex::Math::TBinaryFunction<&Library::Product>::GetInstance()));
    // With the square bound to f and the product to g, f(3) gives 9 and g(1, 3) gives 3. The
    // remaining 1 is the two averages of 0 and 1, which are still unbound.
    EXPECT_DOUBLE_EQ(curve->GetFunction()->Evaluate(0.0), 9.0 + 3.0 + 1.0);

    // A name can be a constant and a function parameter at once.
    std::unique_ptr<TIParametrizedFunction<IConstant>> both(CreateParametrizedConstantFromFormula("g + g(2)"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(Names(both->GetParameterNames()), std::set<std::string>{"g"});
    EXPECT_EQ(Names(both->GetFunctionParameterNames()), std::set<std::string>{"g"});
    // The constant g is 0 and the unbound function g returns its argument 2. The two kinds of
    // parameter are kept apart although they share a name.
    EXPECT_DOUBLE_EQ(both->GetFunction()->GetValue(), 2.0);
}

TEST(FormulaBuilderTest, DeepTreesFailCleanly)
{
    // Additions group from the left, so each further term puts the tree one level deeper. At 20000
    // terms the builders must return null and not run out of stack.
    std::string chain = "1";
    for (int i = 0; i < 20000; ++i)
        chain += "+1";
    EXPECT_EQ(std::unique_ptr<IConstant>(CreateConstantFromFormula(chain.c_str())), nullptr);
    EXPECT_EQ(
        std::unique_ptr<TIParametrizedFunction<IFunction>>(CreateParametrizedFunctionFromFormula(chain.c_str(), "x")),
        nullptr);

    // The same shape with 200 additions has to succeed, so a limit on depth may not be set so low
    // that ordinary long sums are refused.
    std::string longButShallow = "1";
    for (int i = 0; i < 200; ++i)
        longButShallow += "+1";
    std::unique_ptr<IConstant> constant(CreateConstantFromFormula(longButShallow.c_str()));
    ASSERT_NE(constant, nullptr);
    EXPECT_DOUBLE_EQ(constant->GetValue(), 201.0);

    // Here the depth comes from nested calls, which are never closed. The builder has to return
    // null for this text without recursing until the stack is full.
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "sin(";
    EXPECT_EQ(std::unique_ptr<IFunction>(CreateFunctionFromFormula(nested.c_str(), "x")), nullptr);
}

} // namespace FormulaBuilderTests
