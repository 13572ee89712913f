#pragma once

#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Support/CSkinModelDouble.h"

#include <map>
#include <set>

namespace OrvexTest
{

// Accepts the ids it was given; with none, accepts every id.
class CIdFilter : public Orvex::Testing::CExactIdsDouble
{
public:
    bool IsExposed(const char* id) const override { return ids.empty() || CExactIdsDouble::IsExposed(id); }
};

// Records the ids registered in it; registered actions are also put in the
// fake model that the look-up reads.
class CRecordingModel : public Orvex::Testing::CSkinModelDouble
{
public:
    explicit CRecordingModel(CFakeAppModel& fake) : m_fake(fake) {}
    bool AddObject(const char* id, const Orvex::DataModel::Objects::IConstAction* object,
                   Orvex::AppEngine::ISkinModelExposure* filter, std::int32_t ownership) override
    {
        CSkinModelDouble::AddObject(id, object, filter, ownership);
        added.emplace_back(id);
        m_fake.Add(id, *object);
        actions.emplace(id, dynamic_cast<Orvex::DataModel::Objects::CAction*>(
                                const_cast<Orvex::DataModel::Objects::IConstAction*>(object)));
        return true;
    }
    using CSkinModelDouble::AddObject;

    std::vector<std::string> added;
    std::map<std::string, Orvex::DataModel::Objects::CAction*> actions;

private:
    CFakeAppModel& m_fake;
};

// The model factory during one build: objects come from a fake model, added
// actions are kept (owned) by id, connect commands queue until RunConnects.
class CModelBuildContextDouble : public Orvex::AppEngine::IModelBuildContext
{
public:
    Orvex::AppEngine::ISkinModel& GetModel() override { return skinModel; }
    Orvex::Core::IMessageLog* GetMessageLog() override { return &log; }
    Orvex::Runtime::IDynamicObject* FindObject(const char* id) override { return model.GetObject(id); }
    void AddRequiredId(const char* id) override { required.emplace_back(id); }
    Orvex::AppEngine::ISkinModelExposure* GetObjectFilter() override { return &filter; }
    void AddConnectCommand(Orvex::Core::TIReturnCommand<bool>* command) override { connects.emplace_back(command); }
    bool SetupEnable(const Orvex::Containers::IConstNamedAttributes& attributes, Orvex::Core::IEnable& object) override
    {
        if (attributes.IsFalse("enabled"))
            object.SetEnabled(false);
        return true;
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
    CRecordingModel skinModel{model};
    Orvex::CoreUtilities::CMemMessageLog log;
    CIdFilter filter;
    std::vector<std::string> required;
    std::vector<std::unique_ptr<Orvex::Core::TIReturnCommand<bool>>> connects;
};

} // namespace OrvexTest
