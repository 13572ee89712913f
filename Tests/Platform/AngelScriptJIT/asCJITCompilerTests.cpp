#include "Platform/AngelScriptJIT/asCJITCompiler.h"

#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    {"int8", true, true, 1},   {"uint8", true, false, 1},  {"int16", true, true, 2}, {"uint16", true, false, 2},
    {"int", true, true, 4},    {"uint", true, false, 4},   {"int64", true, true, 8}, {"uint64", true, false, 8},
    {"float", false, true, 4}, {"double", false, true, 8},
};

const char* const kIntegerOperators[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", ">>>"};
const char* const kFloatOperators[] = {"+", "-", "*", "/", "%"};
const char* const kCompareOperators[] = {"<", "<=", ">", ">=", "==", "!="};
const char* const kConversionTargets[] = {"int",    "uint", "int64", "uint64", "float",
                                          "double", "int8", "int16", "uint8",  "uint16"};

std::vector<long long> IntegerValues(const NumericType& type)
{
    std::vector<long long> values = {0, 1, -1, 2, 7, -7, 31, 32, 33, 63, 64, 1000003};
    // Increments and decrements that carry out of the low byte, and each
    // small type's limits.
    if (type.bytes <= 2)
        values.insert(values.end(), {127, 128, -128, 255, 256, 32767, -32768, 65535});
    else if (type.bytes == 4)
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
                        if (type.bytes == 1)
                            SetOperands(engines, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y));
                        else if (type.bytes == 2)
                            SetOperands(engines, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                        else if (type.bytes == 4)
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

namespace
{

struct EdgeCase
{
    const char* script;
    // The global `text` after the run, or the exception.
    const char* expected;
};

// Operands sit in globals copied to locals, since literals fold at compile time.
const EdgeCase kEdgeCases[] = {
    {"float one = 1; string text; void run() { float n = sqrt(-one); text = '' + (n < 1) + (n <= 1) + (n > 1) + "
     "(n >= 1) + (1 < n) + (1 > n) + (n == n) + (n != n); }",
     "falsefalsetruetruefalsetruefalsetrue"},
    {"double one = 1; string text; void run() { double n = sqrt(-one); text = '' + (n < 1) + (n <= 1) + (n > 1) + "
     "(n >= 1) + (1 < n) + (1 > n) + (n == n) + (n != n); }",
     "falsefalsetruetruefalsetruefalsetrue"},
    {"double z = -0.0; double r; void run() { double a = 1.0; r = a / z; }", "Divide by zero"},
    {"float z = 0.0f; float r; void run() { float a = 1.0f; r = a % z; }", "Divide by zero"},
    {"int z = 0; int r; void run() { int a = 5; r = a / z; }", "Divide by zero"},
    {"int m = -2147483647 - 1; int d = -1; int r; void run() { int a = m; r = a / d; }",
     "Overflow in integer division"},
    {"int m = -2147483647 - 1; int d = -1; int r; void run() { int a = m; r = a % d; }",
     "Overflow in integer division"},
    {"int64 m = -9223372036854775807 - 1; int64 d = -1; int64 r; void run() { int64 a = m; r = a / d; }",
     "Overflow in integer division"},
    {"int64 m = -9223372036854775807 - 1; int64 d = -1; int64 r; void run() { int64 a = m; r = a % d; }",
     "Overflow in integer division"},
    {"int b = 10; int e = 20; int r; void run() { int x = b; r = x ** e; }", "Overflow in exponent operation"},
    {"float one = 1; string text; void run() { float n = sqrt(-one); text = '' + int(n); }", "-2147483648"},
    {"float v = -1.5f; string text; void run() { float x = v; text = '' + uint(x); }", "4294967295"},
    {"float v = 5e9f; string text; void run() { float x = v; text = '' + uint(x); }", "2147483648"},
    {"double v = 1e300; string text; void run() { double x = v; text = '' + int64(x); }", "-9223372036854775808"},
    {"float a = 1e-38f; float b = 1e-3f; float r; string text; void run() { r = a * b; text = formatFloat(r, 'e', 0, "
     "8); }",
     "9.99966584e-42"},
    {"array<double> values = {1, 2, 3}; uint i = 3; double r; void run() { r = values[i]; }", "Index out of bounds"},
    {"array<double>@ values; uint r; void run() { r = values.length(); }", "Null pointer access"},
    {"class P { double v; int n; } P@ p; double r; void run() { r = p.v; }", "Null pointer access"},
    {"class P { double v; int n; } P@ p; void run() { p.n = 3; }", "Null pointer access"},
    {"array<array<double>@> nested(2); double r; void run() { r = nested[1][0]; }", "Null pointer access"},
    // Small integers step in their own width: a carry leaves the low byte.
    {"int16 v = 255; string text; void run() { int16 x = v; ++x; text = '' + x; }", "256"},
    {"int16 v = -1; string text; void run() { int16 y = v; y++; text = '' + y; }", "0"},
    {"int16 v = 256; string text; void run() { int16 x = v; --x; text = '' + x; }", "255"},
    {"uint16 v = 65535; string text; void run() { uint16 x = v; ++x; text = '' + x; }", "0"},
    {"int8 v = 127; string text; void run() { int8 x = v; ++x; text = '' + x; }", "-128"},
    {"uint8 v = 0; string text; void run() { uint8 x = v; x--; text = '' + x; }", "255"},
};

TEST(asCJITCompilerTests, EdgeCasesMatchTheVirtualMachineAndItsExceptions)
{
    for (const EdgeCase& edge : kEdgeCases)
    {
        EnginePair engines;
        engines.Build(edge.script);
        const JITTestEngine::Outcome outcome = engines.Compare("void run()", edge.script);
        if (outcome.result == asEXECUTION_EXCEPTION)
        {
            EXPECT_EQ(edge.expected, outcome.exception) << edge.script;
            EXPECT_EQ(1, outcome.exceptionLine) << edge.script;
            EXPECT_EQ("void run()", outcome.exceptionFunction) << edge.script;
        }
        else
        {
            const int index = engines.jit.Module()->GetGlobalVarIndexByName("text");
            ASSERT_GE(index, 0) << edge.script << " ended with " << outcome.result;
            EXPECT_EQ(edge.expected, *static_cast<std::string*>(
                                         engines.jit.Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index))))
                << edge.script;
        }
    }
}

// Scripts whose hot loops mix translated code with everything the VM keeps:
// script calls, objects, strings, handles, dictionaries, `any`.
const char* const kMixedScripts[] = {
    R"(double acc; int count; string text;
       double twice(double x) { return x * 2; }
       void run() {
           for (int i = 0; i < 200; ++i) { acc += twice(i) / 3.0 - sin(i * 0.1) + pow(1.01, i); count += i % 7; }
           text = "n" + count + "/" + acc;
       })",
    R"(class Accumulator { double sum; int n; void add(double v) { sum += v; ++n; } }
       double mean; array<double> data(64);
       void run() {
           for (uint i = 0; i < data.length(); ++i) data[i] = sqrt(double(i)) * (i % 3 == 0 ? -1 : 1);
           Accumulator acc;
           for (uint i = 0; i < data.length(); ++i) acc.add(data[i]);
           mean = acc.sum / acc.n;
       })",
    R"(string text; int64 big;
       void run() {
           dictionary d; d.set("a", 3); d.set("b", 4.5);
           any value; value.store(int64(12345678901));
           int64 fromAny; value.retrieve(fromAny);
           int a; d.get("a", a); double b; d.get("b", b);
           big = fromAny * a;
           array<string> parts = {"x", "y", "z"};
           for (uint i = 0; i < parts.length(); ++i) text += parts[i] + (a * i) + ",";
           text += b;
       })",
    R"(int64 h = 1469598103934665603; uint u = 7; uint8 small = 250; int16 word = -300; float f; double d;
       void run() {
           for (int i = 0; i < 500; ++i) {
               h = (h ^ i) * 1099511628211; u = (u << 3) ^ (u >> 5) ^ uint(i); small += 3; word -= 7;
               f = float(h % 1000) / 7.0f; d = double(u) * 1e-9 - f;
               if (d > 100 || d < -100) d = 0; else if (u % 2 == 0) d = -d;
           }
       })",
    R"(class Voice { double phase; double step; array<double> table(8); int hits;
         double next() { phase += step; if (phase >= 1) { phase -= 1; ++hits; } return table[uint(phase * 8) % 8]; } }
       array<Voice@> voices(3); array<array<double>> grid(2); double sum; int hits;
       void run() {
           for (uint v = 0; v < voices.length(); ++v) { @voices[v] = Voice(); voices[v].step = 0.01 * (v + 1);
               for (uint k = 0; k < 8; ++k) voices[v].table[k] = k * 0.5 - v; }
           for (uint g = 0; g < grid.length(); ++g) grid[g].resize(16);
           for (int n = 0; n < 400; ++n) for (uint v = 0; v < voices.length(); ++v) {
               double x = voices[v].next(); grid[v % 2][uint(n) % 16] += x; sum += x; }
           for (uint v = 0; v < voices.length(); ++v) hits += voices[v].hits;
       })",
    R"(array<double> x1 = {0, 0}; array<double> y1 = {0, 0}; array<double>@ none; double last; int caught;
       void run() {
           for (uint n = 0; n < 300; ++n) for (uint c = 0; c < 2; ++c) {
               double v = sin(n * 0.05 + c); double y = 0.2 * v + 0.3 * x1[c] - 0.4 * y1[c];
               x1[c] = v; y1[c] = y; last = y;
           }
           try { last += none[0]; } catch { caught = 1; }
       })",
    // Reads through local handles (as the examples read their blocks),
    // alternating between arrays of several element sizes, handles and
    // strings; an index past the end of an array just read; an array that
    // moves to a new buffer and one that shrinks between reads.
    R"(array<double> a = {1.5, 2.5, 3.5}; array<int16> w = {-1, 2, -3}; array<uint8> bytes = {200, 7};
       array<int64> big = {1, -2, 3, -4}; array<string> s = {"p", "q"}; array<array<double>@> rows(2);
       double sum; int64 total; int caught; string text;
       void run() {
           array<double>@ la = a; array<int16>@ lw = w; array<uint8>@ lb = bytes; array<int64>@ lbig = big;
           array<string>@ ls = s; array<array<double>@>@ lrows = rows;
           @rows[0] = a; @rows[1] = array<double>(4, 0.25);
           for (uint n = 0; n < 60; ++n) {
               sum += la[n % 3] * lw[n % 3] + lb[n % 2];
               total += lbig[n % 4] * lw[(n + 1) % 3];
           }
           for (uint n = 0; n < 4; ++n) text += ls[n % 2];
           for (uint n = 0; n < 12; ++n) sum += lrows[n % 2][n % 3];
           for (uint n = 0; n < 5; ++n) { try { sum += la[n]; } catch { ++caught; } }
           la.resize(5000);
           for (uint n = 0; n < 5000; n += 999) { la[n] = n; sum += la[n]; }
           lbig.resize(1);
           for (uint n = 0; n < 3; ++n) { try { total += lbig[n]; } catch { ++caught; } }
       })",
    // Doubles handed from one instruction to the next (a filter's state in
    // locals, copies of copies, a value written through an element and read
    // back), slots of finished doubles taken by integers of a later block,
    // and compares of signed and unsigned counters that decide the loops.
    R"(array<double> io(96); double s1 = 0.5; double s2 = -0.25; int ints; uint bits; double tail; int64 mix;
       void run() {
           for (uint i = 0; i < io.length(); ++i) io[i] = sin(i * 0.3) * 1e-3 + (i % 5 == 0 ? 1e300 : -0.0);
           double a = s1; double b = s2;
           for (uint i = 0; i < io.length(); ++i) {
               const double x = io[i];
               const double y = 0.3 * x + 0.2 * a - 0.1 * b;
               b = a; a = y; io[i] = y; io[i] = io[i] * 2 + b;
           }
           s1 = a; s2 = b;
           { int k = 3; for (int i = 95; i >= 0; i -= 7) { k = k * 3 + i; ints += k % 11; } }
           for (uint i = 1; i < 96; i <<= 1) { bits = bits * 31 + i; mix += int64(io[i - 1] * 1000) ^ int64(bits); }
           for (int i = -5; i != 5; ++i) if (uint(i) > 3) tail += io[uint(i + 5)]; else tail -= 1;
       })",
};

