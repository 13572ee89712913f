/*
 * Drives a CASEngine by running small AngelScript snippets and native calls, then judges the
 * outcome from return values, collected log messages, captured standard output or files on disk.
 * Messages carry a type number: 0 for errors and exceptions, 1 for warnings, 2 for information and
 * printed text. Random draws are checked by seeding a second generator from the same fixed time
 * and advancing it in step with the script. The fixed time and the registrar table are
 * process-wide, so tests that change them put them back.
 */
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "Orvex/AngelScriptEngine/ASEngineGenericCalls.h"
#include "ScriptEngineFixture.h"
#include "Support/ScopedTempFolder.h"

#include <atomic>
#include <filesystem>
#include <memory>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::IASScript;
using Orvex::AngelScriptEngine::MT19937;
using Orvex::CoreUtilities::CMemMessageLog;

class CASEngineTest : public OrvexTest::ScriptEngineTest
{
};

TEST_P(CASEngineTest, PrintLogsInformationAtLevelZeroEvenWhenEmpty)
{
    // An empty print still counts as a message of its own, so two entries are expected rather than
    // one.
    ASSERT_TRUE(engine.Execute("print(\"hello\"); print(\"\");", &log));
    ASSERT_EQ(log.GetMessageCount(), 2);
    EXPECT_EQ(log.GetMessageType(0), 2);
    EXPECT_STREQ(log.GetMessageText(0), "hello");
    EXPECT_EQ(log.GetMessageType(1), 2);
    EXPECT_STREQ(log.GetMessageText(1), "");
    // Lowering the maximum level after the messages were logged must not hide or drop them: both
    // of type 2 are still counted.
    log.SetMaxLevel(0);
    EXPECT_EQ(log.CountMessages(2), 2);
}

