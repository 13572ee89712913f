#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CEventProviderMux.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::AppEngine
{

CSkinModel::CSkinModel(const char* name, System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker)
    : m_name(name != nullptr ? name : ""), m_timerProvider(timerProvider), m_invoker(invoker),
      m_builder(nullptr, nullptr, invoker)
{
}

CSkinModel::~CSkinModel()
{
    Clear();
}

bool CSkinModel::AddEvent(const char* id, Core::IEventProvider* event, AppEngine::ISkinModelExposure* /*filter*/,
                          std::int32_t ownership)
{
    auto* object = new Runtime::CDynamicObject(1);
    object->AddInterface(event, ownership == 1 ? 1 : 0, Runtime::GUIDs::TypeGUID::IEventProvider);
    return m_objects.AddObject(id, object, 1);
}

namespace
{

bool Accepts(const AppEngine::ISkinModelExposure* filter, const std::string& id)
{
    return filter == nullptr || filter->IsExposed(id.c_str());
}

} // namespace

bool CSkinModel::AddValueChangedEvent(const std::string& id, Core::IEventProvider* event,
                                      AppEngine::ISkinModelExposure* filter)
{
    const std::string eventId = id + ".value_changed";
    if (!Accepts(filter, eventId))
        return true;
    return AddEvent(eventId.c_str(), event, filter, 0);
}

bool CSkinModel::AddDescription(const std::string& id, const char* suffix,
                                const DataModel::Objects::IConstParamInfo& info, AppEngine::ISkinModelExposure* filter)
{
    const std::string infoId = id + suffix;
    if (!Accepts(filter, infoId))
        return true;
    auto* object = new Runtime::CDynamicObject(1);
    object->AddInterface<const DataModel::Objects::IConstParamInfo>(&info, 0,
                                                                    Runtime::GUIDs::TypeGUID::IConstParamInfo);
    return m_objects.AddObject(infoId.c_str(), object, 1);
}

bool CSkinModel::AddCapturingFlag(const std::string& id, Core::IConstCapture& capture,
                                  AppEngine::ISkinModelExposure* filter)
{
    using CapturingFlag = DataModel::TConstCaptureValueWrapper<Core::IConstCapture, DataModel::Objects::IConstParamInfo,
                                                               DataModel::Objects::CParamInfo, bool>;
    const std::string flagId = id + ".capturing";
    if (!Accepts(filter, flagId))
        return true;
    auto* mux = new CoreUtilities::CEventProviderMux(capture.GetBeginCaptureEvent(), capture.GetEndCaptureEvent());
    auto* flag = new CapturingFlag(&capture, &Core::IConstCapture::IsCaptured, mux);
    DataModel::Objects::CParamInfo& info = flag->GetEditableInfo();
    info = DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
    info.SetName((id + " Capturing").c_str());
    if (!m_objects.AddObject(flagId.c_str(), m_builder.CreateConstParamObject(flag, false, 0), 1))
    {
        delete flag;
        delete mux;
        return false;
    }
    // The flag reads the multiplexer as its event: destroyed first (newest first).
    AddOwnedObject(new CoreUtilities::TDestroyAdapter<CoreUtilities::CEventProviderMux>(mux));
    AddOwnedObject(new CoreUtilities::TDestroyAdapter<CapturingFlag>(flag));
    return AddValueChangedEvent(flagId, mux, filter);
}

bool CSkinModel::AddCaptureActions(const std::string& id, Core::ICapture& capture,
                                   AppEngine::ISkinModelExposure* filter)
{
    struct CaptureAction
    {
        const char* suffix;
        const char* name;
        void (Core::ICapture::*method)();
    };
    static const CaptureAction actions[] = {
        {".BeginCapture", "Begin Capture", &Core::ICapture::BeginCapture},
        {".EndCapture", "End Capture", &Core::ICapture::EndCapture},
    };
    bool result = true;
    for (const CaptureAction& entry : actions)
    {
        const std::string actionId = id + entry.suffix;
        if (!Accepts(filter, actionId))
            continue;
        auto* action =
            new DataModel::Objects::CAction(new Core::TCommand<Core::ICapture>(&capture, entry.method), true);
        action->GetActionInfo().SetName(entry.name);
        if (m_objects.AddObject(actionId.c_str(), m_builder.CreateActionObject(action, false, 0), 1))
        {
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::Objects::CAction>(action));
        }
        else
        {
            delete action;
            result = false;
        }
    }
    return result;
}

void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    if (object != nullptr)
        m_ownedObjects.emplace_back(object);
}

void CSkinModel::Clear()
{
    m_objects.Clear();
    while (!m_ownedObjects.empty())
        m_ownedObjects.pop_back();
}

} // namespace Orvex::AppEngine
