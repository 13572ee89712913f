#pragma once

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ConventionName.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <string>

namespace OrvexTest
{

// Runs each test of a suite twice: with the bindings registered natively and
// with their generic-convention adapters.
class ScriptEngineTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Orvex::AngelScriptEngine::ForceGenericConvention(GetParam());
        Orvex::CoreUtilities::CMemMessageLog initLog;
        ASSERT_TRUE(engine.Init(&initLog));
        ASSERT_EQ(initLog.GetMessageCount(), 0) << initLog.GetMessageText(0);
    }

    void TearDown() override
    {
        engine.Reset();
        Orvex::AngelScriptEngine::ForceGenericConvention(false);
    }

    // Runs a snippet that returns a bool; false also when it does not run.
    bool Check(const std::string& code)
    {
        bool result = false;
        const bool ran = engine.ExecuteTyped(code.c_str(), &result, AngelScript::asTYPEID_BOOL, &log);
        EXPECT_TRUE(ran) << code << "\n" << AllMessages();
        return ran && result;
    }

    // The string a snippet returns; "<failed>" when it does not run.
    std::string Text(const std::string& code)
    {
        char* text = nullptr;
        if (!engine.ExecuteToText(code.c_str(), text, &log))
            return "<failed>\n" + AllMessages();
        std::string result = text;
        delete[] text;
        return result;
    }

    std::string AllMessages() const
    {
        std::string all;
        for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
            all += std::to_string(log.GetMessageType(i)) + " " + log.GetMessageText(i) + "\n";
        return all;
    }

    Orvex::AngelScriptEngine::CASEngine engine;
    Orvex::CoreUtilities::CMemMessageLog log;
};

} // namespace OrvexTest

#define HALVANE_BOTH_CONVENTIONS(suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Conventions, suite, ::testing::Bool(), ::OrvexTest::ConventionName)