// Loops whose counter the code keeps in a register and array reads through
// handles it does not count, left for the VM in the middle: an index out of
// range caught by the script, a null handle, a global handle replaced by a
// call between reads. The counters, the results and the arrays' reference
// counts come out as on the VM.
const char* const kLeftInTheMiddle[] = {
    R"(array<double> g = {1, 2, 3}; double sum; uint stoppedAt; int caught;
       void run() {
           uint i = 0;
           try { while (i < 10) { sum += g[i] * 2; ++i; } } catch { caught = 1; stoppedAt = i; }
           for (uint k = 0; k < g.length(); ++k) sum += g[k];
       })",
    R"(array<double> a = {1, 2}; array<double>@ h; double r; uint stoppedAt; int caught;
       void run() {
           uint i = 0;
           try { for (i = 0; i < 5; ++i) r += h[i % 2]; } catch { caught = 1; stoppedAt = i; }
           @h = a;
           for (i = 0; i < 5; ++i) r += h[i % 2];
       })",
    R"(array<double> a = {1, 2, 3, 4}; array<double> b = {10, 20}; array<double>@ h = a; double r; int caught;
       void swap() { @h = b; }
       void run() {
           for (uint i = 0; i < 4; ++i) { r += h[i]; if (i == 1) swap(); }
       })",
    R"(array<double> g = {0.5, 0.25}; double r; int caught;
       double at(uint i) { return g[i] * g[i + 1]; }
       void run() {
           for (uint i = 0; i < 3; ++i) { try { r += at(i); } catch { ++caught; } }
       })",
};

