#pragma once

// Shared by the action, trigger and timer element tests: an action type that
// records its runs (and may bump a parameter it finds when it connects), a
// model on hand-driven timers and a queue invoker, and typed look-ups.
#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Support/TimerTestDoubles.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ModelFactoryTest
{

// What the "Count" actions of one model did.
struct SActionRuns
{
    std::map<std::string, int> counts;
    // Called after each run, on the thread that ran the action.
    std::function<void(const std::string& id)> onRun;
};

// "Count": each run adds one to the count of its id and, with "target" naming
// a parameter, adds one to that parameter.
class CCountingAction : public Orvex::AppEngine::ICustomAction
{
public:
    CCountingAction(SActionRuns& runs, std::string id, std::string target)
        : m_runs(runs), m_id(std::move(id)), m_targetId(std::move(target))
    {
    }

    void Execute() override
    {
        ++m_runs.counts[m_id];
        if (m_target != nullptr)
            m_target->SetValue(m_target->GetValue() + 1.0);
        if (m_runs.onRun)
            m_runs.onRun(m_id);
    }
    Orvex::Core::IMessageLog* SetListener(Orvex::Core::IMessageLog* log) override
    {
        std::swap(log, m_listener);
        return log;
    }
    bool Connect(Orvex::AppEngine::IAppModelConnect& model) override
    {
        if (m_targetId.empty())
            return true;
        m_target = Orvex::AppEngine::GetModelObject<Orvex::DataModel::ICaptureParam>(model, m_targetId.c_str(),
                                                                                     m_listener, "parameter");
        return m_target != nullptr;
    }
    void Disconnect() override { m_target = nullptr; }

private:
    SActionRuns& m_runs;
    std::string m_id;
    std::string m_targetId;
    Orvex::DataModel::ICaptureParam* m_target = nullptr;
    Orvex::Core::IMessageLog* m_listener = nullptr;
};

class CCountingActionFactory : public Orvex::AppEngine::ICustomActionFactory
{
public:
    explicit CCountingActionFactory(SActionRuns& runs) : m_runs(runs) {}
    ICustomActionFactory* Clone() const override { return new CCountingActionFactory(m_runs); }
    Orvex::Core::IMessageLog* SetContext(Orvex::Core::IMessageLog* log) override
    {
        std::swap(log, m_context);
        return log;
    }
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override
    {
        const char* id = attributes.GetAttribute("id");
        const char* target = attributes.GetAttribute("target");
        return new CCountingAction(m_runs, id != nullptr ? id : "", target != nullptr ? target : "");
    }

private:
    SActionRuns& m_runs;
    Orvex::Core::IMessageLog* m_context = nullptr;
};

// The interface T of the object registered under the id, or null.
template <typename T>
T* FindObject(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    return Find<T>(model, id, Orvex::Runtime::TTypeTraits<T>::GetGUID());
}

// A parameter without clipping registered in the model before a document is
// read, as the plug-in's own objects are; the model owns it.
inline Orvex::DataModel::Objects::CCaptureParam& AddParam(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    auto* param = new Orvex::DataModel::Objects::CCaptureParam;
    param->SetClamp(false);
    model.AddObject(id, param, nullptr, 1);
    return *param;
}

// A model on hand-ticked timers and a queue invoker whose dictionary reports
// failed look-ups to the log, with the "Count" action type registered.
struct CActionsFixture
{
    CActionsFixture()
    {
        model.SetMessageLog(&log);
        factory.AddCustomActionFactory("Count", new CCountingActionFactory(runs), true);
    }
    ~CActionsFixture() { model.SetMessageLog(nullptr); }

    CActionsFixture(const CActionsFixture&) = delete;
    CActionsFixture& operator=(const CActionsFixture&) = delete;

    bool Parse(const char* name, bool usePreParse = true)
    {
        return factory.ParseModel(DataFile((std::string("actions/") + name).c_str()).c_str(), usePreParse);
    }

    // The error lines only, in order.
    std::vector<std::string> Errors() const { return ModelFactoryTest::Errors(log); }

    int Runs(const char* id) const
    {
        const auto found = runs.counts.find(id);
        return found != runs.counts.end() ? found->second : 0;
    }

    SActionRuns runs;
    Orvex::CoreUtilities::CMemMessageLog log;
    OrvexTest::CManualTimerProvider timers;
    OrvexTest::CQueueInvoker invoker;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::AppEngine::CSkinModel model{&timers, &invoker};
    Orvex::AppEngine::CSkinModelFactory factory{&log, &parser, &model, nullptr};
};

} // namespace ModelFactoryTest
