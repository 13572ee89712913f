#pragma once

#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModelProxies/AppEngine/ISkinModelExposure.h"

#include <map>
#include <set>

namespace OrvexTest
{

// Accepts the ids it was given; with none, accepts every id.
class CIdFilter : public Orvex::AppEngine::ISkinModelExposure
{
public:
    void AddExposedPattern(const char* pattern) override { ids.insert(pattern); }
    bool IsExposed(const char* id) const override { return ids.empty() || ids.count(id) != 0; }
    std::set<std::string> ids;
};

// The model factory during one build: objects come from a fake model, added
// actions are kept (owned) by id, connect commands queue until RunConnects.
class CModelBuildContextDouble : public Orvex::AppEngine::IModelBuildContext
{
public:
    Orvex::AppEngine::ISkinModel* GetModel() override { return nullptr; }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return model.GetThreadInvoker(); }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    Orvex::Core::IMessageLog* GetMessageLog() override { return &log; }
    Orvex::Runtime::IDynamicObject* FindObject(const char* id) override { return model.GetObject(id); }
    void AddRequiredId(const char* id) override { required.emplace_back(id); }
    Orvex::AppEngine::ISkinModelExposure* GetObjectFilter() override { return &filter; }
    void AddConnectCommand(Orvex::Core::TIReturnCommand<bool>* command) override { connects.emplace_back(command); }
    bool AddAction(const char* id, Orvex::DataModel::Objects::CAction* action) override
    {
        std::unique_ptr<Orvex::DataModel::Objects::CAction> owned(action);
        if (actions.count(id) != 0)
            return false;
        model.Add(id, *owned);
        actions.emplace(id, std::move(owned));
        return true;
    }
    void SetupEnable(const Orvex::Containers::IConstNamedAttributes& attributes, Orvex::Core::IEnable& object) override
    {
        if (attributes.IsFalse("enabled"))
            object.SetEnabled(false);
    }
    void SetupObjectInfo(const Orvex::Containers::IConstNamedAttributes& attributes,
                         Orvex::DataModel::IObjectInfo& info, const char*) override
    {
        if (const char* name = attributes.GetAttribute("name"))
            info.SetName(name);
    }

    // Runs and deletes the queued connect commands; the and of their results.
    bool RunConnects()
    {
        bool result = true;
        for (auto& command : connects)
            result = command->Execute() && result;
        connects.clear();
        return result;
    }

    CFakeAppModel model;
    Orvex::CoreUtilities::CMemMessageLog log;
    CIdFilter filter;
    std::vector<std::string> required;
    std::vector<std::unique_ptr<Orvex::Core::TIReturnCommand<bool>>> connects;
    std::map<std::string, std::unique_ptr<Orvex::DataModel::Objects::CAction>> actions;
};

} // namespace OrvexTest