// Loops that keep locals, bounds and array buffers in registers while they
// run: a block loop through a reference parameter and a held handle, nested
// loops, values read after the loop, an index past the end and a null
// handle raised from inside the loop with the locals still in registers,
// a math call between uses of a kept value, early exits, and a function
// that takes its locals' addresses (kept out of registers). Every local the
// loop changed is where the VM left it when the exception is caught.
const char* const kRegisterLoops[] = {
    R"(class Block { uint frames; array<array<double>@> channels; }
       array<double> left = {0.5, -0.25, 1.5, 2, -3}; array<double> right = {1, 2, 3, 4, 5};
       double gainUsed;
       void process(Block& data, double gain) {
           for (uint channel = 0; channel < data.channels.length(); ++channel) {
               array<double>@ samples = data.channels[channel];
               for (uint i = 0; i < data.frames; ++i) samples[i] *= gain;
           }
           gainUsed = gain;
       }
       void run() {
           Block b; b.frames = 5; b.channels.insertLast(left); b.channels.insertLast(right);
           process(b, 0.75); process(b, -1.5);
           b.frames = 3; process(b, 3.0);
       })",
    // A bound read from a member each turn, in loops whose bodies change it
    // or may change it (a member write of the loop's own object, another
    // member's write, a call, a handle assignment), and in loops that write
    // only elements, an array member of the same object's included: the
    // globals' elements show how many turns each made.
    R"(class Voice {
           uint frames = 6; uint other = 0; array<double> buffer = {1, 2, 3, 4, 5, 6, 7, 8};
           void shrinkBy(uint n) { frames = frames - n; }
           void cutInLoop(array<double>& io) {
               for (uint i = 0; i < frames; ++i) { io[i] *= 2; if (i == 1) frames = 3; }
           }
           void otherInLoop(array<double>& io) {
               for (uint i = 0; i < frames; ++i) { io[i] += 1; other = i; }
           }
           void callInLoop(array<double>& io) {
               for (uint i = 0; i < frames; ++i) { io[i] -= 0.5; if (i == 0) shrinkBy(2); }
           }
           void ownArrayInLoop() {
               for (uint i = 0; i < frames; ++i) buffer[i] *= 0.25;
           }
       }
       class Block { uint frames = 5; }
       array<double> io = {1, 2, 3, 4, 5, 6, 7, 8}; array<double> spare = {9, 9, 9, 9, 9, 9, 9, 9};
       double buffered; uint otherLeft;
       void handleInLoop(Block& data) {
           array<double>@ h = io;
           for (uint i = 0; i < data.frames; ++i) { h[i] *= 3; @h = spare; }
       }
       void elementsOnly(Block& data) {
           for (uint i = 0; i < data.frames; ++i) io[i] = io[i] * 0.5 + spare[i];
       }
       void run() {
           Voice v; v.cutInLoop(io);
           v.frames = 6; v.otherInLoop(io); otherLeft = v.other;
           v.frames = 7; v.callInLoop(io);
           v.frames = 8; v.ownArrayInLoop(); buffered = v.buffer[7] + v.buffer[2];
           Block blk; handleInLoop(blk);
           blk.frames = 8; elementsOnly(blk);
       })",
    R"(array<double> io(64); double s1; double s2; double total; uint lastIndex; int steps;
       void run() {
           for (uint i = 0; i < io.length(); ++i) io[i] = (i % 7) * 0.125 - 0.3;
           const double b0 = 0.2; const double b1 = 0.3; const double a1 = -0.4;
           double x1 = 0.1; double y1 = -0.2; uint n = io.length();
           for (uint pass = 0; pass < 3; ++pass) {
               for (uint i = 0; i < n; ++i) {
                   const double x = io[i];
                   const double y = b0 * x + b1 * x1 - a1 * y1;
                   x1 = x; y1 = y; io[i] = y;
               }
               total += y1;
           }
           s1 = x1; s2 = y1;
           int k = 10; uint j = 0;
           for (uint i = 0; i < n; ++i) { k = k - 1; j = i; }
           lastIndex = j; steps = k;
       })",
    R"(array<double> a = {1, 2, 3}; double acc; double caughtAcc; uint stoppedAt; int caught;
       void run() {
           double local = 0.5; uint i = 0;
           try { for (i = 0; i < 10; ++i) { const double x = a[i]; local = local * 0.5 + x; } }
           catch { caught = 1; caughtAcc = local; stoppedAt = i; }
           acc = local;
       })",
    R"(array<double>@ none; double acc; uint stoppedAt; int caught;
       void run() {
           double local = 2; uint i = 0;
           try { for (i = 0; i < 4; ++i) local = local * 3 + none[i]; } catch { caught = 1; stoppedAt = i; }
           acc = local;
       })",
    R"(array<double> a = {0.1, 0.2, 0.3, 0.4, 0.5}; double acc; double last;
       void run() {
           double sum = 1; double x = 0;
           for (uint i = 0; i < a.length(); ++i) { x = a[i]; sum = sum * 0.5 + sin(x); sum = sum + x; }
           acc = sum; last = x;
       })",
    R"(array<double> a = {1, 2, 3, 4, 5, 6}; double acc; uint at; double found;
       double firstAbove(double limit) {
           for (uint i = 0; i < a.length(); ++i) { const double v = a[i]; if (v > limit) return v; }
           return -1;
       }
       void run() {
           double sum = 0; uint i = 0;
           for (i = 0; i < a.length(); ++i) { sum = sum + a[i]; if (sum > 9) break; }
           acc = sum; at = i; found = firstAbove(3.5) + firstAbove(10);
       })",
    R"(array<double> a = {1, 2, 3}; double acc;
       void twice(double &out r, double v) { r = v * 2; }
       void run() {
           double sum = 0; double t = 0;
           for (uint i = 0; i < a.length(); ++i) { twice(t, a[i]); sum = sum + t; }
           acc = sum;
       })",
    // An index kept in a register that is not the loop's counter walks off
    // the front of a held array (a negative int is a huge uint), in a loop
    // whose bound is read from a block each turn; and a counter that is
    // itself the index, closing its loop against that bound.
    R"(class Block { uint frames; } array<double> a = {1, 2, 3, 4}; double acc; double scaled;
       int caught; int stoppedAt; uint turns; int left;
       void back(Block& b) {
           array<double>@ h = a; double local = 0.25; int j = 3; uint i = 0;
           try { for (i = 0; i < b.frames; ++i) { local = local * 0.5 + h[j]; j--; } }
           catch { caught = 1; stoppedAt = j; turns = i; }
           acc = local;
       }
       void forth(Block& b) {
           array<double>@ h = a; int k = 0; double s = 1;
           for (k = 0; uint(k) < b.frames; k++) s = s * 1.5 + h[k];
           scaled = s; left = k;
       }
       void run() { Block b; b.frames = 6; back(b); b.frames = 3; forth(b); b.frames = 5; forth(b); }
       )",
    // A block walked frame by frame, `data.channels[channel][i]`: through a
    // member array of arrays, and of handles to arrays, that runs out of
    // channels, holds a null or a short channel, or is itself null.
    R"(class Block { uint frames; array<array<double>>@ channels; }
       class Handles { uint frames; array<array<double>@>@ channels; }
       array<double> left = {0.5, -0.25, 1.5, 2, -3}; array<double> right = {1, 2, 3, 4, 5};
       array<double> shortOne = {7, 8}; double gainUsed; int caught; uint stoppedFrame; uint stoppedChannel;
       double sum;
       void scale(Block& data, double gain, uint channels) {
           uint i = 0; uint channel = 0;
           try {
               for (i = 0; i < data.frames; ++i)
                   for (channel = 0; channel < channels; ++channel)
                       data.channels[channel][i] *= gain;
           } catch { caught = caught * 10 + 1; stoppedFrame = i; stoppedChannel = channel; }
           gainUsed = gain;
       }
       void scaleHandles(Handles& data, double gain, uint channels) {
           uint i = 0; uint channel = 0;
           try {
               for (i = 0; i < data.frames; ++i)
                   for (channel = 0; channel < channels; ++channel)
                       data.channels[channel][i] *= gain;
           } catch { caught = caught * 10 + 2; stoppedFrame = i; stoppedChannel = channel; }
           gainUsed = gain;
       }
       void run() {
           Block b; b.frames = 5; @b.channels = array<array<double>>(3, array<double>(5, 0.5));
           scale(b, 0.75, 3); scale(b, -1.5, 4); b.frames = 6; scale(b, 2, 2);
           @b.channels = null; scale(b, 3, 1);
           Handles h; h.frames = 5; @h.channels = array<array<double>@>();
           h.channels.insertLast(left); h.channels.insertLast(right);
           scaleHandles(h, 0.75, 2); scaleHandles(h, -1.5, 3);
           h.channels.insertLast(null); scaleHandles(h, 2.0, 3);
           @h.channels[2] = shortOne; scaleHandles(h, 0.5, 3);
           @h.channels = null; scaleHandles(h, 3.0, 1);
           for (uint i = 0; i < 5; ++i) sum = sum * 3 + left[i] + right[i];
       })",
    // Loops closed by each kind of compare, signed and unsigned, left by
    // their condition, by a break and by an exception, with the values they
    // changed read after them.
    R"(array<double> a = {0.5, 1.5, -2, 4, 8}; double acc; int up; uint down; int steps; uint caughtAt;
       void run() {
           double sum = 0;
           for (uint i = 0; i < a.length(); ++i) sum = sum * 0.5 + a[i];
           for (int i = -3; i < 2; ++i) sum = sum + a[i + 3];
           int k = 0;
           for (int i = 0; i <= 4; ++i) { sum = sum * 0.25 + a[i]; k = i; }
           up = k;
           uint j = 0;
           for (uint i = 0; i != 5; ++i) { sum = sum - a[i]; j = i; }
           down = j;
           for (int i = 7; 3 < i; ++i) { sum = sum + 1; if (i > 40) break; }
           for (uint i = 0; i < 100; ++i) { sum = sum * 0.5 + a[i % 5]; if (sum > 3.9) { steps = int(i); break; } }
           uint at = 0;
           try { for (at = 2; at < 9; ++at) sum = sum + a[at]; } catch { caughtAt = at; }
           acc = sum;
       })",
    // Element and member pointers set inside a loop and read a few
    // instructions later, with a branch inside the loop, an index past the
    // end raised between two reads, and a member read through `this`.
    R"(class Voice { array<double> table = {0.5, -1, 2, 0.25}; uint frames = 4; double level = 1.5;
           double sweep(array<double>& io, uint extra) {
               double peak = 0;
               for (uint i = 0; i < frames + extra; ++i) {
                   io[i] *= level;
                   if (io[i] > peak) peak = io[i];
                   io[i] = io[i] + table[i];
               }
               return peak;
           } }
       array<double> io = {1, 2, -3, 4, 5, 6}; double peak; double caughtPeak; int caught;
       void run() {
           Voice v; peak = v.sweep(io, 0) + v.sweep(io, 2);
           try { caughtPeak = v.sweep(io, 1); } catch { caught = 1; }
       })",
    R"(array<double> a(8); double acc; int tries;
       void run() {
           double sum = 0.25;
           for (uint i = 0; i < 12; ++i) { try { sum = sum * 2 + a[i]; } catch { sum = sum - 1; ++tries; } }
           acc = sum;
           a.resize(3);
           for (uint i = 0; i < a.length(); ++i) { a[i] = sum; sum = sum * 0.5; a.resize(a.length()); }
       })",
    // Loops over a held array up to a bound held from a member, whose reads at
    // the counter the code leaves unchecked once the ways in have checked the
    // bound against the array's length: every kind of way in (falling into the
    // head of a do-while, the jump to the condition) with the counter below,
    // at or past the bound, bounds at, below and past the length, an empty and
    // a null array, a counter near the top of uint; then loops where the
    // check must stay (the array resized, the handle reassigned, a call that
    // changes the bound, two steps a turn, a signed counter from below zero,
    // another index, a read behind a condition, a read after the step). The
    // arrays' elements show which turns ran before each exception.
    R"(class Block { uint frames; }
       array<double> a = {1, 2, 3, 4, 5}; array<double> empty; array<double>@ none;
       double g = 1.5; int caught; int finished;
       void scale(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) h[i] *= k;
       }
       void scaleFrom(Block& data, array<double>@ h, uint start) {
           const double k = g;
           for (uint i = start; i < data.frames; ++i) h[i] *= k;
       }
       void scaleAtLeastOnce(Block& data, array<double>@ h, uint start) {
           const double k = g;
           uint i = start;
           do { h[i] *= k; ++i; } while (i < data.frames);
       }
       void attempt(uint frames, array<double>@ h, uint start, int form) {
           Block b; b.frames = frames;
           try {
               if (form == 0) scale(b, h);
               else if (form == 1) scaleFrom(b, h, start);
               else scaleAtLeastOnce(b, h, start);
               ++finished;
           } catch { ++caught; }
       }
       void run() {
           for (int form = 0; form < 3; ++form) {
               attempt(5, a, 0, form); attempt(3, a, 1, form); attempt(7, a, 2, form);
               attempt(0, a, 0, form); attempt(0, empty, 0, form); attempt(2, empty, 0, form);
               attempt(2, none, 0, form); attempt(4, a, 9, form); attempt(5, a, 5, form);
               attempt(0xFFFFFFFF, a, 0xFFFFFFF0, form); attempt(0xFFFFFFFF, a, 3, form);
           }
       })",
    R"(class Block { uint frames; }
       array<double> a = {1, 2, 3, 4, 5}; array<double> b = {7, 8}; array<double> c = {1, 2, 3};
       double g = 3; int caught; int finished;
       void resized(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) { h[i] *= k; if (i == 1) h.resize(3); }
       }
       void reassigned(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) { h[i] *= k; @h = b; }
       }
       void shrink(Block& data) { data.frames = 2; }
       void called(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) { h[i] *= k; if (i == 0) shrink(data); }
       }
       void twice(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) { h[i] *= k; ++i; h[i] *= k; }
       }
       void signedCounter(Block& data, array<double>@ h, int start) {
           const double k = g;
           for (int i = start; i < int(data.frames); ++i) h[i] *= k;
       }
       void otherIndex(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) { const uint j = i + 1; h[j] *= k; }
       }
       void conditional(Block& data, array<double>@ h) {
           const double k = g;
           for (uint i = 0; i < data.frames; ++i) if (i < h.length()) h[i] *= k;
       }
       void afterStep(Block& data, array<double>@ h) {
           const double k = g;
           uint i = 0;
           while (i < data.frames) { ++i; h[i] *= k; }
       }
       void attempt(uint frames, int form) {
           Block blk; blk.frames = frames;
           array<double> fresh = {1, 2, 3, 4, 5};
           array<double>@ h = form < 2 ? fresh : a;
           try {
               switch (form) {
               case 0: resized(blk, h); break;
               case 1: reassigned(blk, h); break;
               case 2: called(blk, h); break;
               case 3: twice(blk, h); break;
               case 4: signedCounter(blk, h, -1); break;
               case 5: signedCounter(blk, h, 1); break;
               case 6: otherIndex(blk, h); break;
               case 7: conditional(blk, h); break;
               case 8: afterStep(blk, h); break;
               }
               ++finished;
           } catch { ++caught; }
           if (form < 2) for (uint i = 0; i < fresh.length(); ++i) c.insertLast(fresh[i]);
       }
       void run() {
           for (int form = 0; form < 9; ++form) { attempt(4, form); attempt(5, form); attempt(9, form); }
       })",
    // Lengths of arrays that a member of an object or a global handle
    // holds, read without the push: read afresh on every turn while the
    // loop resizes the array, and through a null member, a null object and
    // a null global handle.
    R"(class Holder { array<double>@ h; }
       array<double> a = {1, 2, 3}; array<double>@ gh; double sum; int caught; uint turns;
       uint countThrough(Holder@ holder) {
           uint n = 0;
           for (uint c = 0; c < holder.h.length(); ++c) { n += c; if (c == 1) holder.h.resize(5); }
           return n;
       }
       uint countGlobal() {
           uint n = 0;
           for (uint c = 0; c < gh.length(); ++c) { n += 2; if (c == 0) gh.insertLast(4); }
           return n;
       }
       void run() {
           Holder x; @x.h = a;
           turns += countThrough(x);
           @x.h = null;
           try { turns += countThrough(x); } catch { ++caught; }
           Holder@ none;
           try { turns += countThrough(none); } catch { ++caught; }
           try { turns += countGlobal(); } catch { ++caught; }
           @gh = a;
           turns += countGlobal();
           sum = a[4] + a.length();
       })",
};

