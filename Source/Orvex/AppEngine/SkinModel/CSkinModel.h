#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvex::Core
{
class ICapture;
class IConstCapture;
} // namespace Orvex::Core

namespace Orvex::DataModel
{
class IProxyValueUpdate;
}

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::AppEngine
{

// The run-time model of one parsed markup document (a skin, a model file, a
// collection item, a worker model): every registered object and sub-object
// by dotted id, the links paused while the model is disabled, the
// connections cut by DisconnectAll, the proxies refreshed on enabling, the
// objects it owns, and the persistent objects whose value changes it turns
// into two events. No lock: every operation runs on the invoker's thread.
//
// Owned objects are destroyed newest first, so that a sub-object, link or
// event multiplexer registered after its object goes before it.
class CSkinModel : public ISkinModel
{
public:
    CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
               DataModel::Objects::ICustomPropertyInitFactory* initFactory = nullptr, Core::IMessageLog* log = nullptr);
    ~CSkinModel() override;

    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;

    // Disables the model, unwatches the persistent objects, then disconnects
    // the connections and the links and forgets them (without destroying).
    virtual void DisconnectAll();
    // DisconnectAll, then empties the dictionaries, destroys the owned
    // objects, empties both pattern sets and destroys the script engine.
    // Name, providers, factories and log stay.
    virtual void Clear();

    const char* GetName() const override { return m_name.c_str(); }
    void SetName(const char* name) override { m_name = name != nullptr ? name : ""; }
    System::ITimerProvider* GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() override { return m_invoker; }
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() override { return m_initFactory; }
    DataModel::Objects::ICustomPropertyInitFactory* SetCustomPropertyInitFactory(
        DataModel::Objects::ICustomPropertyInitFactory* factory) override;
    IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
    IAppScriptEngine* GetScriptEngine() override;
    IAppScriptEngine* FindScriptEngine() override { return m_scriptEngine.get(); }
    bool SaveState(CModelState& state, const Containers::IConstNamedAttributes* attributes, bool partial) override;
    bool LoadState(CModelState& state) override;

    bool IsEnabled() const override { return m_enabled; }
    // Enabling refreshes the proxies, resumes the links, then sets the flag
    // and notifies; disabling sets the flag, notifies, then pauses the links.
    void SetEnabled(bool enabled) override;
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    // The persistent values as the object "state".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A full read that finds no usable "state" resets the persistent objects
    // to their defaults (and returns false); an incremental one keeps them.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    bool AddObject(const char* id, DataModel::Objects::CCaptureParam* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICaptureParam* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, IConnectedParam* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IParamProxy* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, IParamTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const IConstCaptureParam* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstConnectedParam* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstParamProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstParamTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICaptureCurve* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, ICurveProxy* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, ICurveTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const IConstCaptureCurve* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstConnectedCurve* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstCurveProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstCurveTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICaptureString* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, IConnectedString* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IStringProxy* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, IStringTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const IConstCaptureString* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstConnectedString* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstStringProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstStringTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICaptureSurface* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ISurfaceProxy* object, ISkinModelExposure* filter, std::int32_t ownership) override;
    bool AddObject(const char* id, ISurfaceTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const IConstCaptureSurface* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstConnectedSurface* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstSurfaceProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstSurfaceTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICaptureCustomProperty* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICustomPropertyProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, ICustomPropertyTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const IConstCaptureCustomProperty* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstCustomPropertyProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConstCustomPropertyTimerProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, const DataModel::Objects::IConstAction* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, DataModel::Objects::IConstActionProxy* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, IConnectedAction* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, DataModel::IConstCollection* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, DataModel::ICollection* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddEvent(const char* id, Core::IEventProvider* event, ISkinModelExposure* filter,
                  std::int32_t ownership) override;
    bool AddObject(const char* id, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddObject(const char* id, DataModel::IConstObjectsGroup* object, ISkinModelExposure* filter,
                   std::int32_t ownership) override;
    bool AddMetadata(const char* id, const Runtime::INamedObjectsFactory* metadata,
                     ISkinModelExposure* filter) override;

    void AddLink(DataModel::IDisconnectAndPause* link, bool owned) override;
    void AddConnection(Core::IDisconnect* connection, bool owned) override;
    void RemoveConnection(Core::IDisconnect* connection) override;
    void AddOwnedObject(Core::IDestroy* object) override;
    // Takes the object over as AddOwnedObject does, without an adapter.
    template <typename T>
    void AddOwned(T* object)
    {
        if (object != nullptr)
            m_ownedObjects.push_back(SOwned{const_cast<void*>(static_cast<const void*>(object)), &DeleteAs<T>});
    }
    ISkinModelExposure& GetRequiredObjects() override { return m_requiredObjects; }
    ISkinModelExposure& GetExposedObjects() override { return m_exposedObjects; }
    void SetProxiesActive(bool active) override;
    bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool flagged) override;
    bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override;
    const Runtime::IConstDynamicObjectsDictionary& GetExposedObjectsDictionary() const override { return m_exposed; }
    Runtime::IDynamicObjectsDictionary& GetExposedObjectsDictionary() override { return m_exposed; }
    const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjectsDictionary() const override
    {
        return m_persistent;
    }
    Runtime::IDynamicObjectsDictionary& GetPersistentObjectsDictionary() override { return m_persistent; }
    const Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const override { return m_objects; }
    Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() override { return m_objects; }
    bool RemoveObject(const char* id) override;
    Core::IEventProvider& GetPersistentChangeEvent() override { return m_persistentChanged; }
    Core::IEventProvider& GetFlaggedPersistentChangeEvent() override { return m_flaggedPersistentChanged; }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

    Runtime::IDynamicObject* FindObject(const char* id) const { return m_objects.GetObject(id); }
    const DataModel::CDynamicObjectBuilder& GetObjectBuilder() const { return m_builder; }

    // The building blocks of a registration, each under the id and a suffix
    // and only when the filter (null: any) accepts that id; a refused id
    // counts as success, a taken one fails.

    // Adds a dynamic object the dictionary owns; a taken id deletes it.
    bool AddEntry(const std::string& id, Runtime::IDynamicObject* entry);
    // The event, not owned, under the id and ".value_changed".
    bool AddValueChangedEvent(const std::string& id, Core::IEventProvider* event, ISkinModelExposure* filter);
    // The description (".info", ".x_info", ...), not owned.
    bool AddDescription(const std::string& id, const char* suffix, const DataModel::Objects::IConstParamInfo& info,
                        ISkinModelExposure* filter);
    // ".capturing": a read-only boolean parameter named after the id and
    // " Capturing" that follows the capture, with its own ".value_changed".
    bool AddCapturingFlag(const std::string& id, Core::IConstCapture& capture, ISkinModelExposure* filter);
    // ".BeginCapture" and ".EndCapture": actions over the capture, owned by
    // the model; each fails alone on a taken id.
    bool AddCaptureActions(const std::string& id, Core::ICapture& capture, ISkinModelExposure* filter);
    // Refreshed on enabling and switched by SetProxiesActive.
    void AddProxy(DataModel::IProxyValueUpdate* proxy);

private:
    class CMetadataWatch;

    void Watch(Runtime::IDynamicObject& object, bool flagged);
    void Unwatch(Runtime::IDynamicObject& object);
    void ResetDictionariesAndOwned();

    std::string m_name;
    System::ITimerProvider* m_timerProvider;
    System::IThreadInvoker* m_invoker;
    DataModel::Objects::ICustomPropertyInitFactory* m_initFactory;
    DataModel::CDynamicObjectBuilder m_builder;
    CAppObjectsDictionary m_objects;
    CAppObjectsDictionary m_persistent;
    CAppObjectsDictionary m_exposed;
    std::vector<DataModel::IDisconnectAndPause*> m_links;
    std::vector<Core::IDisconnect*> m_connections;
    std::vector<DataModel::IProxyValueUpdate*> m_proxies;
    // What the model deletes, newest first, each with its own deleter: the
    // model's own objects need no adapter allocated beside them.
    struct SOwned
    {
        void* object;
        void (*destroy)(void*);
    };
    template <typename T>
    static void DeleteAs(void* object)
    {
        delete static_cast<T*>(object);
    }
    std::vector<SOwned> m_ownedObjects;
    std::unordered_map<const Runtime::IDynamicObject*, std::unique_ptr<CMetadataWatch>> m_metadataWatches;
    mutable Core::CEventProvider m_persistentChanged;
    mutable Core::CEventProvider m_flaggedPersistentChanged;
    mutable Core::CEventProvider m_enabledChanged;
    Core::TCommand<Core::CEventProvider> m_persistentChangeCommand;
    Core::TCommand<Core::CEventProvider> m_flaggedPersistentChangeCommand;
    bool m_enabled = false;
    CSkinModelExposure m_requiredObjects;
    CSkinModelExposure m_exposedObjects;
    IAppScriptEngineFactory* m_scriptEngineFactory = nullptr;
    std::unique_ptr<IAppScriptEngine> m_scriptEngine;
};

} // namespace Orvex::AppEngine
