/*
 * Registers events and parameter descriptions under string ids, each wrapped in a new dynamic
 * object, and keeps a second list of objects to be released with the model. The two filtered
 * methods build an id from a base and a suffix and ask the exposure filter before they register
 * anything.
 */
#include "Orvex/SkinModel/CSkinModel.h"

#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModelProxies/AppEngine/ISkinModelExposure.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::SkinModel
{

CSkinModel::CSkinModel(const char* name, System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker)
    : m_name(name != nullptr ? name : ""), m_timerProvider(timerProvider), m_invoker(invoker)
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
    // Only an ownership of exactly 1 is passed on as 1; every other value becomes 0. The filter is
    // not consulted here, so callers that want filtering do it first.
    object->AddInterface(event, ownership == 1 ? 1 : 0, Runtime::GUIDs::TypeGUID::IEventProvider);
    return m_objects.AddObject(id, object, 1);
}

namespace
{

// A null filter accepts every id.
bool Accepts(const AppEngine::ISkinModelExposure* filter, const std::string& id)
{
    return filter == nullptr || filter->IsExposed(id.c_str());
}

} // namespace

bool CSkinModel::AddValueChangedEvent(const std::string& id, Core::IEventProvider* event,
                                      AppEngine::ISkinModelExposure* filter)
{
    const std::string eventId = id + ".value_changed";
    // An id the filter refuses counts as success, so false comes only from a failed registration.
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

void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    if (object != nullptr)
        m_ownedObjects.emplace_back(object);
}

void CSkinModel::Clear()
{
    // The registered objects go first, while the owned objects they may refer to still exist;
    // those then go one by one, last added first.
    m_objects.Clear();
    while (!m_ownedObjects.empty())
        m_ownedObjects.pop_back();
}

} // namespace Orvex::SkinModel
