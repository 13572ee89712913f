#include "Platform/AngelScriptJIT/CDirectCall.h"

#include "Platform/AngelScriptJIT/JITTestEngine.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using OrvexTest::JITTestEngine;
using Platform::AngelScriptJIT::CDirectCall;
using namespace AngelScript;

constexpr const char* kDirectDeclaration = "void f(array<double>& io)";

// A module's function called on a context of its own with the module's
// global array `io` as its argument, as the engine wrapper's block call is.
class CPreparedCall
{
public:
    explicit CPreparedCall(JITTestEngine& engine)
        : m_function(engine.Module()->GetFunctionByDecl(kDirectDeclaration)),
          m_context(engine.Engine()->CreateContext())
    {
        const int index = engine.Module()->GetGlobalVarIndexByName("io");
        m_argument = index >= 0 ? engine.Module()->GetAddressOfGlobalVar(static_cast<asUINT>(index)) : nullptr;
    }
    CPreparedCall(const CPreparedCall&) = delete;
    CPreparedCall& operator=(const CPreparedCall&) = delete;
    ~CPreparedCall() { m_context->Release(); }

    bool Prepare()
    {
        return m_function != nullptr && m_argument != nullptr && m_context->Prepare(m_function) >= 0 &&
               m_context->SetArgAddress(0, m_argument) >= 0;
    }

    asIScriptContext* Context() const { return m_context; }
    asIScriptFunction* Function() const { return m_function; }

    // How a run ended, with the exception and its line.
    std::string Describe(int result) const
    {
        std::string text = std::to_string(result);
        if (result == asEXECUTION_EXCEPTION)
            text += std::string(" ") + m_context->GetExceptionString() + " at " +
                    std::to_string(m_context->GetExceptionLineNumber());
        return text;
    }

private:
    asIScriptFunction* m_function;
    asIScriptContext* m_context;
    void* m_argument = nullptr;
};

// The direct call's way of running: the code straight away, the context's
// Execute where it hands back, prepared again after that.
struct DirectRunner
{
    explicit DirectRunner(JITTestEngine& engine) : call(engine)
    {
        EXPECT_TRUE(call.Prepare());
        set = direct.Set(call.Context(), call.Function(), *engine.Compiler());
        EXPECT_TRUE(call.Prepare());
    }

    std::string Run()
    {
        if (direct.Run())
        {
            ++direct_runs;
            return call.Describe(asEXECUTION_FINISHED);
        }
        const std::string outcome = call.Describe(call.Context()->Execute());
        EXPECT_TRUE(call.Prepare());
        return outcome;
    }

    CPreparedCall call;
    CDirectCall direct;
    bool set = false;
    int direct_runs = 0;
};

std::string RunDirectCaseOnVM(CPreparedCall& call)
{
    if (!call.Prepare())
        return "not prepared";
    return call.Describe(call.Context()->Execute());
}

struct DirectCase
{
    const char* name;
    const char* script;
    // Whether the runs end in the compiled code, or hand back to the VM.
    bool endsInCode;
};

const DirectCase kDirectCases[] = {
    {"a loop over the argument",
     "array<double> io = {1, 2, 3, 4}; double total = 0;\n"
     "void f(array<double>& io) {\n"
     "  for (uint i = 0; i < io.length(); ++i) { io[i] *= 2; total += io[i]; }\n"
     "}\n",
     true},
    {"a handle held for a run of the code",
     "array<double> io = {1, 2};\n"
     "void f(array<double>& io) {\n"
     "  io[0] += 1;\n"
     "  for (uint i = 0; i < 2; ++i) { array<double>@ h = io; h[i] *= io[0]; }\n"
     "}\n",
     true},
    {"a handle that starts null on every run",
     "array<double> io = {1, 2}; int seen = 0;\n"
     "void f(array<double>& io) {\n"
     "  io[0] += 1;\n"
     "  array<double>@ h; if (h is null) seen += 1;\n"
     "  @h = io; h[1] += seen;\n"
     "}\n",
     false},
    {"a string operation the code leaves to the VM",
     "array<double> io = {1, 2}; string s;\n"
     "void f(array<double>& io) {\n"
     "  io[0] += 1; io[0] *= 3;\n"
     "  s += \"x\"; io[1] += s.length();\n"
     "}\n",
     false},
    {"an exception the VM raises part of the way",
     "array<double> io = {1, 2}; int before = 0;\n"
     "void f(array<double>& io) {\n"
     "  before += 1; io[0] += before; io[1] *= 2.5;\n"
     "  io[io.length()] = 1;\n"
     "}\n",
     false},
};

class CDirectCallTest : public ::testing::TestWithParam<DirectCase>
{
};

// Runs again and again give what the VM gives, run by run: the globals and
// how each run ended, whether the code ran to the end or handed back.
TEST_P(CDirectCallTest, RunsGiveTheVirtualMachinesResults)
{
    const DirectCase& test = GetParam();
    JITTestEngine vm(false);
    JITTestEngine jit(true);
    ASSERT_TRUE(vm.Build(test.script)) << vm.Messages();
    ASSERT_TRUE(jit.Build(test.script)) << jit.Messages();
    CPreparedCall onVM(vm);
    DirectRunner direct(jit);
    std::string entries;
    for (asPWORD argument : jit.EntryArguments(kDirectDeclaration))
        entries += std::to_string(argument) + " ";
    ASSERT_TRUE(direct.set) << test.name << ": entries " << entries;
    for (int run = 0; run < 3; ++run)
    {
        EXPECT_EQ(direct.Run(), RunDirectCaseOnVM(onVM)) << test.name << " run " << run;
        EXPECT_EQ(jit.Globals(), vm.Globals()) << test.name << " run " << run;
        EXPECT_EQ(direct.call.Context()->GetState(), asEXECUTION_PREPARED) << test.name;
    }
    EXPECT_EQ(direct.direct_runs, test.endsInCode ? 3 : 0) << test.name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CDirectCallTest, ::testing::ValuesIn(kDirectCases));

