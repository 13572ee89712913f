/*
 * Builds and runs scripts on four threads at once, each with script engines of its own, to show
 * that wrappers on separate threads don't disturb each other. The threads wait on one start
 * signal, then each goes through three rounds of init, build, compile, execute and reset, and adds
 * its count of bad rounds to a shared atomic.
 */
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/TestSync.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::IASScript;

// One wrapper per thread; the threads share only the AngelScript library.
int RunOneWrapper(int seed, HalvaneTests::CSignal& start)
{
    start.Wait();
    int failures = 0;
    for (int round = 0; round < 3; ++round)
    {
        CASEngine engine;
        Orvex::CoreUtilities::CMemMessageLog log;
        if (!engine.Init(&log) ||
            !engine.AddSectionFromMemory("dsp", "int total = 0; void add(int v) { total += v; }\n", &log) ||
            !engine.Build(&log))
        {
            ++failures;
            continue;
        }
        // With seed 3, ten runs of add(3) must leave total at 30. A null script skips the loop and
        // leaves total at 0, which the check below counts as a failure since seeds start at 1.
        std::unique_ptr<IASScript> script(engine.CompileFunction(("add(" + std::to_string(seed) + ");").c_str(), &log));
        for (int i = 0; script != nullptr && i < 10; ++i)
            script->Execute(&log);
        int total = 0;
        if (!engine.ExecuteTyped("any@ a = eval(\"total\"); int64 v = 0; a.retrieve(v); return int(v);", &total,
                                 AngelScript::asTYPEID_INT32, &log) ||
            total != 10 * seed)
            ++failures;
        script.reset();
        engine.Reset();
    }
    return failures;
}

TEST(CASEngineThreadsTest, WrappersOnSeparateThreadsRunTogether)
{
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CSignal start;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int seed = 1; seed <= 4; ++seed)
        threads.emplace_back([&, seed] { failures += RunOneWrapper(seed, start); });
    start.Set();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
