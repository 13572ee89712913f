// Math calls that the compiled code makes itself: only the very functions
// the engine registered from the C library, never a host's own function
// that shares a math function's declaration.
#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

namespace
{

using OrvexTest::JITTestEngine;
using namespace AngelScript;
using Platform::AngelScriptJIT::FindNativeCall;
using Platform::AngelScriptJIT::NativeCallKind;

// A host's own functions under the math names: results the C library's
// never gives.
double HostUnary(double x)
{
    // Stays finite for negative input, where the library's sqrt would give NaN and spoil the sum:
    // x = -4 gives -11.75.
    return x * 3.0 + 0.25;
}
double HostBinary(double x, double y)
{
    // Not symmetric, so swapped arguments would show: (1, 0.5) gives 0, while (0.5, 1) gives -1.5.
    return x - 2.0 * y;
}
float HostUnaryFloat(float x)
{
    // Only its address and declaration matter here: it is registered and looked up, and no script
    // calls it.
    return x + 100.0f;
}

// Ties one host function to both of its uses: `function` is what the engine calls from the script
// text in `call`, and `host` computes the same value straight from C++.
struct HostMathCase
{
    const char* declaration;
    asSFuncPtr function;
    const char* call;
    // What the host's function gives for the call.
    double (*host)(double x);
};

// The two-argument entries fix the second argument twice, in the script text and in the lambda.
// The two must stay equal, or the expected sum no longer describes the script.
const HostMathCase kHostMath[] = {
    {"double sqrt(double)", asFUNCTION(HostUnary), "sqrt(x)", HostUnary},
    {"double abs(double)", asFUNCTION(HostUnary), "abs(x)", HostUnary},
    {"double floor(double)", asFUNCTION(HostUnary), "floor(x)", HostUnary},
    {"double exp(double)", asFUNCTION(HostUnary), "exp(x)", HostUnary},
    {"double pow(double, double)", asFUNCTION(HostBinary), "pow(x, 0.5)", [](double x) { return HostBinary(x, 0.5); }},
    {"double atan2(double, double)", asFUNCTION(HostBinary), "atan2(x, 1.5)",
     [](double x) { return HostBinary(x, 1.5); }},
};

TEST(JITMathCallTests, HostsOwnMathFunctionGivesTheSameResultOnTheJITAsOnTheVirtualMachine)
{
    for (const HostMathCase& math : kHostMath)
    {
        // The loop runs in compiled code, the call in its middle.
        const std::string code = std::string("double result; void run() { double sum = 0; "
                                             "for (int i = 0; i < 16; ++i) { double x = double(i) * 0.75 - 4; "
                                             "sum += ") +
                                 math.call + "; } result = sum; }";
        // Each case gets a new pair of engines, so one case's registrations never meet another's.
        JITTestEngine vm(false);
        JITTestEngine jit(true);
        for (JITTestEngine* engine : {&vm, &jit})
        {
            // The registration has to precede Build, which resolves the call by name. As x is a
            // double, the call takes this double overload and not the add-on's float one.
            ASSERT_GE(engine->Engine()->RegisterGlobalFunction(math.declaration, math.function, asCALL_CDECL), 0)
                << math.declaration;
            ASSERT_TRUE(engine->Build(code)) << engine->Messages();
        }
        const JITTestEngine::Outcome onVM = vm.Run("void run()");
        const JITTestEngine::Outcome onJIT = jit.Run("void run()");
        // Outcomes hold the globals as text of their bytes, so this compares the two sums bit for
        // bit.
        EXPECT_EQ(onVM.result, onJIT.result) << math.declaration;
        EXPECT_EQ(onVM.globals, onJIT.globals) << math.declaration;
        // Two runs that fail alike also compare equal, so agreement alone proves nothing; the sum
        // is read only after a finished run.
        ASSERT_EQ(onVM.result, asEXECUTION_FINISHED);
        // Repeats the script's loop in C++, with x going from -4 in steps of 0.75 up to 7.25.
        double expected = 0;
        for (int i = 0; i < 16; ++i)
            expected += math.host(i * 0.75 - 4);
        const int index = jit.Module()->GetGlobalVarIndexByName("result");
        // The host's results, not the library's (the sums may round apart).
        const double result = *static_cast<double*>(jit.Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index)));
        EXPECT_NEAR(result, expected, 1e-9) << math.declaration;
    }
}

