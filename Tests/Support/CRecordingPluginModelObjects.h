#pragma once

#include "Orvex/AppEngine/IPluginModelObjects.h"
#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex::Testing
{

// The plug-in side of a model-file load for tests: defines the constants it
// was given, registers one parameter per given id through the model's own
// filtering, and records each call with its arguments.
class CRecordingPluginModelObjects : public AppEngine::IPluginModelObjects
{
public:
    struct Registration
    {
        AppEngine::ISkinModel* model;
        AppEngine::ISkinModelExposure* filter;
        Core::ICommand* audioChanged;
        Core::ICommand* midiChanged;
    };

    void DefinePluginConstants(Containers::INamedAttributes& table) override
    {
        calls.emplace_back("DefinePluginConstants");
        for (const auto& [name, value] : constants)
            table.SetAttribute(name.c_str(), value.c_str());
    }

    void RegisterPluginObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure* filter,
                               Core::ICommand* audioChanged, Core::ICommand* midiChanged) override
    {
        calls.emplace_back("RegisterPluginObjects");
        registrations.push_back(Registration{&model, filter, audioChanged, midiChanged});
        for (const std::string& id : objectIds)
            model.AddObject(id.c_str(), new DataModel::Objects::CCaptureParam(), filter, 1);
    }

    // Set by the test before the load.
    std::vector<std::pair<std::string, std::string>> constants;
    std::vector<std::string> objectIds;
    // What the loader did, in order.
    std::vector<std::string> calls;
    std::vector<Registration> registrations;
};

} // namespace Orvex::Testing
