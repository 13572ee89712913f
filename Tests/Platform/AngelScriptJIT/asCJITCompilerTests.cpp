#include "Platform/AngelScriptJIT/asCJITCompiler.h"

#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using OrvexTest::JITTestEngine;
using namespace AngelScript;

// A VM engine and a JIT engine built from the same script.
struct EnginePair
{
    JITTestEngine vm{false};
    JITTestEngine jit{true};

    void Build(const std::string& code)
    {
        ASSERT_TRUE(vm.Build(code)) << vm.Messages() << code;
        ASSERT_TRUE(jit.Build(code)) << jit.Messages() << code;
    }

    template <typename T>
    void SetGlobal(const char* name, T value)
    {
        for (JITTestEngine* engine : {&vm, &jit})
        {
            const int index = engine->Module()->GetGlobalVarIndexByName(name);
            ASSERT_GE(index, 0) << name;
            std::memcpy(engine->Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index)), &value, sizeof value);
        }
    }

    // Runs on both and expects the same outcome; returns the JIT's.
    JITTestEngine::Outcome Compare(const char* declaration, const std::string& context)
    {
        const JITTestEngine::Outcome onVM = vm.Run(declaration);
        const JITTestEngine::Outcome onJIT = jit.Run(declaration);
        EXPECT_EQ(onVM.result, onJIT.result) << context << " " << declaration;
        EXPECT_EQ(onVM.exception, onJIT.exception) << context << " " << declaration;
        EXPECT_EQ(onVM.exceptionLine, onJIT.exceptionLine) << context << " " << declaration;
        EXPECT_EQ(onVM.exceptionFunction, onJIT.exceptionFunction) << context << " " << declaration;
        EXPECT_EQ(onVM.globals, onJIT.globals) << context << " " << declaration;
        return onJIT;
    }
};

struct NumericType
{
    const char* name;
    bool integral;
    bool isSigned;
    int bytes;
};

const NumericType kTypes[] = {
    {"int", true, true, 4},     {"uint", true, false, 4},  {"int64", true, true, 8},
    {"uint64", true, false, 8}, {"float", false, true, 4}, {"double", false, true, 8},
};

const char* const kIntegerOperators[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", ">>>"};
const char* const kFloatOperators[] = {"+", "-", "*", "/", "%"};
const char* const kCompareOperators[] = {"<", "<=", ">", ">=", "==", "!="};
const char* const kConversionTargets[] = {"int",    "uint", "int64", "uint64", "float",
                                          "double", "int8", "int16", "uint8",  "uint16"};

std::vector<long long> IntegerValues(const NumericType& type)
{
    std::vector<long long> values = {0, 1, -1, 2, 7, -7, 31, 32, 33, 63, 64, 1000003};
    if (type.bytes == 4)
        values.insert(values.end(), {INT_MAX, INT_MIN, static_cast<long long>(UINT_MAX)});
    else
        values.insert(values.end(), {LLONG_MAX, LLONG_MIN, 5000000000LL});
    return values;
}

const double kFloatingValues[] = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.5,
                                  2.5,
                                  3.0,
                                  1e-38,
                                  1e-3,
                                  5e9,
                                  3.4e38,
                                  1e300,
                                  -1e300,
                                  1.4e-45,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};

// Operands come from globals into locals, so nothing folds at compile time.
std::string FamilyScript(const NumericType& type)
{
    const std::string t = type.name;
    std::string code = t + " a; " + t + " b; " + t + " r; bool c;\n";
    for (const char* target : kConversionTargets)
        code += std::string(target) + " to_" + target + ";\n";
    int index = 0;
    const auto binary = [&](const char* op) {
        code += "void op" + std::to_string(index++) + "() { " + t + " x = a; " + t + " y = b; r = x " + op + " y; }\n";
    };
    if (type.integral)
        for (const char* op : kIntegerOperators)
            binary(op);
    else
        for (const char* op : kFloatOperators)
            binary(op);
    for (const char* op : kCompareOperators)
        code += "void op" + std::to_string(index++) + "() { " + t + " x = a; " + t + " y = b; c = x " + op + " y; }\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; r = -x; }\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; ++x; r = x; }\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; x--; r = x; }\n";
    code += "void op" + std::to_string(index++) + "() { r = a; r += b; r *= b; }\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; if (x > b) r = x; else r = b; }\n";
    if (type.integral)
        code += "void op" + std::to_string(index++) + "() { " + t + " x = a; r = ~x; }\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; ";
    for (const char* target : kConversionTargets)
        code += std::string("to_") + target + " = " + target + "(x); ";
    code += "}\n";
    code += "void op" + std::to_string(index++) + "() { " + t + " x = a; r = x * 3 + 2; r -= 5; }\n";
    code += "int count() { return " + std::to_string(index) + "; }\n";
    return code;
}

bool EntersCompiledCode(const JITTestEngine& engine, const char* declaration)
{
    for (asPWORD argument : engine.EntryArguments(declaration))
        if (argument != 0)
            return true;
    return false;
}

template <typename T>
void SetOperands(EnginePair& engines, T a, T b)
{
    engines.SetGlobal("a", a);
    engines.SetGlobal("b", b);
}

TEST(asCJITCompilerTests, EveryInstructionFamilyGivesTheVirtualMachinesBits)
{
    for (const NumericType& type : kTypes)
    {
        EnginePair engines;
        engines.Build(FamilyScript(type));
        const int count = *static_cast<int*>([&] {
            engines.vm.Run("int count()");
            return engines.vm.Context()->GetAddressOfReturnValue();
        }());
        for (int op = 0; op < count; ++op)
        {
            const std::string declaration = "void op" + std::to_string(op) + "()";
            ASSERT_TRUE(EntersCompiledCode(engines.jit, declaration.c_str())) << declaration;
            if (type.integral)
            {
                const std::vector<long long> values = IntegerValues(type);
                for (long long x : values)
                    for (long long y : values)
                    {
                        if (type.bytes == 4)
                            SetOperands(engines, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                        else
                            SetOperands(engines, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
                        engines.Compare(declaration.c_str(),
                                        std::string(type.name) + " " + std::to_string(x) + " " + std::to_string(y));
                    }
            }
            else
                for (double x : kFloatingValues)
                    for (double y : kFloatingValues)
                    {
                        if (type.bytes == 4)
                            SetOperands(engines, static_cast<float>(x), static_cast<float>(y));
                        else
                            SetOperands(engines, x, y);
                        engines.Compare(declaration.c_str(),
                                        std::string(type.name) + " " + std::to_string(x) + " " + std::to_string(y));
                    }
        }
    }
}

} // namespace
