#pragma once

#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// A dictionary with a log, filled with real parameters registered as the
// model registers them; commands run in queue order as the link phase does.
class CLinkPhaseFixture : public ::testing::Test
{
protected:
    CLinkPhaseFixture() { m_dictionary.SetMessageLog(&m_log); }

    Orvex::DataModel::Objects::CCaptureParam& AddParam(const char* id, double value = 0.0)
    {
        auto* param = new Orvex::DataModel::Objects::CCaptureParam;
        param->GetEditableInfo().SetMax(1.0);
        param->SetValue(value);
        Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        EXPECT_TRUE(m_dictionary.AddObject(id, builder.CreateParamObject(param, true, 0), 1));
        return *param;
    }

    void Queue(Orvex::Core::TIReturnCommand<bool>* command) { m_queue.emplace_back(command); }

    // Runs (and drops) the first `count` commands, every one even after a
    // failure; the result is the AND.
    bool RunQueue(std::size_t count = static_cast<std::size_t>(-1))
    {
        bool result = true;
        std::size_t ran = 0;
        while (!m_queue.empty() && ran++ < count)
        {
            result = m_queue.front()->Execute() && result;
            m_queue.erase(m_queue.begin());
        }
        return result;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < m_log.GetMessageCount(); ++i)
            lines.emplace_back(m_log.GetMessageText(i));
        return lines;
    }

    Orvex::CoreUtilities::CMemMessageLog m_log;
    Orvex::AppEngine::CAppObjectsDictionary m_dictionary;
    std::vector<std::unique_ptr<Orvex::Core::TIReturnCommand<bool>>> m_queue;
};

} // namespace OrvexTest