// Aborts a run still going after a time far above its length, so that a
// loop the code gets wrong fails the comparison instead of hanging.
class CRunLimit
{
public:
    explicit CRunLimit(asIScriptContext* context)
        : m_thread([this, context] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; }))
                  context->Abort();
          })
    {
    }
    CRunLimit(const CRunLimit&) = delete;
    CRunLimit& operator=(const CRunLimit&) = delete;
    ~CRunLimit()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

struct UnsignedCompareCase
{
    const char* loop;
    int expected;
};

// Unsigned counters that run across the sign bit of their width: a signed
// jump after an unsigned compare stops these loops at once, or never. The
// bounds come as literals (a compare with a constant) and from globals
// copied to locals (a compare of two variables); the ifs compare without
// closing a loop. The 32-bit compares fall into their jumps fused, the
// 64-bit ones through the value register.
const UnsignedCompareCase kUnsignedCompares[] = {
    {"for (uint i = 0x7FFFFFF0; i < 0x80000005; ++i) n++;", 21},
    {"for (uint i = 0x7FFFFFF0; i <= 0x80000005; ++i) n++;", 22},
    {"for (uint i = 0x80000005; i > 0x7FFFFFF0; --i) n++;", 21},
    {"for (uint i = 0x80000005; i >= 0x7FFFFFF0; --i) n++;", 22},
    {"for (uint i = 0x7FFFFFF0; 0x80000005 > i; ++i) n++;", 21},
    {"uint b = low32; uint e = high32; for (uint i = b; i < e; ++i) n++;", 21},
    {"uint b = low32; uint e = high32; for (uint i = b; i <= e; ++i) n++;", 22},
    {"uint b = low32; uint e = high32; for (uint i = e; i > b; --i) n++;", 21},
    {"uint b = low32; uint e = high32; for (uint i = e; i >= b; --i) n++;", 22},
    {"uint b = low32; uint e = high32; while (b != e) { if (b < e) n++; if (e > b) n++; ++b; }", 42},
    {"uint b = low32; uint e = high32; if (e < b) n += 1; if (e <= b) n += 2; if (b > e) n += 4; "
     "if (b >= e) n += 8; if (b < e) n += 16; if (b <= e) n += 32; if (e > b) n += 64; if (e >= b) n += 128;",
     240},
    {"for (uint64 i = 0x7FFFFFFFFFFFFFF0; i < 0x8000000000000005; ++i) n++;", 21},
    {"for (uint64 i = 0x7FFFFFFFFFFFFFF0; i <= 0x8000000000000005; ++i) n++;", 22},
    {"for (uint64 i = 0x8000000000000005; i > 0x7FFFFFFFFFFFFFF0; --i) n++;", 21},
    {"for (uint64 i = 0x8000000000000005; i >= 0x7FFFFFFFFFFFFFF0; --i) n++;", 22},
    {"uint64 b = low64; uint64 e = high64; for (uint64 i = b; i < e; ++i) n++;", 21},
    {"uint64 b = low64; uint64 e = high64; for (uint64 i = b; i <= e; ++i) n++;", 22},
    {"uint64 b = low64; uint64 e = high64; for (uint64 i = e; i > b; --i) n++;", 21},
    {"uint64 b = low64; uint64 e = high64; for (uint64 i = e; i >= b; --i) n++;", 22},
};