TEST_P(CASEngineTest, PrintWithoutLogWritesTheTextUnchangedToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    // With a null log the text goes to standard output with no newline or separator added, so "a",
    // "" and "b" arrive as "ab".
    ASSERT_TRUE(engine.Execute("print(\"a\"); print(\"\"); print(\"b\");", nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ab");
}

TEST_P(CASEngineTest, RandStaysWithinItsEnds)
{
    EXPECT_TRUE(Check("for (int i = 0; i < 500; ++i) { double r = rand(); if (r < 0 || r > 1) return false; }"
                      "return true;"));
    // The ends may be given in reverse: rand(5, 1) must still land between 1 and 5.
    EXPECT_TRUE(Check("for (int i = 0; i < 500; ++i) { double r = rand(5, 1); if (r < 1 || r > 5) return false; }"
                      "return true;"));
    EXPECT_TRUE(Check("for (int i = 0; i < 50; ++i) if (rand(5, 5) != 5) return false; return true;"));
}

TEST_P(CASEngineTest, SystemReturnsTheExitCodeAndCapturesBothOutputs)
{
    EXPECT_TRUE(Check("return system(\"exit 3\") == 3;"));
    // The variable starts as "old" to show that the output replaces its content instead of being
    // appended. Standard error is captured into the same string as standard output.
    EXPECT_EQ(Text("string captured = \"old\"; int code = system(\"echo o; echo e >&2\", captured); return code + "
                   "\":\" + captured;"),
              "0:o\ne\n");
    // An empty command counts as success with code 0 and empty output.
    EXPECT_EQ(Text("string captured; return system(\"\", captured) + \":\" + captured;"), "0:");
}

// The time source is a plain function pointer that cannot carry state, so the chosen time is
// passed through this global.
std::int64_t g_seconds = 0;
std::int64_t FixedSeconds()
{
    return g_seconds;
}

// An engine whose generator was seeded at `seconds`, not yet initialised,
// and a generator seeded alike to tell what it draws.
struct SeededEngine
{
    struct Clock
    {
        explicit Clock(std::int64_t seconds)
        {
            g_seconds = seconds;
            MT19937::SetTimeSource(&FixedSeconds);
        }
    };

    // Runs after the members are built, so both generators have already taken their seed and the
    // replaced time source does not leak into later tests.
    explicit SeededEngine(std::int64_t seconds) : clock(seconds) { MT19937::SetTimeSource(nullptr); }

    // Members are constructed in declaration order. The clock must stay first, because it installs
    // the fixed time that engine and reference then use as their seed.
    Clock clock;
    CASEngine engine;
    MT19937 reference;
};

TEST_P(CASEngineTest, SecondInitDiscardsTheFirstButTheGeneratorContinues)
{
    SeededEngine subject(777);
    CASEngine& seeded = subject.engine;
    MT19937& reference = subject.reference;

    ASSERT_TRUE(seeded.Init(nullptr));
    ASSERT_TRUE(seeded.AddSectionFromMemory("globals", "int counter = 41; void bump() { ++counter; }", &log));
    ASSERT_TRUE(seeded.Build(&log));
    double first = 0;
    ASSERT_TRUE(seeded.ExecuteTyped("bump(); return rand();", &first, AngelScript::asTYPEID_DOUBLE, &log));
    // The reference has to draw exactly once for each script draw, otherwise the later comparison
    // is off by one.
    EXPECT_EQ(first, reference.RandomDouble(0, 1));

    CMemMessageLog secondLog;
    ASSERT_TRUE(seeded.Init(&secondLog));
    EXPECT_EQ(secondLog.GetMessageCount(), 0);
    // The second Init dropped the module holding bump, so the call no longer compiles.
    EXPECT_FALSE(seeded.Execute("bump();", &secondLog));
    EXPECT_GT(secondLog.CountMessages(0), 0);
    double second = 0;
    ASSERT_TRUE(seeded.ExecuteTyped("return rand();", &second, AngelScript::asTYPEID_DOUBLE, &log));
    // This is the reference's second draw. Had Init reseeded the generator, the script would have
    // repeated the first value instead.
    EXPECT_EQ(second, reference.RandomDouble(0, 1));
}

const int kGLVersion = 11;
std::atomic<int> g_registrations{0};
void CountingRegistrar(CASEngine& engine)
{
    ++g_registrations;
    // The cast only satisfies the void* parameter. The script declaration is const, so scripts
    // cannot write to the constant.
    engine.GetScriptEngine()->RegisterGlobalProperty("const int glVersion", const_cast<int*>(&kGLVersion));
}

TEST_P(CASEngineTest, RequireNamespaceRegistersOncePerInitThroughTheLinkedRegistrar)
{
    EXPECT_FALSE(engine.RequireNamespace("OpenGL"));
    CASEngine::SetNamespaceRegistrar("OpenGL", &CountingRegistrar);
    g_registrations = 0;
    EXPECT_TRUE(engine.RequireNamespace("OpenGL"));
    EXPECT_TRUE(engine.RequireNamespace("OpenGL"));
    // The second request succeeds without calling the registrar again; registering glVersion twice
    // on one script engine would be a name conflict.
    EXPECT_EQ(g_registrations, 1);
    // Names are matched case-sensitively, and unknown or null names are refused.
    EXPECT_FALSE(engine.RequireNamespace("opengl"));
    EXPECT_FALSE(engine.RequireNamespace("Ov::Other"));
    EXPECT_FALSE(engine.RequireNamespace(nullptr));
    EXPECT_TRUE(Check("return glVersion == 11;"));

    ASSERT_TRUE(engine.Init(nullptr));
    EXPECT_TRUE(engine.RequireNamespace("OpenGL"));
    // Init starts over with nothing registered, so the registrar has to run again and the count
    // goes from 1 to 2.
    EXPECT_EQ(g_registrations, 2);
    // The registrar is set through a static function and outlives this engine. Clearing it keeps
    // the first expectation true when the test runs again in the same process.
    CASEngine::SetNamespaceRegistrar("OpenGL", nullptr);
    EXPECT_EQ(log.GetMessageCount(), 0) << AllMessages();
}

TEST_P(CASEngineTest, CompilerErrorsNameTheSectionRowAndColumn)
{
    std::string code;
    // Ten comment lines put "void f() {" on row 11 and the faulty statement on row 12, where four
    // spaces of indent make it column 5.
    for (int line = 1; line < 11; ++line)
        code += "// line " + std::to_string(line) + "\n";
    code += "void f() {\n    undeclared = 1;\n}\n";
    ASSERT_TRUE(engine.AddSectionFromMemory("S", code.c_str(), &log));
    EXPECT_FALSE(engine.Build(&log));
    bool found = false;
    for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
    {
        const std::string text = log.GetMessageText(i);
        // The rfind call with position 0 is a starts-with test. The suffix " in S(12:5)" is 11
        // characters long, and the size check keeps the subtraction from wrapping.
        if (log.GetMessageType(i) == 0 && text.rfind("Error: ", 0) == 0 && text.size() > 11 &&
            text.compare(text.size() - 11, 11, " in S(12:5)") == 0)
            found = true;
    }
    EXPECT_TRUE(found) << AllMessages();
}

TEST_P(CASEngineTest, WarningsAndInformationKeepTheirTypes)
{
    // The inner x shadows the outer one on row 3, which yields a warning but does not fail the
    // build.
    ASSERT_TRUE(engine.AddSectionFromMemory("W", "void f() {\n  int x = 1;\n  { int x = 2; }\n}\n", &log));
    EXPECT_TRUE(engine.Build(&log));
    ASSERT_EQ(log.GetMessageCount(), 2) << AllMessages();
    EXPECT_EQ(log.GetMessageType(0), 2);
    EXPECT_STREQ(log.GetMessageText(0), "Compiling void f() in W(1:1)");
    EXPECT_EQ(log.GetMessageType(1), 1);
    EXPECT_EQ(std::string(log.GetMessageText(1)).rfind("Warning: ", 0), 0u);
    EXPECT_NE(std::string(log.GetMessageText(1)).find(" in W(3:"), std::string::npos);
}

TEST_P(CASEngineTest, ExceptionsReachTheLogAsErrors)
{
    EXPECT_FALSE(engine.Execute("int zero = 0; int x = 1 / zero;", &log));
    ASSERT_EQ(log.GetMessageCount(), 1);
    EXPECT_EQ(log.GetMessageType(0), 0);
    EXPECT_EQ(std::string(log.GetMessageText(0)).rfind("Exception: Divide by zero", 0), 0u) << AllMessages();
}

TEST_P(CASEngineTest, LogScopeIsRestoredAfterNestedAndFailingCalls)
{
    CMemMessageLog inner;
    // The nested exec fails to compile, yet the outer script carries on. Its error and the later
    // "after" must both land in the outer log.
    ASSERT_TRUE(engine.Execute("exec(\"int broken = ;\"); print(\"after\");", &log));
    EXPECT_FALSE(engine.Execute("print(\"x\"); throw(\"stop\");", &inner));
    EXPECT_FALSE(engine.Execute("int broken = ;", &inner));
    EXPECT_EQ(log.CountMessages(2), 1);
    EXPECT_GT(log.CountMessages(0), 0);
    // Only "x" was printed into this log; the last snippet never compiled, so it printed nothing.
    EXPECT_EQ(inner.CountMessages(2), 1);

    ::testing::internal::CaptureStdout();
    engine.Print("no log now");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "no log now");
}

TEST_P(CASEngineTest, RegisterGlobalPropertyNeedsAnEngineAndAValidDeclaration)
{
    // The property is registered by address, so the variable is static to outlive the engine that
    // points to it.
    static double gain = 0.5;
    EXPECT_TRUE(engine.RegisterGlobalProperty("const double gain", &gain, &log));
    EXPECT_TRUE(Check("return gain == 0.5;"));
    EXPECT_FALSE(engine.RegisterGlobalProperty("const double", &gain, &log));
    EXPECT_GT(log.CountMessages(0), 0);
    // Never initialised, so there is no script engine behind it: requests must fail with false or
    // null, and the garbage collection calls must simply return.
    CASEngine idle;
    EXPECT_FALSE(idle.RegisterGlobalProperty("double gain", &gain, nullptr));
    EXPECT_FALSE(idle.RequireNamespace("OpenGL"));
    EXPECT_EQ(idle.CompileFunction("int x = 1;", nullptr), nullptr);
    EXPECT_FALSE(idle.Execute("int x = 1;", nullptr));
    idle.CollectGarbage();
    idle.CollectGarbageStep();
}

// A generic call with no return location, recording what was asked of it.
class NoReturnLocationCall : public AngelScript::asIScriptGeneric
{
public:
    NoReturnLocationCall(CASEngine& engine, std::string text) : m_engine(engine), m_text(std::move(text)) {}
    ~NoReturnLocationCall() override = default;

    AngelScript::asIScriptEngine* GetEngine() const override { return m_engine.GetScriptEngine(); }
    AngelScript::asIScriptFunction* GetFunction() const override { return nullptr; }
    void* GetAuxiliary() const override { return &m_engine; }
    void* GetObject() override { return nullptr; }
    int GetObjectTypeId() const override { return 0; }
    int GetArgCount() const override { return 2; }
    int GetArgTypeId(AngelScript::asUINT, AngelScript::asDWORD* = nullptr) const override { return 0; }
    AngelScript::asBYTE GetArgByte(AngelScript::asUINT) override { return 0; }
    AngelScript::asWORD GetArgWord(AngelScript::asUINT) override { return 0; }
    AngelScript::asDWORD GetArgDWord(AngelScript::asUINT) override { return 0; }
    AngelScript::asQWORD GetArgQWord(AngelScript::asUINT) override { return 0; }
    float GetArgFloat(AngelScript::asUINT) override { return 0; }
    double GetArgDouble(AngelScript::asUINT) override { return 0; }
    // Argument 0 is the command or script text; other indexes give the output string, as needed by
    // the call that captures output.
    void* GetArgAddress(AngelScript::asUINT index) override { return index == 0 ? &m_text : &m_output; }
    void* GetArgObject(AngelScript::asUINT index) override { return GetArgAddress(index); }
    void* GetAddressOfArg(AngelScript::asUINT index) override { return GetArgAddress(index); }
    int GetReturnTypeId(AngelScript::asDWORD* = nullptr) const override { return 0; }
    int SetReturnByte(AngelScript::asBYTE) override { return 0; }
    int SetReturnWord(AngelScript::asWORD) override { return 0; }
    int SetReturnDWord(AngelScript::asDWORD) override { return 0; }
    int SetReturnQWord(AngelScript::asQWORD) override { return 0; }
    int SetReturnFloat(float) override { return 0; }
    int SetReturnDouble(double) override { return 0; }
    int SetReturnAddress(void*) override { return 0; }
    int SetReturnObject(void*) override { return 0; }
    void* GetAddressOfReturnLocation() override { return nullptr; }

private:
    CASEngine& m_engine;
    std::string m_text;
    std::string m_output;
};

TEST_P(CASEngineTest, GenericCallsWithoutAReturnLocationCallNothing)
{
    namespace Calls = Orvex::AngelScriptEngine::GenericCalls;
    Halvane::Testing::ScopedTempFolder folder;
    const std::string marker = (folder.Path() / "ran").string();
    // The shell would create the marker file if the command ran, so its absence proves that
    // nothing was started. The quotes keep a path with spaces in one piece.
    const std::string command = "touch '" + marker + "'";
    const std::string snippet = "print(\"ran\")";

    SeededEngine subject(99);
    CASEngine& quiet = subject.engine;
    MT19937& reference = subject.reference;
    ASSERT_TRUE(quiet.Init(nullptr));

    struct Case
    {
        void (*call)(AngelScript::asIScriptGeneric*);
        const std::string* text;
    };
    const Case cases[] = {
        {Calls::Rand, &snippet},       {Calls::System, &command},   {Calls::SystemWithOutput, &command},
        {Calls::ExecText, &snippet},   {Calls::EvalText, &snippet}, {Calls::Compile, &snippet},
        {Calls::CompileEval, &snippet}};
    ::testing::internal::CaptureStdout();
    for (const Case& c : cases)
    {
        NoReturnLocationCall call(quiet, *c.text);
        c.call(&call);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    CMemMessageLog callLog;
    EXPECT_FALSE(std::filesystem::exists(marker));
    double next = 0;
    ASSERT_TRUE(quiet.ExecuteTyped("return rand();", &next, AngelScript::asTYPEID_DOUBLE, &callLog));
    // The first draw still matches the reference's first, which shows that the rand call above
    // returned before advancing the generator.
    EXPECT_EQ(next, reference.RandomDouble(0, 1));
    EXPECT_EQ(callLog.GetMessageCount(), 0);
}

// TEST_P bodies run only once their suite is instantiated with parameters, and the fixture is
// visible only inside this unnamed namespace.
HALVANE_BOTH_CONVENTIONS(CASEngineTest);

} // namespace
