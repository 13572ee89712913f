/*
 * Checks the script StopWatch against a counter that the test moves by hand, so elapsed times can
 * be compared exactly. Scripts start, stop and read one global watch, while the test changes
 * g_nanoseconds between the calls.
 */
#include "Orvex/AngelScriptEngine/CScriptStopWatch.h"

#include "ScriptEngineFixture.h"

namespace
{

using Orvex::System::CPreciseCPUWatch;

std::int64_t g_nanoseconds = 0;

std::int64_t ManualCounter()
{
    return g_nanoseconds;
}

// Stop watches read a counter that only the test moves.
class CScriptStopWatchTest : public OrvexTest::ScriptEngineTest
{
protected:
    void SetUp() override
    {
        g_nanoseconds = 1000000;
        // Installed before the base SetUp and the build, so that the global watch created by the
        // script starts out on this counter.
        CPreciseCPUWatch::SetCounterSource(&ManualCounter);
        OrvexTest::ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.AddSectionFromMemory("watch", "StopWatch@ watch = StopWatch();\n", &log));
        ASSERT_TRUE(engine.Build(&log));
    }

    void TearDown() override
    {
        OrvexTest::ScriptEngineTest::TearDown();
        CPreciseCPUWatch::SetCounterSource(nullptr);
    }

    double Elapsed()
    {
        // Stays -1 if the script fails, so a failure can't pass for an elapsed time of 0.
        double value = -1;
        EXPECT_TRUE(engine.ExecuteTyped("return watch.elapsed;", &value, AngelScript::asTYPEID_DOUBLE, &log));
        return value;
    }

    void Run(const char* code) { ASSERT_TRUE(engine.Execute(code, &log)) << AllMessages(); }
};

TEST_P(CScriptStopWatchTest, ReadsMillisecondsWhileRunningAndHoldsAfterStop)
{
    EXPECT_EQ(Elapsed(), 0.0);
    Run("watch.Start();");
    EXPECT_EQ(Elapsed(), 0.0);
    // 2,500,000 ns must read as 2.5 ms.
    g_nanoseconds += 2500000;
    EXPECT_EQ(Elapsed(), 2.5);
    Run("watch.Stop();");
    g_nanoseconds += 7000000;
    EXPECT_EQ(Elapsed(), 2.5);
    Run("watch.Stop();");
    EXPECT_EQ(Elapsed(), 2.5);
    // A new start counts from zero again and drops the 2.5 ms held before.
    Run("watch.Start();");
    EXPECT_EQ(Elapsed(), 0.0);
    g_nanoseconds += 1000000;
    EXPECT_EQ(Elapsed(), 1.0);
}

TEST_P(CScriptStopWatchTest, NeverReadsNegative)
{
    Run("watch.Start();");
    g_nanoseconds -= 5000000;
    EXPECT_EQ(Elapsed(), 0.0);
}

HALVANE_BOTH_CONVENTIONS(CScriptStopWatchTest);

} // namespace
