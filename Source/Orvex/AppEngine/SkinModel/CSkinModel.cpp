/*
 * Holds the objects of a model in three dictionaries (all, persistent, exposed) and manages their
 * life from registration to teardown. Links, connections and proxies are kept as plain pointers;
 * ownership is recorded separately in m_ownedObjects. SetEnabled pauses or resumes the links, and
 * LoadState uses it to restore values while the model is quiet. Persistent objects are watched, so
 * that a change in their value or metadata reaches the model's own events. Teardown has a fixed
 * order: DisconnectAll cuts everything while the objects still exist, and only then does Clear
 * empty the dictionaries and destroy what is owned.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngineFactory.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/IIterator.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/CoreUtilities/CCallbackHelper.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"
#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>

namespace Orvex::AppEngine
{

namespace
{

namespace GUIDs = Runtime::GUIDs;

// Metadata of metadata goes no deeper than saved metadata does: a
// description whose metadata holds itself ends here.
constexpr int kMaxMetadataDepth = Serialization::CMetadataNesting::kMaxLevels;

// Asks for a value-changed event first and falls back to the items-changed event of a collection,
// so that a changed item count is noticed like a changed value. Null means the object offers
// neither, and callers then skip connecting.
Core::IEventProvider* FindValueChangedEvent(Runtime::IDynamicObject& object)
{
    if (auto* provider = static_cast<Core::IValueChangedEventProvider*>(
            object.GetObject(GUIDs::Interface::IValueChangedEventProvider)))
        return &provider->GetValueChangedEvent();
    if (auto* collection = static_cast<DataModel::ICollection*>(object.GetObject(GUIDs::TypeGUID::ICollection)))
        return &collection->GetItemsChangedEvent();
    return nullptr;
}

} // namespace

// The change events of an object's serialisable metadata items, each made
// for the model's thread and kept (with the commands connected to it) as
// long as the watch lives; nested metadata in child watches.
class CSkinModel::CMetadataWatch
{
public:
    // Walks the metadata names and keeps a provider, with one connection per command, for each
    // serialisable item that has a change event. An item that itself has a description gets a
    // child watch one level deeper. The walk creates nothing when there is no metadata, no name
    // iterator, or the depth limit is reached.
    CMetadataWatch(const DataModel::IConstObjectInfo& description, System::IThreadInvoker* invoker,
                   std::vector<Core::ICommand*> commands, int depth)
    {
        // Creating items from the metadata factory does not change the description.
        auto* metadata = const_cast<Runtime::IClonableNamedObjectsFactory*>(description.GetMetadata());
        if (metadata == nullptr || depth >= kMaxMetadataDepth)
            return;
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->GetNames());
        if (!names)
            return;
        for (names->First(); !names->IsDone(); names->Next())
        {
            const char* name = names->GetValue();
            // Created only to learn whether the item can be serialised, and given back at once;
            // items that cannot are not watched.
            void* serializable = metadata->CreateObject(name, GUIDs::Interface::IValueSerializable, nullptr);
            if (serializable == nullptr)
                continue;
            metadata->DestroyObject(serializable, GUIDs::Interface::IValueSerializable);
            // Unlike the probe above, this instance is kept, because the connections below hang on
            // its event.
            auto* provider = static_cast<Core::IValueChangedEventProvider*>(
                metadata->CreateObject(name, GUIDs::Interface::IValueChangedEventProvider, invoker));
            if (provider != nullptr)
            {
                m_providers.emplace_back(provider);
                for (Core::ICommand* command : commands)
                    m_connections.push_back(
                        std::make_unique<CoreUtilities::CCallbackHelper>(provider->GetValueChangedEvent(), *command));
            }
            auto* info = static_cast<DataModel::IConstObjectInfo*>(
                metadata->CreateObject(name, GUIDs::TypeGUID::IConstObjectInfo, nullptr));
            if (info != nullptr)
            {
                auto child = std::make_unique<CMetadataWatch>(*info, invoker, commands, depth + 1);
                // The child has done all its reading of the description in its constructor and
                // keeps no pointer to it, so the description can be given back here.
                metadata->DestroyObject(info, GUIDs::TypeGUID::IConstObjectInfo);
                if (!child->IsEmpty())
                    m_children.push_back(std::move(child));
            }
        }
    }
    ~CMetadataWatch()
    {
        // The order matters: connections refer to events that live in the providers, so they must
        // be cut before the providers are destroyed. Default destruction in reverse order of
        // declaration would give the same sequence; moving the members must not change it.
        m_children.clear();
        m_connections.clear();
        m_providers.clear();
    }
    CMetadataWatch(const CMetadataWatch&) = delete;
    CMetadataWatch& operator=(const CMetadataWatch&) = delete;

    bool IsEmpty() const { return m_providers.empty() && m_children.empty(); }

private:
    std::vector<std::unique_ptr<Core::IValueChangedEventProvider>> m_providers;
    std::vector<std::unique_ptr<CoreUtilities::CCallbackHelper>> m_connections;
    std::vector<std::unique_ptr<CMetadataWatch>> m_children;
};

// The two commands forward to Notify on the model's own events, so any number of watched objects
// can share them. The model starts disabled, and links added before the first SetEnabled(true) are
// therefore paused.
CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
                       DataModel::Objects::ICustomPropertyInitFactory* initFactory, Core::IMessageLog* log)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_initFactory(initFactory),
      m_builder(Serialization::GetDefaultPersistencyPolicy(), initFactory, invoker), m_objects(log),
      m_persistentChangeCommand(&m_persistentChanged, &Core::CEventProvider::Notify),
      m_flaggedPersistentChangeCommand(&m_flaggedPersistentChanged, &Core::CEventProvider::Notify)
{
}

CSkinModel::~CSkinModel()
{
    // Not virtual here: the model's own cleaning.
    CSkinModel::DisconnectAll();
    CSkinModel::Clear();
}

// The builder was constructed with the old factory, so it is replaced as a whole to make later
// objects use the new one. The previous factory goes back to the caller and is not deleted.
DataModel::Objects::ICustomPropertyInitFactory* CSkinModel::SetCustomPropertyInitFactory(
    DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    DataModel::Objects::ICustomPropertyInitFactory* previous = m_initFactory;
    m_initFactory = factory;
    m_builder = DataModel::CDynamicObjectBuilder(Serialization::GetDefaultPersistencyPolicy(), factory, m_invoker);
    return previous;
}

// Affects only an engine not yet created: one that GetScriptEngine has already made stays in use
// until Clear.
IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    IAppScriptEngineFactory* previous = m_scriptEngineFactory;
    m_scriptEngineFactory = factory;
    return previous;
}

// Creates the engine on first demand; if the factory yields null, the next call tries again.
// FindScriptEngine, by contrast, never creates one.
IAppScriptEngine* CSkinModel::GetScriptEngine()
{
    if (!m_scriptEngine && m_scriptEngineFactory != nullptr)
    {
        m_scriptEngine.reset(m_scriptEngineFactory->CreateScriptEngine());
        // Listed as a connection so that DisconnectAll cuts the engine too; its lifetime stays
        // with m_scriptEngine, not with the owned objects.
        if (m_scriptEngine)
            m_connections.push_back(m_scriptEngine.get());
    }
    return m_scriptEngine.get();
}

bool CSkinModel::SaveState(CModelState& state, const Containers::IConstNamedAttributes* attributes, bool partial)
{
    return state.StoreObjects(m_persistent, attributes, partial);
}

// The model is disabled during the restore so that its links are paused while values change one
// after another. Enabling it again refreshes the proxies first. A model that was already disabled
// stays so, and the result is that of the restore.
bool CSkinModel::LoadState(CModelState& state)
{
    const bool wasEnabled = m_enabled;
    SetEnabled(false);
    const bool result = state.RestoreObjects(m_persistent);
    if (wasEnabled)
        SetEnabled(true);
    return result;
}

bool CSkinModel::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    CModelState state(m_initFactory);
    // Storing reads the objects' values only.
    const_cast<CSkinModel*>(this)->SaveState(state, stream.GetAttributes(), false);
    return stream.WriteObject("state", state);
}

bool CSkinModel::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    CModelState state(m_initFactory);
    const bool partial = stream.IsIncremental();
    // An incremental stream may carry only some values, so the state is first filled from the
    // current ones; what the stream leaves out is then restored as it was.
    if (partial)
        SaveState(state, stream.GetAttributes(), true);
    const bool result = stream.ReadObject("state", state);
    // After a failed full read the state is emptied, so that nothing half read is restored.
    // LoadState still runs, and the caller gets the result of the read, not of the restore.
    if (!result && !partial)
        state.Clear();
    LoadState(state);
    return result;
}

// Setting the current value again does nothing and notifies nobody. The order in each branch fixes
// what listeners see: on enabling, proxies are fresh and links already run when they are notified;
// on disabling, they hear of it before the links are paused.
void CSkinModel::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled)
    {
        for (DataModel::IProxyValueUpdate* proxy : m_proxies)
            proxy->Update();
        for (DataModel::IDisconnectAndPause* link : m_links)
            link->Pause(false);
        m_enabled = true;
        m_enabledChanged.Notify();
    }
    else
    {
        m_enabled = false;
        m_enabledChanged.Notify();
        for (DataModel::IDisconnectAndPause* link : m_links)
            link->Pause(true);
    }
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, bool owned)
{
    if (link == nullptr)
        return;
    // Brings a late link into the same state as the others: without this it would run in a
    // disabled model until the next disabling.
    if (!m_enabled)
        link->Pause(true);
    // Without ownership the pointer is only borrowed, so the link must outlive its entry here,
    // which lasts until DisconnectAll.
    m_links.push_back(link);
    if (owned)
        AddOwned(link);
}

void CSkinModel::AddConnection(Core::IDisconnect* connection, bool owned)
{
    if (connection == nullptr)
        return;
    m_connections.push_back(connection);
    if (owned)
        AddOwned(connection);
}

// Drops every entry for this pointer, but neither disconnects it nor gives up ownership: an owned
// connection is still destroyed with the other owned objects.
void CSkinModel::RemoveConnection(Core::IDisconnect* connection)
{
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection), m_connections.end());
}

void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    AddOwned(object);
}

void CSkinModel::AddProxy(DataModel::IProxyValueUpdate* proxy)
{
    if (proxy != nullptr)
        m_proxies.push_back(proxy);
}

void CSkinModel::SetProxiesActive(bool active)
{
    for (DataModel::IProxyValueUpdate* proxy : m_proxies)
        proxy->SetUpdatesEnabled(active);
}

// Connects the object's own event and then its metadata. Flagged objects raise both model events,
// others only the general one.
void CSkinModel::Watch(Runtime::IDynamicObject& object, bool flagged)
{
    if (Core::IEventProvider* event = FindValueChangedEvent(object))
    {
        event->Connect(m_persistentChangeCommand);
        if (flagged)
            event->Connect(m_flaggedPersistentChangeCommand);
    }
    const auto* info =
        static_cast<const DataModel::IConstObjectInfo*>(object.GetObject(GUIDs::TypeGUID::IConstObjectInfo));
    // Watches are keyed by the object's address, so an object registered under two ids still gets
    // a single metadata watch.
    if (info == nullptr || info->GetMetadata() == nullptr || m_metadataWatches.count(&object) != 0)
        return;
    std::vector<Core::ICommand*> commands{&m_persistentChangeCommand};
    if (flagged)
        commands.push_back(&m_flaggedPersistentChangeCommand);
    auto watch = std::make_unique<CMetadataWatch>(*info, m_invoker, commands, 0);
    if (!watch->IsEmpty())
        m_metadataWatches.emplace(&object, std::move(watch));
}

// Both commands are removed without asking whether the object was flagged, so the caller need not
// remember it. The object must still be alive, as it is asked for its event.
void CSkinModel::Unwatch(Runtime::IDynamicObject& object)
{
    if (Core::IEventProvider* event = FindValueChangedEvent(object))
    {
        event->DisconnectAll(&m_persistentChangeCommand);
        event->DisconnectAll(&m_flaggedPersistentChangeCommand);
    }
    m_metadataWatches.erase(&object);
}

bool CSkinModel::AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool flagged)
{
    if (object == nullptr)
        object = m_objects.GetObject(id);
    // Watching starts only after the dictionary has accepted the id, so a refused registration
    // leaves no connection behind.
    if (object == nullptr || !m_persistent.AddObject(id, object, 0))
        return false;
    Watch(*object, flagged);
    return true;
}

// A null object means the one already registered under the id, as in AddPersistentObject, but
// exposed objects are not watched.
bool CSkinModel::AddExposedObject(const char* id, Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        object = m_objects.GetObject(id);
    if (object == nullptr)
        return false;
    m_exposed.AddObject(id, object, 0);
    return true;
}

bool CSkinModel::RemoveObject(const char* id)
{
    Runtime::IDynamicObject* object = m_objects.GetObject(id);
    // Must come before the removals below, after which the object may no longer exist.
    if (object != nullptr)
        Unwatch(*object);
    m_exposed.RemoveObject(id);
    m_persistent.RemoveObject(id);
    m_objects.RemoveObject(id);
    // Tells whether the main dictionary knew the id; the other two are cleared of it either way.
    return object != nullptr;
}

Core::IMessageLog* CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    return m_objects.SetMessageLog(log);
}

// Leaves the dictionaries and owned objects intact, so ids still resolve afterwards. Disabling
// comes first, so that listeners are told and links are paused before anything is cut.
void CSkinModel::DisconnectAll()
{
    SetEnabled(false);
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(m_persistent.GetIterator());
    if (objects)
    {
        for (objects->First(); !objects->IsDone(); objects->Next())
        {
            if (Runtime::IDynamicObject* object = objects->GetValue())
                Unwatch(*object);
        }
    }
    // Drops the watches of objects that the persistent dictionary no longer lists.
    m_metadataWatches.clear();
    // A connection may remove others while it disconnects: walk copies.
    const std::vector<Core::IDisconnect*> connections = m_connections;
    const std::vector<DataModel::IDisconnectAndPause*> links = m_links;
    for (Core::IDisconnect* connection : connections)
        connection->Disconnect();
    for (DataModel::IDisconnectAndPause* link : links)
        link->Disconnect();
    m_links.clear();
    m_connections.clear();
    m_proxies.clear();
}

// The dictionaries are emptied before the owned objects go, so no id leads to an object being
// destroyed. The main one is last because the other two can hold pointers taken from it.
void CSkinModel::ResetDictionariesAndOwned()
{
    m_exposed.Clear();
    m_persistent.Clear();
    m_objects.Clear();
    // The list is tested afresh on each round, so objects added by a destructor are destroyed as
    // well. With A, B and C added in that order, C goes first and A last.
    while (!m_ownedObjects.empty())
    {
        // Taken out first: a destructor may hand the model something new.
        const SOwned owned = m_ownedObjects.back();
        m_ownedObjects.pop_back();
        owned.destroy(owned.object);
    }
}

void CSkinModel::Clear()
{
    // The qualified call skips any override in a derived class, which has to do its own
    // disconnecting.
    CSkinModel::DisconnectAll();
    ResetDictionariesAndOwned();
    m_requiredObjects.Clear();
    m_exposedObjects.Clear();
    // The engine goes last, so it still exists while the owned objects are being destroyed.
    m_scriptEngine.reset();
}

} // namespace Orvex::AppEngine