TEST(asCJITCompilerTests, UnsignedComparesAcrossTheSignBitCountLikeTheVirtualMachine)
{
    for (const UnsignedCompareCase& compare : kUnsignedCompares)
    {
        const std::string script = "uint low32 = 0x7FFFFFF0; uint high32 = 0x80000005; "
                                   "uint64 low64 = 0x7FFFFFFFFFFFFFF0; uint64 high64 = 0x8000000000000005; int n;\n"
                                   "void run() { n = 0; " +
                                   std::string(compare.loop) + " }";
        EnginePair engines;
        engines.Build(script);
        ASSERT_TRUE(EntersCompiledCode(engines.jit, "void run()")) << compare.loop;
        const CRunLimit vmLimit(engines.vm.Context());
        const CRunLimit jitLimit(engines.jit.Context());
        EXPECT_EQ(asEXECUTION_FINISHED, engines.Compare("void run()", compare.loop).result);
        for (JITTestEngine* engine : {&engines.vm, &engines.jit})
        {
            const int index = engine->Module()->GetGlobalVarIndexByName("n");
            ASSERT_GE(index, 0);
            EXPECT_EQ(compare.expected,
                      *static_cast<int*>(engine->Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index))))
                << (engine == &engines.jit ? "JIT: " : "VM: ") << compare.loop;
        }
    }
}

