#include "Orvex/SkinModel/CSkinModel.h"

#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IEventProvider.h"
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
    object->AddInterface(event, ownership == 1 ? 1 : 0, Runtime::GUIDs::TypeGUID::IEventProvider);
    return m_objects.AddObject(id, object, 1);
}

bool CSkinModel::AddValueChangedEvent(const std::string& id, Core::IEventProvider* event,
                                      AppEngine::ISkinModelExposure* filter)
{
    const std::string eventId = id + ".value_changed";
    if (filter != nullptr && !filter->IsExposed(eventId.c_str()))
        return true;
    return AddEvent(eventId.c_str(), event, filter, 0);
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

} // namespace Orvex::SkinModel
