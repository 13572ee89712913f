/*
 * Presents an object's metadata items as dictionary objects, ready for a snapshot to store or
 * load. One shared walk makes a proxy per item name, lets the caller's filter test it and moves an
 * accepted proxy into the dictionary. Both filters ask the policy about the name first, so a
 * refused name costs no interface creation. A proxy creates interfaces through the metadata source
 * on demand and returns them when destroyed, so the filled dictionary has to go before that source
 * does.
 */
#include "Orvex/AppEngine/SkinModel/CMetadataItemPersistentProxy.h"

#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <memory>

namespace Orvex::AppEngine
{

namespace
{

namespace GUIDs = Runtime::GUIDs;

// Handing out items does not change a metadata store, so a const one serves.
Runtime::INamedObjectsFactory& Writable(const Runtime::INamedObjectsFactory& metadata)
{
    return const_cast<Runtime::INamedObjectsFactory&>(metadata);
}

// Walks the item names and adds a proxy for every item that `keep(name,
// proxy)` accepts.
template <typename TKeep>
bool CollectItems(const Runtime::INamedObjectsFactory& metadata, Runtime::IDynamicObjectsDictionary& items, TKeep keep)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(Writable(metadata).GetNames());
    if (names == nullptr)
        return false;
    bool added = false;
    for (names->First(); !names->IsDone(); names->Next())
    {
        const char* name = names->GetValue();
        if (name == nullptr)
            continue;
        auto proxy = std::make_unique<CMetadataItemPersistentProxy>(Writable(metadata), name);
        // A refused proxy is destroyed on leaving this pass, which returns the interfaces the
        // filter made it create.
        if (!keep(name, *proxy))
            continue;
        // The dictionary deletes a proxy it refuses (a repeated name).
        added = items.AddObject(name, proxy.release(), 1) || added;
    }
    return added;
}

} // namespace

CMetadataItemPersistentProxy::CMetadataItemPersistentProxy(Runtime::INamedObjectsFactory& metadata,
                                                           const char* itemName)
    : m_metadata(&metadata), m_itemName(itemName)
{
    // With at least 16 buckets and a load factor of 1, up to 16 interfaces fit without a rehash.
    m_interfaces.max_load_factor(1.0f);
    m_interfaces.rehash(16);
}

CMetadataItemPersistentProxy::~CMetadataItemPersistentProxy()
{
    for (const auto& [guid, object] : m_interfaces)
    {
        // A null entry records an interface the source did not have, so there is nothing to
        // return. The key is the GUID the object was created under.
        if (object != nullptr)
            m_metadata->DestroyObject(object, guid.c_str());
    }
}

const void* CMetadataItemPersistentProxy::GetObject(const char* key) const
{
    // The const overload shares the same cache, so it too may create and record an interface.
    return const_cast<CMetadataItemPersistentProxy*>(this)->GetObject(key);
}

void* CMetadataItemPersistentProxy::GetObject(const char* key)
{
    if (key == nullptr)
        return nullptr;
    // The test is for the key and not for a non-null value; otherwise a missing interface would be
    // requested again on each call.
    const auto found = m_interfaces.find(key);
    if (found != m_interfaces.end())
        return found->second;
    void* object = m_metadata->CreateObject(m_itemName.GetString(), key, nullptr);
    m_interfaces.emplace(key, object);
    return object;
}

bool CollectMetadataItemsToSave(const Runtime::INamedObjectsFactory& metadata,
                                Runtime::IDynamicObjectsDictionary& items,
                                const Containers::IConstNamedAttributes* context,
                                const DataModel::IDataModelPersistencyPolicy& policy)
{
    return CollectItems(metadata, items, [&](const char* name, CMetadataItemPersistentProxy& proxy) {
        if (!policy.ShouldSaveMetadataItem(context, &metadata, name))
            return false;
        if (proxy.GetObject(GUIDs::Interface::IValueSerializable) == nullptr)
            return false;
        // An item without a description of its own is saved.
        return policy.ShouldSave(context, static_cast<const DataModel::IConstObjectInfo*>(
                                              proxy.GetObject(GUIDs::TypeGUID::IConstObjectInfo)));
    });
}

bool CollectMetadataItemsToLoad(const Runtime::INamedObjectsFactory& metadata,
                                Runtime::IDynamicObjectsDictionary& items,
                                const Containers::IConstNamedAttributes* context,
                                const DataModel::IDataModelPersistencyPolicy& policy)
{
    // Unlike saving, loading does not consult the item's own description.
    return CollectItems(metadata, items, [&](const char* name, CMetadataItemPersistentProxy& proxy) {
        return policy.ShouldLoadMetadataItem(context, &metadata, name) &&
               proxy.GetObject(GUIDs::Interface::IValueDeSerialize) != nullptr;
    });
}

} // namespace Orvex::AppEngine