TEST(asCJITCompilerTests, CodeLeftInTheMiddleOfALoopOrAReadGivesTheVirtualMachinesState)
{
    for (const char* script : kLeftInTheMiddle)
    {
        EnginePair engines;
        engines.Build(script);
        {
            const CRunLimit vmLimit(engines.vm.Context());
            const CRunLimit jitLimit(engines.jit.Context());
            engines.Compare("void run()", script);
        }
        const auto referenceCounts = [](JITTestEngine& engine) {
            std::vector<int> counts;
            for (const char* name : {"g", "a", "b"})
            {
                const int index = engine.Module()->GetGlobalVarIndexByName(name);
                if (index >= 0)
                    counts.push_back(
                        static_cast<CScriptArray*>(engine.Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index)))
                            ->GetRefCount());
            }
            return counts;
        };
        EXPECT_EQ(referenceCounts(engines.vm), referenceCounts(engines.jit)) << script;
    }
}

TEST(asCJITCompilerTests, LoopsKeepingValuesInRegistersGiveTheVirtualMachinesState)
{
    for (const char* script : kRegisterLoops)
    {
        EnginePair engines;
        engines.Build(script);
        const CRunLimit vmLimit(engines.vm.Context());
        const CRunLimit jitLimit(engines.jit.Context());
        engines.Compare("void run()", script);
        EXPECT_FALSE(engines.jit.Compiler()->GetCodeRegions().empty()) << script;
    }
}

// Register loops in a function that calls itself, each call with a frame
// of its own at another depth, through a handle and a reference, up to the
// call-stack limit, and past it through a global array (the VM's stack
// overflow, caught by no one: the script library leaves a reference to a
// handle argument of the call it refuses, on the VM as on the JIT).
TEST(asCJITCompilerTests, RecursionThroughRegisterLoopsMatchesTheVirtualMachineUpToTheStackLimit)
{
    const char* script = R"(array<double> data = {1, 2, 3, 4}; double acc; double carried;
       double walk(array<double>@ h, int depth, double &inout carry) {
           double local = carry;
           for (uint i = 0; i < h.length(); ++i) local = local * 0.5 + h[i];
           carry = local;
           if (depth == 0) return local;
           return walk(h, depth - 1, carry) + local;
       }
       double deep(int depth, double &inout carry) {
           double local = carry;
           for (uint i = 0; i < data.length(); ++i) local = local * 0.5 + data[i];
           carry = local;
           if (depth == 0) return local;
           return deep(depth - 1, carry) + local;
       }
       void run() { double c = 0.25; acc = walk(data, 40, c); carried = c; }
       void overflow() { double c = 0.5; acc = deep(1000, c); })";
    EnginePair engines;
    for (JITTestEngine* engine : {&engines.vm, &engines.jit})
        engine->Engine()->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, 100);
    engines.Build(script);
    const CRunLimit vmLimit(engines.vm.Context());
    const CRunLimit jitLimit(engines.jit.Context());
    EXPECT_EQ(asEXECUTION_FINISHED, engines.Compare("void run()", script).result);
    EXPECT_EQ(asEXECUTION_EXCEPTION, engines.Compare("void overflow()", script).result);
}

TEST(asCJITCompilerTests, MixedScriptsGiveTheVirtualMachinesResults)
{
    for (const char* script : kMixedScripts)
    {
        EnginePair engines;
        engines.Build(script);
        engines.Compare("void run()", script);
        EXPECT_FALSE(engines.jit.Compiler()->GetCodeRegions().empty());
    }
}

// Calls of small functions that run straight through, whose code stands in
// for the VM's call: each run must leave what the VM leaves, and an
// exception must come from the called function's line, whether the called
// code gives up before its first write (out of range, a null handle, a
// division by zero) or cannot stand in because it could fail after one.
const char* const kInlinedCalls[] = {
    // The biquad's shape: global arrays at a channel index, every element
    // checked once and then only read and written.
    R"(double b0 = 0.2, b1 = 0.4, a1 = -0.3; array<double> x1(2), y1(2), results(100);
       double filter(uint c, double x) {
           const double y = b0 * x + b1 * x1[c] - a1 * y1[c];
           x1[c] = x;
           y1[c] = y;
           return y;
       }
       void run() {
           for (uint c = 0; c < 2; ++c)
               for (uint i = 0; i < 50; ++i) results[c * 50 + i] = filter(c, sin(i * 0.3 + c));
       })",
    // The channel past the arrays' end at the first read.
    R"(array<double> x1(2), y1(2); double last;
       double filter(uint c, double x) {
           const double y = x + x1[c];
           x1[c] = x;
           y1[c] = y;
           return y;
       }
       void run() { for (uint c = 0; c < 4; ++c) last = filter(c, c * 0.5); })",
    // A second index past the end after the first element is written: the
    // VM keeps that call (made again, it would add twice).
    R"(array<double> a(3), b(2); double total;
       void put(uint c, double v) {
           a[c] += v;
           b[c] = v * 2;
       }
       void run() { for (uint c = 0; c < 3; ++c) { put(c, c + 0.5); total += a[c]; } })",
    // Two indices into one array, the second past the end before any write.
    R"(array<double> arr = {1, 2, 3}; double total;
       double mix(uint a, uint b) {
           double t = arr[a];
           arr[b] = t * 2;
           return arr[a] + arr[b];
       }
       void run() { total = mix(0, 2) + mix(2, 1); total += mix(1, 5); })",
    // An index the function moves on itself.
    R"(array<double> arr = {1, 2, 3, 4}; double total;
       double walk(uint c) {
           double s = arr[c];
           c = c + 1;
           s += arr[c];
           arr[c] = s;
           return s;
       }
       void run() { for (uint c = 0; c < 4; ++c) total += walk(c); })",
    // A null handle, read before anything is written.
    R"(array<double>@ h; array<double> data = {5, 6}; double total;
       double get(uint c) { return h[c] * 2; }
       void run() { @h = data; total = get(1); @h = null; total += get(0); })",
    // Arguments the function changes: the caller's variables keep theirs.
    R"(double before, after, result;
       double bump(double x, int n) { x += n; n = n * 3; return x * n; }
       void run() { double v = 1.25; int k = 4; result = bump(v, k); before = v; after = k; })",
    // Values of every width back through the value register, void calls
    // that write globals, and integer divisions by zero in the callee.
    R"(int gi = 7; int64 gl = -5; float gf = 0.5f; uint gu = 9; double gd; int count;
       int ratio(int a, int b) { return a / b; }
       int64 wide(int64 a) { return a * a - 3; }
       float half(float x) { return x * 0.5f; }
       uint mask(uint x) { return x & 0xF0F0; }
       void tally(double v) { gd += v; count++; }
       void run() {
           for (int i = 1; i < 20; ++i) { gi = ratio(gi * 9, i); gl = wide(gl) % 1000; gf = half(gf + i); gu = mask(gu * 31 + i); tally(i * 0.25); }
           gi = ratio(gi, count - 19);
       })",
    // A division by zero after a global is written: the VM keeps the call.
    R"(int g; int last;
       int store(int a, int b) { g += a; return a / b; }
       void run() { for (int b = 3; b >= 0; --b) last = store(b * 10, b); })",
    // Math calls, nested and recursive calls the VM keeps, and calls from a
    // loop that keeps values in registers.
    R"(array<double> data = {0.5, -1, 2, 4, 8}; double total; int depth;
       double soft(double x) { return tanh(x) * 0.5 + sqrt(abs(x)); }
       double twice(double x) { return soft(x) * 2; }
       int down(int n) { if (n == 0) return 0; return down(n - 1) + 1; }
       void run() {
           double s = 0;
           for (uint i = 0; i < data.length(); ++i) s += soft(data[i]) + twice(data[i]);
           total = s;
           depth = down(12);
       })",
};

