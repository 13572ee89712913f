#pragma once

// Shared by the model factory tests: a factory reading fixture documents of
// Tests/Data/AppEngine/ModelFactory into a real skin model, with a log that
// lists its messages.
#include "../ParserTestSupport.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"

#include <string>
#include <vector>

namespace ModelFactoryTest
{

using AppEngineTest::Messages;

inline const std::string kData = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/ModelFactory/";

// The error lines of the log, "E: " and the text each.
inline std::vector<std::string> Errors(const Orvex::CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> errors;
    for (const std::string& message : Messages(log))
        if (message.rfind("E: ", 0) == 0)
            errors.push_back(message);
    return errors;
}

// One fixture file's full path.
inline std::string DataFile(const char* name)
{
    return kData + name;
}

struct CFactoryFixture
{
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::AppEngine::CSkinModel model{nullptr, nullptr};
    Orvex::AppEngine::CSkinModelFactory factory{&log, &parser, &model, nullptr};

    bool IsRequired(const char* id) { return model.GetRequiredObjects().IsExposed(id); }
};

} // namespace ModelFactoryTest