// Set leaves the context aborted, to be prepared again; Run, on a context
// prepared again, allocates nothing, nor does the Warm before each run, as a
// block makes it (a no-op before Set).
TEST(CDirectCallRunTest, RunsAfterTheContextIsPreparedAgainAllocatingNothing)
{
    JITTestEngine jit(true);
    ASSERT_TRUE(jit.Build(kDirectCases[0].script)) << jit.Messages();
    CPreparedCall call(jit);
    ASSERT_TRUE(call.Prepare());
    CDirectCall direct;
    direct.Warm();
    ASSERT_TRUE(direct.Set(call.Context(), call.Function(), *jit.Compiler()));
    EXPECT_TRUE(direct.IsSet());
    EXPECT_EQ(call.Context()->GetState(), asEXECUTION_ABORTED);
    // Not prepared: nothing runs.
    EXPECT_FALSE(direct.Run());
    ASSERT_TRUE(call.Prepare());
    ASSERT_TRUE(direct.Run());
    OrvexTest::CScopedAllocationCounter counter;
    for (int run = 0; run < 8; ++run)
    {
        direct.Warm();
        EXPECT_TRUE(direct.Run());
    }
    counter.Stop();
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(counter.Count(), 0);
    }
    EXPECT_EQ(call.Context()->GetState(), asEXECUTION_PREPARED);
    // The context ran none of them itself: its Execute runs the function
    // once more, from its start.
    EXPECT_EQ(call.Context()->Execute(), asEXECUTION_FINISHED);
    // 1 doubled ten times: 1024 first in the array.
    std::string io;
    for (const std::string& global : jit.Globals())
        if (global.rfind("io=", 0) == 0)
            io = global;
    EXPECT_EQ(io.rfind("io=0 0 0 0 0 0 90 40 |", 0), 0u) << io;
}

// An abort asked for before a run, or while the code runs, reaches the VM,
// which ends the run as aborted.
TEST(CDirectCallRunTest, AbortsEndTheRunInTheVirtualMachine)
{
    JITTestEngine jit(true);
    ASSERT_TRUE(jit.Build("array<double> io = {0, 0};\n"
                          "void f(array<double>& io) { while (io[0] >= 0) io[1] += 1; }\n"))
        << jit.Messages();
    DirectRunner runner(jit);
    ASSERT_TRUE(runner.set);
    asIScriptContext* context = runner.call.Context();

    context->Abort();
    EXPECT_FALSE(runner.direct.Run());
    EXPECT_EQ(context->GetState(), asEXECUTION_PREPARED);
    EXPECT_EQ(context->Execute(), asEXECUTION_ABORTED);

    ASSERT_TRUE(runner.call.Prepare());
    std::thread aborter([context] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        context->Abort();
    });
    // The code's loop polls for the request and hands back.
    EXPECT_FALSE(runner.direct.Run());
    EXPECT_EQ(context->Execute(), asEXECUTION_ABORTED);
    aborter.join();
}

struct RefusedDirectCase
{
    const char* name;
    const char* script;
    const char* declaration;
};

// Calls the direct call does not apply to: the context is left as it was.
const RefusedDirectCase kRefusedDirectCalls[] = {
    {"a return value", "array<double> io = {1};\nint f(array<double>& io) { return int(io[0]); }\n",
     "int f(array<double>& io)"},
    {"a value argument", "array<double> io = {1}; double d = 0;\nvoid f(double x) { d = x * 2; }\n",
     "void f(double x)"},
    {"a handle argument", "array<double> io = {1};\nvoid f(array<double>@ h) { h[0] += 1; }\n",
     "void f(array<double>@ h)"},
    {"no argument", "array<double> io = {1}; double d = 0;\nvoid f() { d += 1; }\n", "void f()"},
    {"a method", "array<double> io = {1};\nclass C { void f(array<double>& io) { io[0] += 1; } }\n", nullptr},
};

TEST(CDirectCallSetTest, RefusesCallsItDoesNotApplyTo)
{
    for (const RefusedDirectCase& test : kRefusedDirectCalls)
    {
        JITTestEngine jit(true);
        ASSERT_TRUE(jit.Build(test.script)) << test.name << jit.Messages();
        asIScriptFunction* function =
            test.declaration != nullptr
                ? jit.Module()->GetFunctionByDecl(test.declaration)
                : jit.Module()->GetTypeInfoByName("C")->GetMethodByDecl("void f(array<double>& io)");
        ASSERT_NE(function, nullptr) << test.name;
        asIScriptContext* context = jit.Engine()->CreateContext();
        ASSERT_GE(context->Prepare(function), 0) << test.name;
        CDirectCall direct;
        EXPECT_FALSE(direct.Set(context, function, *jit.Compiler())) << test.name;
        EXPECT_FALSE(direct.IsSet()) << test.name;
        EXPECT_FALSE(direct.Run()) << test.name;
        EXPECT_EQ(context->GetState(), asEXECUTION_PREPARED) << test.name;
        context->Release();
    }
    // A function the JIT did not compile: another engine's compiler has no
    // code for it.
    JITTestEngine vm(false);
    JITTestEngine other(true);
    ASSERT_TRUE(vm.Build(kDirectCases[0].script));
    CPreparedCall call(vm);
    ASSERT_TRUE(call.Prepare());
    CDirectCall direct;
    EXPECT_FALSE(direct.Set(call.Context(), call.Function(), *other.Compiler()));
    EXPECT_EQ(call.Context()->GetState(), asEXECUTION_PREPARED);
}

} // namespace
