// Elements of arrays held by globals, read and written by compiled code
// without the pushes the byte code makes: every way the VM would raise an
// exception or find its frame stays the VM's.
#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using OrvexTest::JITTestEngine;

// A script needs a `void run()` and one of the helpers that the test looks up by declaration; a
// helper with another signature must be added to that list.
struct GlobalArrayCase
{
    const char* name;
    // The scripts sum into the global r, so it shows how far a run came. With "index past the
    // end", passes 0 to 2 leave r at 2 + 4 + 6 = 12 and pass 3 raises; with "null handle" the
    // first call raises and r stays 5.
    const char* script;
};

// Each script's `run` calls a function that reads globals' elements the
// way a filter's per-sample helper does.
const GlobalArrayCase kCases[] = {
    {"reads and writes",
     "array<double> a = {1, 2, 3, 4}, b = {0.5, 0.25, 0.125, 2}; double r; "
     "double step(uint c, double x) { const double y = a[c] * x + b[c]; b[c] = a[c]; a[c] = y; return y; } "
     "void run() { double s = 0; for (uint i = 0; i < 64; ++i) s += step(i % 4, s * 0.001 + 1); r = s; }"},
    {"index past the end", "array<double> a = {1, 2, 3}; double r; double at(uint c) { return a[c] * 2; } "
                           "void run() { double s = 0; for (uint i = 0; i < 5; ++i) { s += at(i); r = s; } }"},
    {"null handle", "array<double>@ a; double r; double at(uint c) { return a[c] + 1; } "
                    "void run() { r = 5; for (uint i = 0; i < 3; ++i) r += at(i); }"},
    {"handle nulled on the way",
     "array<double>@ a = array<double>(4, 1.5); double r; double at(uint c) { return a[c]; } "
     "void run() { for (uint i = 0; i < 4; ++i) { r += at(i); if (i == 2) @a = null; } }"},
    {"array resized between reads",
     "array<double> a = {1, 2}; double r; double at(uint c) { return a[c]; } "
     "void run() { for (uint i = 0; i < 6; ++i) { a.resize(a.length() + 1); a[a.length() - 1] = i; r += at(i); } }"},
    {"integer and float elements", "array<int> n = {3, -4, 5}; array<float> f = {0.5f, 1.5f, -2.5f}; double r; "
                                   "double at(uint c) { n[c] = n[c] * 2 - 1; f[c] = f[c] * n[c]; return f[c] + n[c]; } "
                                   "void run() { for (uint i = 0; i < 9; ++i) r += at(i % 3); }"},
    {"element of an array of handles",
     "array<array<double>@> h = {array<double>(2, 1), array<double>(3, 2)}; double r; "
     "double at(uint c, uint k) { return h[c][k]; } "
     "void run() { for (uint i = 0; i < 2; ++i) for (uint k = 0; k < 3; ++k) r += at(i, k); }"},
};

TEST(JITGlobalArrayTests, GlobalArrayElementsGiveTheVirtualMachinesResultsAndExceptions)
{
    for (const GlobalArrayCase& entry : kCases)
    {
        // New engines for each case, so globals start from their initial values.
        JITTestEngine vm(false);
        JITTestEngine jit(true);
        ASSERT_TRUE(vm.Build(entry.script)) << vm.Messages() << entry.name;
        ASSERT_TRUE(jit.Build(entry.script)) << jit.Messages() << entry.name;
        const JITTestEngine::Outcome onVM = vm.Run("void run()");
        const JITTestEngine::Outcome onJIT = jit.Run("void run()");
        // Expectations, not assertions: one mismatch still lets the other fields and the remaining
        // cases be compared.
        EXPECT_EQ(onVM.result, onJIT.result) << entry.name;
        EXPECT_EQ(onVM.exception, onJIT.exception) << entry.name;
        EXPECT_EQ(onVM.exceptionLine, onJIT.exceptionLine) << entry.name;
        EXPECT_EQ(onVM.exceptionFunction, onJIT.exceptionFunction) << entry.name;
        // Also holds for runs cut short: writes made before the exception must be there, and none
        // after it. "handle nulled on the way" adds 1.5 three times and raises on the fourth call,
        // so r must be 4.5 on both.
        EXPECT_EQ(onVM.globals, onJIT.globals) << entry.name;
        // The helper runs in compiled code.
        bool entered = false;
        // Each script declares just one of these; the lookup gives null for the others, which are
        // skipped.
        for (const char* helper : {"double step(uint, double)", "double at(uint)", "double at(uint, uint)"})
            if (jit.Module()->GetFunctionByDecl(helper) != nullptr)
                for (AngelScript::asPWORD argument : jit.EntryArguments(helper))
                    entered = entered || argument != 0;
        // An entry argument of zero means the VM has no compiled code to enter there. If all were
        // zero, the helper would run on the VM in both engines and the comparisons above would
        // prove nothing.
        EXPECT_TRUE(entered) << entry.name;
    }
}

} // namespace
