#pragma once

#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Core
{
class ICapture;
class IConstCapture;
class IDestroy;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::AppEngine
{
class ISkinModelExposure;
}

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::AppEngine
{

// A skin model: named objects under dotted ids, each with the sub-objects its
// registration adds under the object's id and a suffix, on one thread, with
// the timer provider and thread invoker it was built with. The dictionary owns
// the dynamic objects; the model objects handed over with ownership 1 are
// kept in the owned list and destroyed at Clear, newest first.
class CSkinModel
{
public:
    CSkinModel(const char* name, System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker);
    ~CSkinModel();

    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;

    const char* GetName() const { return m_name.c_str(); }
    System::ITimerProvider* GetTimerProvider() { return m_timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() { return m_invoker; }

    // Registers the event under the id as it is: no sub-object, and no filter
    // check (callers check it first). With ownership 1 the dynamic object
    // owns the event, also when the id is taken (it is then deleted at once).
    bool AddEvent(const char* id, Core::IEventProvider* event, AppEngine::ISkinModelExposure* filter,
                  std::int32_t ownership);
    // Registers the event under the id followed by ".value_changed", not
    // owned, when the filter (null: any) accepts that id; a refused id counts
    // as success.
    bool AddValueChangedEvent(const std::string& id, Core::IEventProvider* event,
                              AppEngine::ISkinModelExposure* filter);

    // Registers the description under the id followed by the suffix (".info",
    // ".x_info", ...), not owned, when the filter (null: any) accepts that id;
    // a refused id counts as success.
    bool AddDescription(const std::string& id, const char* suffix, const DataModel::Objects::IConstParamInfo& info,
                        AppEngine::ISkinModelExposure* filter);

    // Registers ".capturing" after the id: a read-only boolean parameter named
    // after the id and " Capturing" that reads whether the object is captured
    // and changes with its begin and end capture events, with its own
    // ".value_changed"; nothing when the filter (null: any) refuses the id.
    bool AddCapturingFlag(const std::string& id, Core::IConstCapture& capture, AppEngine::ISkinModelExposure* filter);

    // Registers ".BeginCapture" and ".EndCapture" after the id, each an action
    // named "Begin Capture" or "End Capture" that begins or ends a capture of
    // the object, when the filter (null: any) accepts its id. The model owns
    // an action it registered; one whose id is taken is destroyed at once.
    bool AddCaptureActions(const std::string& id, Core::ICapture& capture, AppEngine::ISkinModelExposure* filter);

    // Appends to the objects the model destroys at Clear or when destroyed;
    // null is ignored.
    void AddOwnedObject(Core::IDestroy* object);

    const Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const { return m_objects; }
    Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() { return m_objects; }
    Runtime::IDynamicObject* FindObject(const char* id) const { return m_objects.GetObject(id); }
    void RemoveObject(const char* id) { m_objects.RemoveObject(id); }

    // Removes every object, then destroys the owned ones, newest first, so
    // that nothing registered still points at them.
    void Clear();

private:
    std::string m_name;
    System::ITimerProvider* m_timerProvider;
    System::IThreadInvoker* m_invoker;
    DataModel::CDynamicObjectBuilder m_builder;
    Runtime::CDynamicObjectsDictionary m_objects;
    std::vector<std::unique_ptr<Core::IDestroy>> m_ownedObjects;
};

} // namespace Orvex::AppEngine
