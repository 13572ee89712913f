/*
 * Stands in for a skin model with just enough behaviour to test its users. The typed registrations
 * funnel into Keep, which asks the virtual OnAdd for the answer and then takes ownership if told
 * to; it files nothing in the dictionaries. Those are filled separately: exposed and persistent
 * entries through AddEntry, which can look an id up in the objects dictionary, and the objects
 * dictionary by whoever fetches it through its getter. Destruction empties the dictionaries before
 * the owned objects. Scripting, state, links and connections are inert stubs.
 */
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/IConstActionProxy.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::Testing
{

// The ids of a double's pattern sets: exact ids only.
class CExactIdsDouble : public AppEngine::ISkinModelExposure
{
public:
    // Appends without looking for duplicates, so order and repeats stay visible to a test in ids.
    // The pattern must not be null, since a std::string is built from it.
    void AddExposedPattern(const char* pattern) override { ids.emplace_back(pattern); }
    // Compares whole strings, case included, and gives wildcards no meaning: with "gain*" added,
    // "gain*" is exposed but "gain1" is not. An empty list exposes nothing.
    bool IsExposed(const char* id) const override
    {
        for (const std::string& entry : ids)
        {
            if (entry == id)
                return true;
        }
        return false;
    }
    // Hands each id to the target unchanged and ignores the two string arguments. The target must
    // be another set, because adding to this one would grow ids while the loop walks it.
    void ExposeObjects(ISkinModelExposure& target, const char*, const char*) const override
    {
        for (const std::string& entry : ids)
            target.AddExposedPattern(entry.c_str());
    }

    std::vector<std::string> ids;
};

// A skin model for tests of the model's users: a name, an enabled flag, the
// three dictionaries and the owned objects, kept in plain members. Every
// registration goes through OnAdd (accepting by default) and owns the
// object with ownership 1, as the real model does, whatever OnAdd answers.
// Doubles override what their tests watch.
class CSkinModelDouble : public AppEngine::ISkinModel
{
public:
    // Entries go first, so no dictionary still refers to an object when the owned ones are
    // destroyed. Doing this in the body also keeps the members alive meanwhile: left to the
    // implicit destruction, m_enabledChanged, declared after owned, would be gone before the owned
    // objects were.
    ~CSkinModelDouble() override
    {
        m_exposed.Clear();
        m_persistent.Clear();
        m_objects.Clear();
        owned.clear();
    }

    const char* GetName() const override { return name.c_str(); }
    // Null is stored as an empty name. Setting a name may invalidate a pointer that GetName
    // returned earlier, so callers should not hold on to it.
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }
    System::ITimerProvider* GetTimerProvider() override { return timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() override { return invoker; }
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() override { return nullptr; }
    // The given factory is neither kept nor deleted, and null is returned as the previous one, in
    // line with the getter, which also answers null.
    DataModel::Objects::ICustomPropertyInitFactory* SetCustomPropertyInitFactory(
        DataModel::Objects::ICustomPropertyInitFactory*) override
    {
        return nullptr;
    }
    AppEngine::IAppScriptEngineFactory* SetScriptEngineFactory(AppEngine::IAppScriptEngineFactory*) override
    {
        return nullptr;
    }
    AppEngine::IAppScriptEngine* GetScriptEngine() override { return nullptr; }
    AppEngine::IAppScriptEngine* FindScriptEngine() override { return nullptr; }
    // State saving and loading report failure without touching their arguments, whereas
    // SerializeTo and DeSerializeFrom below report success, equally without reading or writing
    // anything. A test that needs real data has to override them.
    bool SaveState(AppEngine::CModelState&, const Containers::IConstNamedAttributes*, bool) override { return false; }
    bool LoadState(AppEngine::CModelState&) override { return false; }

    bool IsEnabled() const override { return enabled; }
    void SetEnabled(bool on) override
    {
        // Only a real change notifies, so enabling twice fires once. The flag is written before
        // the event, which lets a handler read the new state through IsEnabled.
        if (on == enabled)
            return;
        enabled = on;
        m_enabledChanged.Notify();
    }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

    // clang-format off
    bool AddObject(const char* id, DataModel::Objects::CCaptureParam* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    // The overloads look alike but cannot share one body with a common pointer type: each passes
    // its own static type on, so that Keep deduces T from it and wraps the object in the adapter
    // for exactly that interface. An overload for a const object deduces a const T. A new overload
    // should forward in the same way, or its registrations would miss OnAdd and the ownership
    // handling.
    bool AddObject(const char* id, AppEngine::ICaptureParam* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConnectedParam* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IParamProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IParamTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const AppEngine::IConstCaptureParam* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstConnectedParam* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstParamProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstParamTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICaptureCurve* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICurveProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICurveTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const AppEngine::IConstCaptureCurve* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstConnectedCurve* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstCurveProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstCurveTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICaptureString* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConnectedString* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IStringProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IStringTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const AppEngine::IConstCaptureString* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstConnectedString* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstStringProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstStringTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICaptureSurface* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ISurfaceProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ISurfaceTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const AppEngine::IConstCaptureSurface* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstConnectedSurface* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstSurfaceProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstSurfaceTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICaptureCustomProperty* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICustomPropertyProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::ICustomPropertyTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const AppEngine::IConstCaptureCustomProperty* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstCustomPropertyProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConstCustomPropertyTimerProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, const DataModel::Objects::IConstAction* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, DataModel::Objects::IConstActionProxy* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, AppEngine::IConnectedAction* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, DataModel::IConstCollection* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, DataModel::ICollection* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    // Events have their own method name but take the same path, so OnAdd cannot tell an event from
    // an object by its arguments.
    bool AddEvent(const char* id, Core::IEventProvider* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, DataModel::IObjectsGroup* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    bool AddObject(const char* id, DataModel::IConstObjectsGroup* o, AppEngine::ISkinModelExposure* f, std::int32_t w) override { return Keep(id, o, f, w); }
    // clang-format on
    bool AddMetadata(const char*, const Runtime::INamedObjectsFactory*, AppEngine::ISkinModelExposure*) override
    {
        return true;
    }

    // Links and connections are ignored whatever the flag says: nothing is stored, disconnected or
    // deleted, so the objects remain the caller's concern.
    void AddLink(DataModel::IDisconnectAndPause*, bool) override {}
    void AddConnection(Core::IDisconnect*, bool) override {}
    void RemoveConnection(Core::IDisconnect*) override {}
    void AddOwnedObject(Core::IDestroy* object) override
    {
        // Null is skipped, so owned holds only real objects and its size can be checked directly.
        // Each object may be handed over only once, because every entry destroys what it points
        // to.
        if (object != nullptr)
            owned.emplace_back(object);
    }
    // The two id sets are separate from the dictionaries: AddExposedObject does not add its id to
    // exposedIds, and adding an id here creates no dictionary entry.
    AppEngine::ISkinModelExposure& GetRequiredObjects() override { return requiredIds; }
    AppEngine::ISkinModelExposure& GetExposedObjects() override { return exposedIds; }
    void SetProxiesActive(bool) override {}
    // The flag is not recorded. A null object means the one already in the objects dictionary
    // under this id; see AddEntry.
    bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool) override
    {
        return AddEntry(m_persistent, id, object);
    }
    bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override
    {
        return AddEntry(m_exposed, id, object);
    }
    const Runtime::IConstDynamicObjectsDictionary& GetExposedObjectsDictionary() const override { return m_exposed; }
    Runtime::IDynamicObjectsDictionary& GetExposedObjectsDictionary() override { return m_exposed; }
    const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjectsDictionary() const override
    {
        return m_persistent;
    }
    Runtime::IDynamicObjectsDictionary& GetPersistentObjectsDictionary() override { return m_persistent; }
    const Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const override { return m_objects; }
    Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() override { return m_objects; }
    bool RemoveObject(const char* id) override
    {
        // Looked up before the removals, since afterwards the answer would be lost. Only the
        // objects dictionary counts: an id present just among the exposed entries is removed
        // there, yet the call returns false. An owned object is not destroyed by this and lives on
        // in owned until the model goes.
        const bool held = m_objects.GetObject(id) != nullptr;
        m_exposed.RemoveObject(id);
        m_persistent.RemoveObject(id);
        m_objects.RemoveObject(id);
        return held;
    }
    Core::IEventProvider& GetPersistentChangeEvent() override { return persistentChanged; }
    Core::IEventProvider& GetFlaggedPersistentChangeEvent() override { return flaggedPersistentChanged; }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        // Returns the replaced log so that a caller can put it back later. The log is borrowed:
        // neither the old nor the new one is deleted here.
        Core::IMessageLog* previous = messageLog;
        messageLog = log;
        return previous;
    }

    std::string name;
    bool enabled = false;
    // The timer provider, the invoker and the message log are borrowed pointers, null until a test
    // sets them, and have to stay valid for as long as the code under test uses them.
    System::ITimerProvider* timerProvider = nullptr;
    System::IThreadInvoker* invoker = nullptr;
    Core::IMessageLog* messageLog = nullptr;
    CExactIdsDouble requiredIds;
    CExactIdsDouble exposedIds;
    // The double never fires these two events itself, not even when a persistent object is added
    // or removed; a test that needs a change notification calls Notify on them.
    Core::CEventProvider persistentChanged;
    Core::CEventProvider flaggedPersistentChanged;
    std::vector<std::unique_ptr<Core::IDestroy>> owned;

protected:
    // Called for every registration, with the object as it was handed over
    // (a proxy side as its IProxyValueUpdate when it has one).
    virtual bool OnAdd(const char* /*id*/, AppEngine::ISkinModelExposure* /*filter*/) { return true; }

private:
    template <typename T>
    bool Keep(const char* id, T* object, AppEngine::ISkinModelExposure* filter, std::int32_t ownership)
    {
        // OnAdd decides the answer and nothing more. With ownership 1 and an override that returns
        // false, the caller gets false while owned still grows by one, so it must not delete the
        // object after a refusal. With any other ownership value owned stays as it was and the
        // object remains the caller's.
        const bool result = OnAdd(id, filter);
        if (ownership == 1)
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
        return result;
    }
    bool AddEntry(Runtime::CDynamicObjectsDictionary& dictionary, const char* id, Runtime::IDynamicObject* object)
    {
        // A null object falls back to the entry of the same id in m_objects; a non-null one is
        // used as given, even if m_objects holds another under that id.
        if (object == nullptr)
            object = m_objects.GetObject(id);
        // If the fallback found nothing, the result is false and the dictionary is left untouched.
        // For example, exposing "gain" with a null object fails until "gain" is in m_objects,
        // because registering it through AddObject does not put it there.
        return object != nullptr && dictionary.AddObject(id, object, 0);
    }

    // Mutable because the const getter hands out a non-const event that listeners can subscribe
    // to.
    mutable Core::CEventProvider m_enabledChanged;
    Runtime::CDynamicObjectsDictionary m_exposed;
    Runtime::CDynamicObjectsDictionary m_persistent;
    Runtime::CDynamicObjectsDictionary m_objects;
};

} // namespace Orvex::Testing