TEST(asCJITCompilerTests, CalledFunctionsStandingInForTheirCallsGiveTheVirtualMachinesState)
{
    for (const char* script : kInlinedCalls)
    {
        EnginePair engines;
        engines.Build(script);
        engines.Compare("void run()", script);
        EXPECT_FALSE(engines.jit.Compiler()->GetCodeRegions().empty()) << script;
    }
}

// A call whose code stands in for it at each depth around the engine's limit
// of nested calls: the stack overflow comes where the VM raises it.
TEST(asCJITCompilerTests, CalledFunctionsStandingInForTheirCallsOverflowTheCallStackWhereTheVirtualMachineDoes)
{
    const char* script = R"(int depth; double result;
       double leaf(double x) { return x * 2; }
       double down(int n) { if (n == 0) return leaf(1.5); return down(n - 1) + 1; }
       void run() { result = down(depth); })";
    EnginePair engines;
    for (JITTestEngine* engine : {&engines.vm, &engines.jit})
        engine->Engine()->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, 20);
    engines.Build(script);
    bool overflowed = false;
    for (int depth = 12; depth < 24; ++depth)
    {
        engines.SetGlobal("depth", depth);
        overflowed = engines.Compare("void run()", "depth " + std::to_string(depth)).result == asEXECUTION_EXCEPTION ||
                     overflowed;
    }
    EXPECT_TRUE(overflowed);
}

void AbortAfterManyLines(asIScriptContext* context, int* lines)
{
    if (++*lines > 1000)
        context->Abort();
}

TEST(asCJITCompilerTests, EndlessLoopStopsAtItsSuspendThroughALineCallback)
{
    JITTestEngine engine(true);
    ASSERT_TRUE(engine.Build("int counter; void run() { while (true) { counter += 3; } }"));
    int lines = 0;
    asIScriptContext* context = engine.Context();
    ASSERT_GE(context->Prepare(engine.Module()->GetFunctionByDecl("void run()")), 0);
    context->SetLineCallback(asFUNCTION(AbortAfterManyLines), &lines, asCALL_CDECL);
    EXPECT_EQ(asEXECUTION_ABORTED, context->Execute());
    EXPECT_GT(lines, 1000);
    context->ClearLineCallback();
}

void RecordLineForJITTest(asIScriptContext* context, std::vector<int>* lines)
{
    if (lines->size() < lines->capacity())
    {
        int column = 0;
        const int line = context->GetLineNumber(0, &column);
        lines->push_back(line * 1000 + column);
    }
}

// A line callback sees every line and column the VM reports for the same
// byte code (the JIT's entry instructions keep SUSPENDs the VM alone would
// merge), in the same order.
TEST(asCJITCompilerTests, LineCallbacksSeeTheVirtualMachinesPositions)
{
    const char* script = "int total; double level;\n"
                         "void run() {\n"
                         "  for (int i = 0; i < 40; ++i) {\n"
                         "    total += i; level = level * 0.5 + i;\n"
                         "    if ((i & 3) == 0)\n"
                         "      total ^= 5;\n"
                         "    for (int k = 0; k < 3; ++k) { level += k; total -= k; }\n"
                         "  }\n"
                         "}\n";
    std::vector<int> linesOf[2];
    int totals[2] = {};
    for (const bool useJIT : {false, true})
    {
        JITTestEngine engine(useJIT);
        engine.Engine()->SetEngineProperty(asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
        engine.Engine()->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 0);
        ASSERT_TRUE(engine.Build(script));
        std::vector<int>& lines = linesOf[useJIT ? 1 : 0];
        lines.reserve(4096);
        asIScriptContext* context = engine.Context();
        ASSERT_GE(context->Prepare(engine.Module()->GetFunctionByDecl("void run()")), 0);
        context->SetLineCallback(asFUNCTION(RecordLineForJITTest), &lines, asCALL_CDECL);
        EXPECT_EQ(asEXECUTION_FINISHED, context->Execute());
        context->ClearLineCallback();
        totals[useJIT ? 1 : 0] = *static_cast<int*>(engine.Module()->GetAddressOfGlobalVar(0));
    }
    EXPECT_GT(linesOf[0].size(), 100u);
    EXPECT_LT(linesOf[0].size(), 4096u);
    EXPECT_EQ(linesOf[0], linesOf[1]);
    EXPECT_EQ(totals[0], totals[1]);
}

// Runs the module's `void run()`, with `stop` (Suspend or Abort) called
// from another thread once the global at `progress` has left 0; returns what
// Execute returned.
template <typename TProgress>
int ExecuteStoppedOnceStarted(JITTestEngine& engine, const volatile TProgress* progress,
                              int (asIScriptContext::*stop)())
{
    asIScriptContext* context = engine.Context();
    if (context->Prepare(engine.Module()->GetFunctionByDecl("void run()")) < 0)
        return -1000;
    std::thread stopper([&] {
        while (*progress == 0)
            std::this_thread::yield();
        (context->*stop)();
    });
    const int result = context->Execute();
    stopper.join();
    return result;
}

