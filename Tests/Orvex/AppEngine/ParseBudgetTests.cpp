// The work budget of a reading against work that no element start pays for.
#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CParseBudget;
using Orvex::AppEngine::CSkinParser;

// An end handler that spends units of the budget installed on its thread.
class CSpendingEnd : public Orvex::Core::TIReturnCommand<bool>
{
public:
    explicit CSpendingEnd(std::int64_t units) : m_units(units) {}
    bool Execute() override
    {
        CParseBudget* budget = CParseBudget::GetCurrent();
        if (budget == nullptr)
            return false;
        budget->SpendWork(m_units);
        return true;
    }

private:
    std::int64_t m_units;
};

// Work that a handler does on the reading's behalf (collection items built by
// an end handler, say) is charged to the budget the reading installed.
TEST(ParseBudget, WorkAfterTheLastElementStartStillFailsTheReading)
{
    const struct
    {
        std::int64_t spent;
        bool parsed;
    } cases[] = {
        {1000, true},
        {Orvex::AppEngine::SkinParserLimits::kMaxWorkUnits, false},
    };
    for (const auto& c : cases)
    {
        Orvex::CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        AppEngineTest::CRecorder recorder;
        recorder.Register(parser, {"ROOT"});
        parser.SetEndElementCommand("ROOT", new CSpendingEnd(c.spent));
        EXPECT_EQ(parser.ParseString("<ROOT/>"), c.parsed) << c.spent;
        const std::vector<std::string> errors =
            c.parsed ? std::vector<std::string>{} : std::vector<std::string>{"E: Expansion limit reached"};
        std::vector<std::string> logged;
        for (const std::string& message : AppEngineTest::Messages(log))
            if (message.rfind("E: ", 0) == 0)
                logged.push_back(message);
        EXPECT_EQ(logged, errors) << c.spent;
    }
}

} // namespace