// The math add-on's functions keep being called directly: they are the C
// library's own.
TEST(JITMathCallTests, MathAddOnsFunctionsAreCalledDirectly)
{
    // Functions with one argument expect the unary kind, pow and atan2 the binary one.
    const struct
    {
        const char* declaration;
        NativeCallKind kind;
    } kAddOn[] = {
        {"float sqrt(float)", NativeCallKind::UnaryFloat},
        {"float sin(float)", NativeCallKind::UnaryFloat},
        {"float cos(float)", NativeCallKind::UnaryFloat},
        {"float tan(float)", NativeCallKind::UnaryFloat},
        {"float asin(float)", NativeCallKind::UnaryFloat},
        {"float acos(float)", NativeCallKind::UnaryFloat},
        {"float atan(float)", NativeCallKind::UnaryFloat},
        {"float sinh(float)", NativeCallKind::UnaryFloat},
        {"float cosh(float)", NativeCallKind::UnaryFloat},
        {"float tanh(float)", NativeCallKind::UnaryFloat},
        {"float log(float)", NativeCallKind::UnaryFloat},
        {"float log10(float)", NativeCallKind::UnaryFloat},
        {"float abs(float)", NativeCallKind::UnaryFloat},
        {"float floor(float)", NativeCallKind::UnaryFloat},
        {"float ceil(float)", NativeCallKind::UnaryFloat},
        {"float pow(float, float)", NativeCallKind::BinaryFloat},
        {"float atan2(float, float)", NativeCallKind::BinaryFloat},
    };
    JITTestEngine engine(true);
    for (const auto& entry : kAddOn)
    {
        asIScriptFunction* function = engine.Engine()->GetGlobalFunctionByDecl(entry.declaration);
        // Stops before FindNativeCall gets a null function when the add-on lacks the declaration.
        ASSERT_NE(function, nullptr) << entry.declaration;
        const Platform::AngelScriptJIT::NativeCall call = FindNativeCall(function);
        EXPECT_EQ(call.kind, entry.kind) << entry.declaration;
        // A kind other than None has to come with the address to call.
        EXPECT_NE(call.address, nullptr) << entry.declaration;
    }
}

// On an engine without the add-on: the declaration alone decides nothing.
TEST(JITMathCallTests, MathDeclarationIsCalledDirectlyOnlyWithTheLibrarysFunction)
{
    // Declaration and function must both match. The library's own cos registered as sin yields
    // None, just as a host function under a library declaration does.
    const struct
    {
        const char* declaration;
        asSFuncPtr function;
        NativeCallKind kind;
    } kCases[] = {
        {"double sqrt(double)", asFUNCTIONPR(sqrt, (double), double), NativeCallKind::UnaryDouble},
        {"double sqrt(double)", asFUNCTION(HostUnary), NativeCallKind::None},
        {"double sin(double)", asFUNCTIONPR(cos, (double), double), NativeCallKind::None},
        {"double pow(double, double)", asFUNCTIONPR(pow, (double, double), double), NativeCallKind::BinaryDouble},
        {"double pow(double, double)", asFUNCTION(HostBinary), NativeCallKind::None},
        {"float abs(float)", asFUNCTIONPR(fabsf, (float), float), NativeCallKind::UnaryFloat},
        {"float abs(float)", asFUNCTION(HostUnaryFloat), NativeCallKind::None},
        {"float sqrt(float)", asFUNCTION(HostUnaryFloat), NativeCallKind::None},
    };
    for (const auto& entry : kCases)
    {
        // A bare engine for each case, because several cases share a declaration and an engine
        // refuses to register the same one twice.
        asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        const int id = engine->RegisterGlobalFunction(entry.declaration, entry.function, asCALL_CDECL);
        ASSERT_GE(id, 0) << entry.declaration;
        // A successful registration returns the function's id, which leads back to the function
        // object. The lookup happens while the engine still owns that object.
        EXPECT_EQ(FindNativeCall(engine->GetFunctionById(id)).kind, entry.kind) << entry.declaration;
        engine->ShutDownAndRelease();
    }
}

} // namespace