TEST(asCJITCompilerTests, LoopSuspendedFromAnotherThreadResumesToTheSameResult)
{
    // Long enough that the suspension arrives while the compiled loop runs.
    const char* script = "int64 counter; int64 total; void run() { for (int i = 0; i < 50000000; ++i) { "
                         "counter += 3; total ^= counter; } }";
    JITTestEngine jit(true);
    ASSERT_TRUE(jit.Build(script));
    const volatile std::int64_t* counter = static_cast<std::int64_t*>(jit.Module()->GetAddressOfGlobalVar(0));
    const auto* total = static_cast<std::int64_t*>(jit.Module()->GetAddressOfGlobalVar(1));

    int result = ExecuteStoppedOnceStarted(jit, counter, &asIScriptContext::Suspend);
    EXPECT_EQ(asEXECUTION_SUSPENDED, result);
    EXPECT_LT(*counter, 150000000);
    while (result == asEXECUTION_SUSPENDED)
        result = jit.Context()->Execute();
    EXPECT_EQ(asEXECUTION_FINISHED, result);

    // The same sums in C++: the VM's results, without waiting for the VM.
    std::int64_t expectedCounter = 0;
    std::int64_t expectedTotal = 0;
    for (int i = 0; i < 50000000; ++i)
    {
        expectedCounter += 3;
        expectedTotal ^= expectedCounter;
    }
    EXPECT_EQ(expectedCounter, *counter);
    EXPECT_EQ(expectedTotal, *total);
}

TEST(asCJITCompilerTests, LoopKeepingDoublesInRegistersSuspendedFromAnotherThreadResumesToTheSameResult)
{
    // The doubles live in registers while the loop runs; the global counter
    // shows the loop has started.
    const char* script = "int progress; double result; double other; void run() { double a = 0.5; double b = 1; "
                         "for (uint i = 0; i < 40000000; ++i) { a = a * 0.999; a = a + 1.0; b = b - a; "
                         "progress += 1; } result = a; other = b; }";
    JITTestEngine jit(true);
    ASSERT_TRUE(jit.Build(script));
    const volatile int* progress = static_cast<int*>(jit.Module()->GetAddressOfGlobalVar(0));
    int result = ExecuteStoppedOnceStarted(jit, progress, &asIScriptContext::Suspend);
    EXPECT_EQ(asEXECUTION_SUSPENDED, result);
    EXPECT_LT(*progress, 40000000);
    while (result == asEXECUTION_SUSPENDED)
        result = jit.Context()->Execute();
    EXPECT_EQ(asEXECUTION_FINISHED, result);

    // The same arithmetic in C++, one operation per statement as the script
    // does it.
    double a = 0.5;
    double b = 1;
    for (int i = 0; i < 40000000; ++i)
    {
        a = a * 0.999;
        a = a + 1.0;
        b = b - a;
    }
    EXPECT_EQ(40000000, *progress);
    EXPECT_EQ(a, *static_cast<double*>(jit.Module()->GetAddressOfGlobalVar(1)));
    EXPECT_EQ(b, *static_cast<double*>(jit.Module()->GetAddressOfGlobalVar(2)));
}

TEST(asCJITCompilerTests, HandleHeldAcrossAnAbortedLoopKeepsTheArraysReferenceCount)
{
    // The local handle is not counted while the compiled loop runs; the
    // abort leaves the code inside the loop, and the VM then frees the
    // local: the reference must have been taken on the way out.
    const char* script = "array<double> a = {1, 2, 3}; int progress; double r; void run() { array<double>@ h = a; "
                         "for (uint i = 0; i < 2000000000; ++i) { r = r * 0.5 + h[i % 3]; progress += 1; } }";
    JITTestEngine jit(true);
    ASSERT_TRUE(jit.Build(script));
    const auto global = [&jit](const char* name) {
        return jit.Module()->GetAddressOfGlobalVar(static_cast<asUINT>(jit.Module()->GetGlobalVarIndexByName(name)));
    };
    auto* array = static_cast<CScriptArray*>(global("a"));
    const int before = array->GetRefCount();
    const volatile int* progress = static_cast<int*>(global("progress"));
    EXPECT_EQ(asEXECUTION_ABORTED, ExecuteStoppedOnceStarted(jit, progress, &asIScriptContext::Abort));
    jit.Context()->Unprepare();
    EXPECT_EQ(before, array->GetRefCount());
}

TEST(asCJITCompilerTests, WatchdogThreadAbortsAnEndlessLoop)
{
    JITTestEngine engine(true);
    ASSERT_TRUE(engine.Build("double x; void run() { while (true) { x = x * 0.5 + 1.0; } }"));
    asIScriptContext* context = engine.Context();
    ASSERT_GE(context->Prepare(engine.Module()->GetFunctionByDecl("void run()")), 0);
    // No line callback: the loop runs in compiled code until the abort
    // reaches its SUSPEND check. It writes x on every turn.
    const volatile double* x = static_cast<double*>(engine.Module()->GetAddressOfGlobalVar(0));
    std::thread watchdog([&] {
        while (*x == 0.0)
            std::this_thread::yield();
        context->Abort();
    });
    EXPECT_EQ(asEXECUTION_ABORTED, context->Execute());
    watchdog.join();
}

} // namespace

namespace
{

// Each thread owns its engines; the compilers and their code run at once.
TEST(asCJITCompilerTests, FourEnginesCompileAndRunOnFourThreadsAtOnce)
{
    const char* script = "double acc; int64 bits = 7; array<double> data(256);\n"
                         "void run() { for (uint i = 0; i < data.length(); ++i) { data[i] = cos(i * 0.01) * acc; "
                         "acc += data[i] / (1 + i); bits = bits * 31 + int64(acc * 1000); } }";
    asPrepareMultithread();
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index)
        threads.emplace_back([&, index] {
            {
                JITTestEngine engine(true);
                if (engine.Build(script))
                {
                    for (int turn = 0; turn < 20; ++turn)
                        engine.Run("void run()");
                    results[index] = engine.Globals();
                }
            }
            asThreadCleanup();
        });
    for (std::thread& thread : threads)
        thread.join();

    JITTestEngine vm(false);
    ASSERT_TRUE(vm.Build(script));
    for (int turn = 0; turn < 20; ++turn)
        vm.Run("void run()");
    for (const auto& result : results)
        EXPECT_EQ(vm.Globals(), result);
}

} // namespace

namespace
{

TEST(asCJITCompilerTests, DiscardedModulesHandTheirCodeBack)
{
    JITTestEngine engine(true);
    const char* script = "double x; void run() { for (int i = 0; i < 10; ++i) x += i * 0.5; }";
    ASSERT_TRUE(engine.Build(script));
    const std::size_t regions = engine.Compiler()->GetCodeRegions().size();
    ASSERT_GT(regions, 0u);
    for (int rebuild = 0; rebuild < 5; ++rebuild)
    {
        ASSERT_TRUE(engine.Build(script));
        engine.Engine()->GarbageCollect();
    }
    EXPECT_EQ(regions, engine.Compiler()->GetCodeRegions().size());
}

} // namespace
