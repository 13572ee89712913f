/*
 * Checks when the script JIT is on, that its code is never in memory both writable and executable,
 * and that compiled scripts give the interpreter's results. The switch is process-wide and an
 * environment variable can veto it, so the fixture clears the variable before each test and turns
 * the switch on again afterwards. The switch is set before Init, which makes the engine with or
 * without a compiler. The memory checks parse /proc/self/maps and so need Linux.
 */
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Platform/AngelScriptJIT/asCJITCompiler.h"
#include "Support/ScopedEnvironment.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;

// Puts the process-wide setting back after each test.
class CASEngineJITTest : public ::testing::Test
{
protected:
    // A value inherited from the shell would otherwise decide whether the JIT is on.
    void SetUp() override { environment.Unset("HALVANE_SCRIPT_JIT"); }
    void TearDown() override
    {
        // Some tests have reset the engine already, so Reset must also work on an engine that is
        // gone.
        engine.Reset();
        CASEngine::SetScriptJIT(true);
    }

    // Some tests call this again without a Reset between, so Init on a live engine has to start
    // over with the new setting.
    void InitWithJIT(bool on)
    {
        CASEngine::SetScriptJIT(on);
        ASSERT_TRUE(engine.Init(&log));
    }

    // A script with loops, calls and array access, so its functions are compiled.
    void BuildScript()
    {
        ASSERT_TRUE(engine.AddSectionFromMemory(
            "jit",
            "array<double> data(32); double total;\n"
            "void run() { for (uint i = 0; i < data.length(); ++i) { data[i] = sin(i * 0.5); total += data[i]; } }\n",
            &log));
        ASSERT_TRUE(engine.Build(&log));
    }

    Halvane::Testing::ScopedEnvironment environment;
    Orvex::CoreUtilities::CMemMessageLog log;
    // Declared after the log and so destroyed before it, as Init was given the log's address.
    CASEngine engine;
};

std::string Maps()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

// Mappings that are writable and executable at once.
std::string WritableExecutableMappings()
{
    std::istringstream lines(Maps());
    std::string line;
    std::string found;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        // The main stack's rights come from the executable's linking, not
        // from code pages anyone maps.
        if (line.find("[stack]") != std::string::npos)
            continue;
        // The permissions read like "rwxp", so index 1 is the write right and index 2 the execute
        // right: "rwxp" is reported, "r-xp" and "rw-p" are not.
        if (permissions.size() >= 3 && permissions[1] == 'w' && permissions[2] == 'x')
            found += line + "\n";
    }
    return found;
}

bool IsMapped(const void* address)
{
    std::istringstream lines(Maps());
    std::string line;
    const auto value = reinterpret_cast<unsigned long>(address);
    while (std::getline(lines, line))
    {
        unsigned long start = 0;
        unsigned long end = 0;
        char dash = 0;
        // A line starts like "1000-2000" in hexadecimal; the char takes the dash between the two
        // numbers.
        std::istringstream(line) >> std::hex >> start >> dash >> end;
        // The end is the first address after the mapping: 1000-2000 holds 1fff but not 2000.
        if (value >= start && value < end)
            return true;
    }
    return false;
}

TEST_F(CASEngineJITTest, OnByDefaultWithThePropertyAndTheCompilerSet)
{
    InitWithJIT(true);
    ASSERT_NE(nullptr, engine.GetJITCompiler());
    EXPECT_EQ(1u, engine.GetJITCompiler()->GetOptions());
    EXPECT_EQ(engine.GetJITCompiler(), engine.GetScriptEngine()->GetJITCompiler());
    // Without this property the bytecode has no JIT entry points, and compiled code would never be
    // entered.
    EXPECT_EQ(1, engine.GetScriptEngine()->GetEngineProperty(AngelScript::asEP_INCLUDE_JIT_INSTRUCTIONS));
}

TEST_F(CASEngineJITTest, OffBySettingOrEnvironmentLeavesThePropertyZeroAndNoCompiler)
{
    struct Case
    {
        bool setting;
        const char* variable;
        bool expectOn;
    };
    // Both must agree: a setting of false wins over "1", and "0" wins over a setting of true.
    const Case cases[] = {{false, nullptr, false}, {true, "0", false}, {false, "1", false}, {true, "1", true}};
    for (const Case& c : cases)
    {
        if (c.variable != nullptr)
            environment.Set("HALVANE_SCRIPT_JIT", c.variable);
        else
            environment.Unset("HALVANE_SCRIPT_JIT");
        InitWithJIT(c.setting);
        EXPECT_EQ(c.expectOn, engine.GetJITCompiler() != nullptr) << c.setting << " " << (c.variable ? c.variable : "");
        EXPECT_EQ(c.expectOn, engine.GetScriptEngine()->GetJITCompiler() != nullptr);
        EXPECT_EQ(c.expectOn ? 1 : 0,
                  engine.GetScriptEngine()->GetEngineProperty(AngelScript::asEP_INCLUDE_JIT_INSTRUCTIONS));
        // This reports the combined outcome, not the bare setting: it is false for the setting
        // true with "0".
        EXPECT_EQ(c.expectOn, CASEngine::IsScriptJITEnabled());
    }
}

TEST_F(CASEngineJITTest, NoMappingIsWritableAndExecutableAndResetUnmapsTheCode)
{
    InitWithJIT(true);
    BuildScript();
    ASSERT_TRUE(engine.Execute("run();", &log));
    // Kept by value because the compiler goes with the Reset below. After that the addresses are
    // only compared, never read through.
    const auto regions = engine.GetJITCompiler()->GetCodeRegions();
    // With no regions the loops below would check nothing and pass.
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ("", WritableExecutableMappings());
    for (const auto& [start, size] : regions)
        EXPECT_TRUE(IsMapped(start));

    engine.Reset();
    for (const auto& [start, size] : regions)
        EXPECT_FALSE(IsMapped(start));
}

TEST_F(CASEngineJITTest, RepeatedInitBuildResetCyclesKeepWorking)
{
    // Leaks would show at exit under the address sanitizer.
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        InitWithJIT(true);
        BuildScript();
        double total = 0;
        ASSERT_TRUE(engine.ExecuteTyped("run(); return total;", &total, AngelScript::asTYPEID_DOUBLE, &log));
        // The script global starts at 0, so another value shows that the compiled loop stored its
        // sums.
        ASSERT_NE(0.0, total);
        engine.Reset();
    }
}

TEST_F(CASEngineJITTest, SnippetsAndNestedExecAndEvalMatchTheVirtualMachine)
{
    const char* snippet = "int64 sum = 0; for (int i = 0; i < 300; ++i) sum += i * i % 17;"
                          "exec(\"int k = 2; k *= 21;\"); any@ a = eval(\"6 * 7\");"
                          "int64 fromEval; a.retrieve(fromEval);"
                          "return \"\" + sum + \"/\" + fromEval + \"/\" + (sqrt(2.0) * 1e10);";
    // Index 0 holds the interpreter's text and index 1 the JIT's. Each joins an integer sum, the
    // evaluated 42 and a floating-point product, so one comparison covers all three.
    std::string results[2];
    for (int on = 0; on < 2; ++on)
    {
        InitWithJIT(on == 1);
        char* text = nullptr;
        ASSERT_TRUE(engine.ExecuteToText(snippet, text, &log)) << on << " " << log.GetMessageText(0);
        // Copied because the text is the caller's to free and the engine is reset before the next
        // pass.
        results[on] = text;
        delete[] text;
        engine.Reset();
    }
    EXPECT_EQ(results[0], results[1]);
}

} // namespace
